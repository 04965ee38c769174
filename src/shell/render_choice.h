#pragma once

#include <QString>

// How the window is drawn. With a graphics processor, Qt Quick's usual renderer (OpenGL on Linux)
// draws it. Without one, OpenGL on Linux is Mesa's software rasterizer, which draws every frame of
// the whole window again on the processor; Qt Quick's software renderer draws only what changed,
// so the reader chooses that instead.
namespace RenderChoice {

// What the choice is made from.
struct Machine {
    QString platform; // the window system's platform plugin ("xcb", "wayland", "offscreen"...)
    bool userChose = false; // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set: the user's choice stands
    bool softwareOpenGlAsked = false; // LIBGL_ALWAYS_SOFTWARE is set to a true value
    bool graphicsDevice = false; // a render node (/dev/dri/renderD*) or an NVIDIA device (/dev/nvidia*)
};

// True when the software renderer draws this machine's windows better than OpenGL would.
bool wantsSoftware(const Machine& machine);

// The machine as it is, its devices looked for under `devices` (/dev; another folder in tests).
Machine thisMachine(const QString& platform, const QString& devices = QStringLiteral("/dev"));

// Chooses before the first window is made (after the application object, whose platform it reads).
// Returns a line saying what was chosen and why, for benchmarks and diagnostics.
QString apply();

} // namespace RenderChoice
