/*
 * Checks the choice between the software renderer and the hardware one, in two halves.
 * wantsSoftware judges a Machine description filled in by hand. thisMachine builds that
 * description from a device directory and from environment variables. The second half creates
 * empty files named like device nodes under a temporary directory, passes that directory as the
 * device root, and sets the variables around the call.
 */
#include "shell/render_choice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which renderer draws the window: the software one where OpenGL would only rasterize on the processor.
class TestRenderChoice : public QObject {
    Q_OBJECT

private slots:
    // For X and Wayland, including wayland-egl, software is chosen when no graphics device was
    // found or when software OpenGL was asked for. A user's own choice overrides both. The
    // offscreen and eglfs rows keep the default even without a device.
    void decision_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("userChose");
        QTest::addColumn<bool>("softwareOpenGlAsked");
        QTest::addColumn<bool>("graphicsDevice");
        QTest::addColumn<bool>("software");
        QTest::newRow("X without a graphics device") << "xcb" << false << false << false << true;
        QTest::newRow("X with a graphics device") << "xcb" << false << false << true << false;
        QTest::newRow("X, software OpenGL asked for") << "xcb" << false << true << true << true;
        // With userChose set the answer is false, even on X with no graphics device.
        QTest::newRow("the user's choice stands") << "xcb" << true << false << false << false;
        QTest::newRow("Wayland without a graphics device") << "wayland" << false << false << false << true;
        QTest::newRow("Wayland's EGL plugin") << "wayland-egl" << false << false << false << true;
        QTest::newRow("Wayland with a graphics device") << "wayland" << false << false << true << false;
        QTest::newRow("offscreen chooses for itself") << "offscreen" << false << false << false << false;
        QTest::newRow("a framebuffer's EGL") << "eglfs" << false << false << false << false;
    }
    void decision()
    {
        QFETCH(QString, platform);
        QFETCH(bool, userChose);
        QFETCH(bool, softwareOpenGlAsked);
        QFETCH(bool, graphicsDevice);
        QFETCH(bool, software);
        RenderChoice::Machine machine;
        machine.platform = platform;
        machine.userChose = userChose;
        machine.softwareOpenGlAsked = softwareOpenGlAsked;
        machine.graphicsDevice = graphicsDevice;
        QCOMPARE(RenderChoice::wantsSoftware(machine), software);
    }

    // The devices and the environment as the machine has them.
    void machine_data()
    {
        // Columns: device files to create, the values of LIBGL_ALWAYS_SOFTWARE and
        // QT_QUICK_BACKEND, then the three Machine flags expected.
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QByteArray>("libglSoftware");
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<bool>("graphicsDevice");
        QTest::addColumn<bool>("softwareOpenGlAsked");
        QTest::addColumn<bool>("userChose");
        QTest::newRow("nothing") << QStringList() << QByteArray() << QByteArray() << false << false << false;
        // A render node under dri counts as a graphics device. A display card node alone does not.
        QTest::newRow("a render node") << QStringList { "dri/card0", "dri/renderD128" } << QByteArray() << QByteArray()
                                       << true << false << false;
        QTest::newRow("a display without rendering")
            << QStringList { "dri/card0" } << QByteArray() << QByteArray() << false << false << false;
        // The vendor's numbered device node counts together with its control node; the control
        // node alone does not.
        QTest::newRow("NVIDIA's own driver")
            << QStringList { "nvidiactl", "nvidia0" } << QByteArray() << QByteArray() << true << false << false;
        QTest::newRow("NVIDIA's control node alone")
            << QStringList { "nvidiactl" } << QByteArray() << QByteArray() << false << false << false;
        // "1" in LIBGL_ALWAYS_SOFTWARE counts as asking for software OpenGL, while "false" and an
        // empty value do not.
        QTest::newRow("software OpenGL asked")
            << QStringList { "dri/renderD128" } << QByteArray("1") << QByteArray() << true << true << false;
        QTest::newRow("software OpenGL refused")
            << QStringList() << QByteArray("false") << QByteArray() << false << false << false;
        // Naming a renderer in QT_QUICK_BACKEND counts as the user's choice.
        QTest::newRow("Qt Quick's renderer named")
            << QStringList() << QByteArray() << QByteArray("rhi") << false << false << true;
    }
    void machine()
    {
        QFETCH(QStringList, devices);
        QFETCH(QByteArray, libglSoftware);
        QFETCH(QByteArray, quickBackend);
        QFETCH(bool, graphicsDevice);
        QFETCH(bool, softwareOpenGlAsked);
        QFETCH(bool, userChose);
        QTemporaryDir dev;
        QVERIFY(dev.isValid());
        for (const QString& device : devices) {
            // mkpath creates the file's parent, such as dri, when it has one. For a bare name the
            // parent is ".", which already exists.
            QVERIFY(QDir(dev.path()).mkpath(QFileInfo(device).path()));
            QFile file(dev.filePath(device));
            // Opening for writing creates the file, which stays empty, so the check needs only the
            // name to exist.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The variables are set just before thisMachine and removed right after, so later rows
        // start clean. QSG_RHI_BACKEND is unset so that no value inherited from the shell reaches
        // the call.
        qputenv("LIBGL_ALWAYS_SOFTWARE", libglSoftware);
        qputenv("QT_QUICK_BACKEND", quickBackend);
        qunsetenv("QSG_RHI_BACKEND");
        const RenderChoice::Machine machine = RenderChoice::thisMachine(QStringLiteral("xcb"), dev.path());
        qunsetenv("LIBGL_ALWAYS_SOFTWARE");
        qunsetenv("QT_QUICK_BACKEND");
        // The platform name passed in comes back unchanged.
        QCOMPARE(machine.platform, QStringLiteral("xcb"));
        QCOMPARE(machine.graphicsDevice, graphicsDevice);
        QCOMPARE(machine.softwareOpenGlAsked, softwareOpenGlAsked);
        QCOMPARE(machine.userChose, userChose);
    }
};

QTEST_GUILESS_MAIN(TestRenderChoice)
#include "tst_render_choice.moc"
