/*
 * Answers the command line before any window exists. It reads the arguments in a short-lived
 * QCoreApplication and prints help, the version or an error. It may instead run a window-less
 * command, or return nothing so the caller can start the window.
 */
#include "command_line_start.h"

#include "shell/deployment_settings.h"
#include "shell/window_less_command.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    // Destroyed when this function returns, which lets the caller create its own application
    // object afterwards.
    QCoreApplication early(argc, argv); // no platform: a terminal is enough
    // The names must be set before the settings are read, because standard data locations depend
    // on them.
    QCoreApplication::setOrganizationName(QStringLiteral("Quilloras"));
    QCoreApplication::setApplicationName(QStringLiteral("Quilloras"));
    // Qt's GUI options are removed first so the parser does not reject them as unknown. No default
    // site is given here.
    const DeploymentSettings settings = DeploymentSettings::fromCommandLine(
        DeploymentSettings::withoutPlatformOptions(QCoreApplication::arguments()),
        QProcessEnvironment::systemEnvironment(), QString());
    if (settings.helpRequested) {
        std::fputs(qPrintable(settings.helpText), stdout);
        return 0;
    }
    if (settings.versionRequested) {
        std::fputs(qPrintable(DeploymentSettings::versionText()), stdout);
        return 0;
    }
    if (!settings.ok()) {
        // Exit status 2 means a wrong command line; the error is printed first, then the full
        // help.
        std::fprintf(stderr, "%s\n\n%s", qPrintable(settings.errorText), qPrintable(settings.helpText));
        return 2;
    }
    if (settings.command)
        return settings.command->run(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    return std::nullopt;
}
