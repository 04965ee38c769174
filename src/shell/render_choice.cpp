#include "shell/render_choice.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace RenderChoice {

bool wantsSoftware(const Machine& machine)
{
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    if (machine.userChose)
        return false;
    // Only the desktop window systems draw with OpenGL here; others choose for themselves.
    if (machine.platform != QLatin1String("xcb") && !machine.platform.startsWith(QLatin1String("wayland")))
        return false;
    return machine.softwareOpenGlAsked || !machine.graphicsDevice;
#else
    Q_UNUSED(machine);
    return false;
#endif
}

Machine thisMachine(const QString& platform, const QString& devices)
{
    Machine machine;
    machine.platform = platform;
    machine.userChose
        = !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
    const QByteArray software = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    machine.softwareOpenGlAsked = !software.isEmpty() && software != "0" && software.toLower() != "false";
    const QDir dev(devices);
    machine.graphicsDevice = !QDir(dev.filePath(QStringLiteral("dri")))
                                  .entryList({ QStringLiteral("renderD*") }, QDir::System | QDir::Files)
                                  .isEmpty()
        || !dev.entryList({ QStringLiteral("nvidia[0-9]*") }, QDir::System | QDir::Files).isEmpty();
    return machine;
}

QString apply()
{
    const Machine machine = thisMachine(QGuiApplication::platformName());
    if (wantsSoftware(machine)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return machine.graphicsDevice ? QStringLiteral("software renderer: OpenGL was asked to rasterize in software")
                                      : QStringLiteral("software renderer: no graphics device, so OpenGL would "
                                                       "rasterize in software");
    }
    if (machine.userChose)
        return QStringLiteral("the renderer set by QT_QUICK_BACKEND or QSG_RHI_BACKEND");
    return QStringLiteral("Qt Quick's default renderer for the platform");
}

} // namespace RenderChoice
