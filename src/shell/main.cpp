#include "shell/deployment_settings.h"
#include "shell/lookup_command.h"
#include "shell/screenshot.h"
#include "shell/service_registry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

const QUrl mainQml(QStringLiteral("qrc:/Quilloras/qml/Main.qml"));
constexpr int defaultWidth = 1280;
constexpr int defaultHeight = 800;

// The stored window geometry, when it still fits on one of the screens.
QRect storedGeometry()
{
    QSettings settings;
    const QRect rect = settings.value(QStringLiteral("window/geometry")).toRect();
    if (!rect.isValid() || rect.width() < 200 || rect.height() < 200)
        return {};
    return QGuiApplication::screenAt(rect.center()) ? rect : QRect(QPoint(), rect.size());
}

bool hasArgument(int argc, char* argv[], std::initializer_list<const char*> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* name : names) {
            const size_t length = std::strlen(name);
            if (std::strncmp(argv[i], name, length) == 0 && (argv[i][length] == 0 || argv[i][length] == '='))
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help needs no window: answer it before any platform plugin is loaded.
    if (hasArgument(argc, argv, { "--help", "-h", "-?", "--help-all" })) {
        QCoreApplication helpApp(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quilloras"));
        const DeploymentSettings deployment = DeploymentSettings::fromCommandLine(
            QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment(), QString());
        std::fputs(qPrintable(deployment.helpText), stdout);
        return 0;
    }
    // A dictionary lookup prints its answer and needs no window.
    if (hasArgument(argc, argv, { "--lookup" })) {
        QCoreApplication lookupApp(argc, argv);
        return LookupCommand::run(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    }
    // A screenshot needs no display either: without one, render offscreen.
    if (hasArgument(argc, argv, { "--screenshot" }) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quilloras"));
    QCoreApplication::setApplicationName(QStringLiteral("Quilloras"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilloras"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const QString bundledSite = DeploymentSettings::locateBundledSite(QCoreApplication::applicationDirPath());
    const QString bundledDictionary
        = DeploymentSettings::locateBundledDictionary(QCoreApplication::applicationDirPath());
    const DeploymentSettings deployment = DeploymentSettings::fromCommandLine(
        QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment(), bundledSite, bundledDictionary);
    if (deployment.helpRequested) {
        std::fputs(qPrintable(deployment.helpText), stdout);
        return 0;
    }
    if (!deployment.ok()) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(deployment.errorText), qPrintable(deployment.helpText));
        return 2;
    }

    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.configure(deployment.content);
    registry.bootstrap();

    const bool screenshot = !deployment.screenshotFile.isEmpty();
    // A screenshot is taken at the given size (or the default), never at a remembered one.
    QRect geometry = screenshot ? QRect() : storedGeometry();
    if (deployment.windowSize.isValid())
        geometry = QRect(geometry.topLeft(), deployment.windowSize);
    if (!geometry.isValid())
        geometry = QRect(0, 0, defaultWidth, defaultHeight);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/")); // the views' module lives at qrc:/Quilloras
    engine.setInitialProperties({ { QStringLiteral("width"), geometry.width() },
        { QStringLiteral("height"), geometry.height() } });
    engine.load(mainQml);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    if (!geometry.topLeft().isNull())
        window->setPosition(geometry.topLeft());

    if (screenshot) {
        auto* shot = new Screenshot(
            window, [window] { return window->grabWindow(); }, deployment.screenshotFile, &app);
        shot->start();
        return QGuiApplication::exec();
    }

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [window] {
        QSettings settings;
        settings.setValue(QStringLiteral("window/geometry"), QRect(window->position(), window->size()));
    });
    return QGuiApplication::exec();
}
