/*
 * Builds the program's settings from the command line and environment, and finds the bundled site,
 * dictionary and search index on disk. withoutPlatformOptions strips Qt's own GUI options so that
 * fromCommandLine's parser does not reject them. fromCommandLine stops at help, at the version, or
 * at the first problem, leaving errorText set. Each value is taken from its option, then its
 * environment variable, then a default, and is normalised or range-checked before it is stored.
 * The locate functions each try a fixed list of candidate paths and return the first that exists,
 * or an empty string.
 */
#include "deployment_settings.h"

#include "lexicon/import_command.h"

#include "script/script_scheme.h"
#include "state/cookie_manager.h"
#include "shell/start_location.h"
#include "shell/window_less_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

namespace {

// A folder becomes an absolute path; a file: URL its local folder; http(s) URLs stay as they are.
QString normalisedSite(const QString& value)
{
    // An empty value is returned as it is, before any URL or path handling.
    if (value.isEmpty())
        return value;
    // A bare path such as "/srv/site" or "site" has no scheme and falls through to the last
    // branch.
    const QUrl url(value);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return value;
    if (scheme == u"file")
        return QDir::cleanPath(url.toLocalFile());
    // A relative folder is resolved against the current folder: "../site" run from /home/u/work
    // gives "/home/u/site".
    return QDir::cleanPath(QFileInfo(value).absoluteFilePath());
}

// The dictionary: an http(s) base stays a URL (without a trailing "/"); a file: URL or a path
// becomes an absolute file or folder path.
QString normalisedDictionary(const QString& value)
{
    if (value.isEmpty())
        return value;
    const QUrl url(value);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        QString base = value;
        while (base.endsWith(u'/') && !base.endsWith(QStringLiteral("://")))
            base.chop(1);
        return base;
    }
    if (scheme == u"file")
        return QDir::cleanPath(url.toLocalFile());
    return QDir::cleanPath(QFileInfo(value).absoluteFilePath());
}

QString withoutTrailingSlash(QString value)
{
    while (value.endsWith(u'/') && !value.endsWith(QStringLiteral("://")))
        value.chop(1);
    return value;
}

// Where installed data lies besides the build tree: <prefix>/share/quilloras/<relative> beside the
// executable, then the standard data folders.
QStringList installedCandidates(const QString& applicationDir, const QString& relative)
{
    // With the executable in /opt/app/bin, the first candidate is
    // /opt/app/bin/../share/<program>/<relative>; firstExisting cleans the ".." away.
    QStringList candidates { QDir(applicationDir).filePath(QStringLiteral("../share/quilloras/") + relative) };
    // AppDataLocation is derived from the organisation and application names on QCoreApplication,
    // so those must be set before this runs.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        candidates << QDir(folder).filePath(relative);
    return candidates;
}

// The first candidate that is a folder (or a file), as a clean absolute path; "" when none is.
QString firstExisting(const QStringList& candidates, bool folder)
{
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // A file found where a folder is wanted, or the reverse, is passed over.
        if (folder ? info.isDir() : info.isFile())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

} // namespace

QString DeploymentSettings::versionText()
{
    // QStringLiteral needs a literal, so the version macro must expand to a string literal at
    // build time.
    return QStringLiteral("Quilloras %1\n").arg(QStringLiteral(QUILLORAS_VERSION));
}

QStringList DeploymentSettings::withoutPlatformOptions(const QStringList& args)
{
    // The options every Qt GUI application takes (the platform, its plugins, window placement);
    // the platform reads them itself.
    static const QStringList withValue { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("qwindowicon"), QStringLiteral("display") };
    static const QStringList flags { QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"),
        QStringLiteral("sync") };
    QStringList kept;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // The check starts at index 1, so the program path at index 0 is always kept even if it
        // looks like an option.
        if (i > 0 && arg == QStringLiteral("--"))
            return kept + args.mid(i); // after "--" every argument is text
        QString name = arg;
        if (i > 0 && name.startsWith(u'-')) {
            // Both "-platform" and "--platform" are recognised.
            name = name.mid(name.startsWith(QStringLiteral("--")) ? 2 : 1);
            if (withValue.contains(name)) {
                // The value after the option is skipped too; if the option is last, the loop
                // simply ends.
                ++i; // and its value
                continue;
            }
            if (flags.contains(name))
                continue;
        }
        // Everything else, including options unknown here, is left for the parser to judge.
        kept << arg;
    }
    return kept;
}

DeploymentSettings DeploymentSettings::fromCommandLine(const QStringList& args, const QProcessEnvironment& env,
    const QString& defaultSite, const QString& defaultDictionary)
{
    DeploymentSettings result;

    // The help text is built from these options, so every option added below appears in it.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quilloras, a reader for annotated Sanskrit verse."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption siteOption(QStringLiteral("site"),
        QStringLiteral("Folder or http(s) URL where the local content is found (env QUILLORAS_SITE)."),
        QStringLiteral("folder-or-url"));
    const QCommandLineOption apiOption(QStringLiteral("api-base"),
        QStringLiteral("Base URL of the remote content API (env QUILLORAS_API_BASE)."), QStringLiteral("url"));
    const QCommandLineOption dictionaryOption(QStringLiteral("dictionary-base"),
        QStringLiteral("The dictionary: base URL of a dictionary service, or an SQLite dictionary file or a "
                       "folder of them; default the bundled dictionary (env QUILLORAS_DICTIONARY_BASE)."),
        QStringLiteral("url-or-path"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
        QStringLiteral("Time limit of one request in seconds, default 30 (env QUILLORAS_TIMEOUT)."),
        QStringLiteral("seconds"));
    const QCommandLineOption deadlineOption(QStringLiteral("deadline"),
        QStringLiteral("Time limit of a whole request, redirects included, in seconds, default 120 "
                       "(env QUILLORAS_DEADLINE)."),
        QStringLiteral("seconds"));
    const QCommandLineOption maxBodyOption(QStringLiteral("max-body-mb"),
        QStringLiteral("Largest answer read, in MiB, default 512 (env QUILLORAS_MAX_BODY_MB)."), QStringLiteral("MiB"));
    const QCommandLineOption documentCacheOption(QStringLiteral("document-cache-mb"),
        QStringLiteral("Memory for the site documents kept after use, in MiB, default 256 "
                       "(env QUILLORAS_DOCUMENT_CACHE_MB)."),
        QStringLiteral("MiB"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Save the window to this PNG file once it has loaded, then quit."), QStringLiteral("file"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("Initial window size, e.g. 1200x800."), QStringLiteral("WxH"));
    const QCommandLineOption fromOption(QStringLiteral("from"),
        QStringLiteral("With --transliterate: the scheme the text is written in (one of those of --transliterate), "
                       "or auto to tell it from the letters; Latin and Indic letters are read back to Devanagari "
                       "first. Default for --transliterate devanagari: auto."),
        QStringLiteral("scheme|auto"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
        QStringLiteral("Show the Sanskrit texts in this scheme (one of those of --transliterate) for this run; "
                       "the script chosen in the reader is remembered."),
        QStringLiteral("scheme"));
    const QCommandLineOption themeOption(QStringLiteral("theme"),
        QStringLiteral("Show the reader light, dark, or as the desktop is (system) for this run; the theme "
                       "chosen in the reader is remembered."),
        QStringLiteral("light|dark|system"));
    const QCommandLineOption openOption(QStringLiteral("open"),
        QStringLiteral("Start at this verse: \"BOOK/PART/SECTION/CHAPTER/VERSE\", \"BOOK/CHAPTER/VERSE\" in a book "
                       "without parts and sections, or as \"Copy reference\" writes it (\"Bhagavad Gita 2.47\", "
                       "\"Subhashitani, Niti 2.3\"); names match without regard to case."),
        QStringLiteral("place"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Print the version and quit."));
    const QCommandLineOption studyDatabaseOption(QStringLiteral("study-database"),
        QStringLiteral("With --export-notes or --import-notes: the notes database to use instead of the one in the "
                       "user's data folder."),
        QStringLiteral("file"));
    // The importers' own options.
    const QCommandLineOption outputOption(QStringLiteral("output"),
        QStringLiteral("With --import-dictionary: the dictionary file to write; with --import-text: the site folder."),
        QStringLiteral("path"));
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("With --import-dictionary: the dictionary's name."), QStringLiteral("name"));
    const QCommandLineOption headwordSchemeOption(QStringLiteral("headword-scheme"),
        QStringLiteral("With --import-dictionary: the scheme the headwords are spelled in (default: recognised)."),
        QStringLiteral("scheme"));
    const QCommandLineOption strictOption(QStringLiteral("strict"),
        QStringLiteral("With --import-dictionary or --import-text: refuse a file with any bad entry."));
    const QCommandLineOption titleOption(
        QStringLiteral("title"), QStringLiteral("With --import-text: the library's title."), QStringLiteral("name"));
    const QCommandLineOption textSchemeOption(QStringLiteral("text-scheme"),
        QStringLiteral("With --import-text: the scheme Latin text is spelled in (default: recognised)."),
        QStringLiteral("scheme"));
    parser.addOptions({ siteOption, apiOption, dictionaryOption, timeoutOption, deadlineOption, maxBodyOption,
        documentCacheOption, screenshotOption, sizeOption, fromOption, scriptOption, themeOption, openOption, versionOption,
        studyDatabaseOption, outputOption, nameOption, headwordSchemeOption, strictOption, titleOption,
        textSchemeOption });
    // The commands that answer without a window, from their table.
    QStringList textCommands;
    // Each window-less command becomes an option: a flag when it has no value name, otherwise an
    // option taking a value.
    for (const WindowLessCommand& command : WindowLessCommand::all()) {
        const QString valueName = QString::fromLatin1(command.valueName);
        parser.addOption(valueName.isEmpty() ? QCommandLineOption(command.name(), command.description())
                                             : QCommandLineOption(command.name(), command.description(), valueName));
        // These names appear in the description of the positional text argument in the help.
        if (command.takesTextArguments)
            textCommands << QStringLiteral("--") + command.name();
    }
    parser.addPositionalArgument(QStringLiteral("text"),
        QStringLiteral("With %1: the text to work on.").arg(textCommands.join(QStringLiteral(", "))),
        QStringLiteral("[text]"));
    // The help text is built before parsing so it is available even when parsing fails; the caller
    // prints it after the error.
    result.helpText = parser.helpText();
    // The replacement indents each continuation line of the importer's usage by two more spaces,
    // under the heading.
    result.helpText += QStringLiteral("\nImporting a dictionary (StarDict, dictd, Babylon source, JSON, TSV), no window:\n  ")
        + ImportCommand::usage().replace(QLatin1String("\n "), QLatin1String("\n   "));

    // Parsing fails on an unknown option or a missing value; only errorText is set in the returned
    // settings.
    if (!parser.parse(args)) {
        result.errorText = parser.errorText();
        return result;
    }
    // Help is checked before the version, so with both options given, only help is reported.
    if (parser.isSet(helpOption)) {
        result.helpRequested = true;
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.versionRequested = true;
        return result;
    }
    // The first command set on the command line is the one that runs.
    for (const QString& name : parser.optionNames()) {
        if ((result.command = WindowLessCommand::find(name)))
            break;
    }
    // A text-taking command gets all positional arguments. When such a command runs, the --from
    // check below is skipped.
    if (result.command && result.command->takesTextArguments) {
        result.commandText = parser.positionalArguments();
    } else if (parser.isSet(fromOption) && !parser.isSet(QStringLiteral("transliterate"))) {
        result.errorText = QStringLiteral("--from is used with --transliterate only.");
        return result;
    } else if (!parser.positionalArguments().isEmpty()) {
        result.errorText = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return result;
    }

    // Command line, then environment (an empty variable counts as unset), then the default.
    auto pick
        = [&](const QCommandLineOption& option, const char* variable, const QString& fallback, bool* given = nullptr) {
              if (given)
                  *given = true;
              if (parser.isSet(option))
                  return parser.value(option);
              const QString fromEnv = env.value(QString::fromLatin1(variable));
              if (!fromEnv.isEmpty())
                  return fromEnv;
              if (given)
                  *given = false;
              return fallback;
          };

    // The default site may be empty, and an empty result means no site.
    result.content.siteOrigin = normalisedSite(pick(siteOption, "QUILLORAS_SITE", defaultSite));
    // After normalisation a local folder is an absolute path, so only a URL starts with "http"
    // here.
    if (result.content.siteOrigin.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
        result.content.siteOrigin = withoutTrailingSlash(result.content.siteOrigin);
    // The API base is not otherwise normalised, and it is empty when neither the option nor the
    // variable is set.
    result.content.remoteApiBase = withoutTrailingSlash(pick(apiOption, "QUILLORAS_API_BASE", QString()));
    result.content.dictionaryBase
        = normalisedDictionary(pick(dictionaryOption, "QUILLORAS_DICTIONARY_BASE", defaultDictionary));
    if (parser.isSet(QStringLiteral("lookup")))
        result.lookupWord = parser.value(QStringLiteral("lookup"));
    if (parser.isSet(QStringLiteral("search")))
        result.searchQuery = parser.value(QStringLiteral("search"));
    if (parser.isSet(QStringLiteral("transliterate"))) {
        result.transliterateScheme = parser.value(QStringLiteral("transliterate"));
        // commandText is filled above only when the running command takes text arguments.
        result.transliterateText = result.commandText;
        if (parser.isSet(fromOption)) {
            // The scheme name is trimmed and lower-cased before lookup, though the error message
            // repeats it as typed.
            const QString from = parser.value(fromOption).trimmed().toLower();
            const ScriptScheme* scheme = ScriptScheme::find(from);
            if (!scheme && from != u"auto") {
                result.errorText = QStringLiteral("Unknown scheme after --from: \"%1\". The schemes are: auto, %2.")
                                       .arg(parser.value(fromOption), ScriptScheme::keyList());
                return result;
            }
            // A known scheme is stored by its canonical key; otherwise the value can only be
            // "auto".
            result.transliterateFrom = scheme ? scheme->key : from;
        }
    }
    if (parser.isSet(openOption)) {
        QString why;
        // The place is checked now so a bad --open fails before any window starts; the text is
        // stored as typed, and the parse result is not kept.
        if (!StartLocation::parse(parser.value(openOption), &why)) {
            result.errorText = why;
            return result;
        }
        result.openPath = parser.value(openOption);
    }
    if (parser.isSet(scriptOption)) {
        const ScriptScheme* scheme = ScriptScheme::find(parser.value(scriptOption));
        if (!scheme) {
            result.errorText = QStringLiteral("Unknown script: \"%1\" (one of %2)")
                                   .arg(parser.value(scriptOption), ScriptScheme::keyList());
            return result;
        }
        result.script = scheme->key;
    }
    if (parser.isSet(themeOption)) {
        // The theme is trimmed and lower-cased, so " Dark " is stored as "dark".
        const QString theme = parser.value(themeOption).trimmed().toLower();
        if (!CookieManager::isTheme(theme)) {
            result.errorText = QStringLiteral("Unknown theme: \"%1\" (one of light, dark, system)")
                                   .arg(parser.value(themeOption));
            return result;
        }
        result.theme = theme;
    }

    // A positive number no larger than `largest`, or the error text of the setting.
    auto positiveNumber = [&](const QCommandLineOption& option, const char* variable, double largest,
                              const QString& what, double* value) {
        // When neither the option nor the variable is set, the value is left untouched and keeps
        // the default already in result.content.
        bool given = false;
        const QString text = pick(option, variable, QString(), &given);
        if (!given)
            return true;
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        // "0", "-3", "abc", "inf" and anything above `largest` are rejected; "2.5" is accepted.
        if (!ok || !std::isfinite(number) || number <= 0 || number > largest) {
            result.errorText = QStringLiteral("Invalid %1: \"%2\"").arg(what, text);
            return false;
        }
        *value = number;
        return true;
    };
    // The default in milliseconds is converted to seconds so a value that is not given writes back
    // unchanged.
    double seconds = result.content.requestTimeoutMs / 1000.0;
    if (!positiveNumber(timeoutOption, "QUILLORAS_TIMEOUT", 24 * 3600,
            QStringLiteral("time limit (a number of seconds is expected)"), &seconds))
        return result;
    // "--timeout 2.5" becomes 2500 ms; the largest value, 86400 s, gives 86,400,000 ms, which fits
    // an int.
    result.content.requestTimeoutMs = int(std::lround(seconds * 1000));
    double deadline = result.content.requestDeadlineMs / 1000.0;
    if (!positiveNumber(deadlineOption, "QUILLORAS_DEADLINE", 24 * 3600,
            QStringLiteral("request deadline (a number of seconds is expected)"), &deadline))
        return result;
    result.content.requestDeadlineMs = int(std::lround(deadline * 1000));
    // Bytes become MiB for the check; the largest accepted value is 65536 MiB.
    double maxBodyMb = double(result.content.maxBodyBytes) / (1024 * 1024);
    if (!positiveNumber(maxBodyOption, "QUILLORAS_MAX_BODY_MB", 64 * 1024,
            QStringLiteral("largest answer (a number of MiB is expected)"), &maxBodyMb))
        return result;
    // Rounding to whole bytes: "--max-body-mb 0.5" gives 524288 bytes.
    result.content.maxBodyBytes = qint64(std::llround(maxBodyMb * 1024 * 1024));
    double documentCacheMb = double(result.content.documentCacheBytes) / (1024 * 1024);
    if (!positiveNumber(documentCacheOption, "QUILLORAS_DOCUMENT_CACHE_MB", 64 * 1024,
            QStringLiteral("document memory (a number of MiB is expected)"), &documentCacheMb))
        return result;
    result.content.documentCacheBytes = qint64(std::llround(documentCacheMb * 1024 * 1024));
    // The memory kept for documents always equals the document cache size set here.
    result.content.keptMemoryBytes = result.content.documentCacheBytes;

    if (parser.isSet(screenshotOption))
        result.screenshotFile = QFileInfo(parser.value(screenshotOption)).absoluteFilePath();

    if (parser.isSet(sizeOption)) {
        // One to five digits on each side, with spaces allowed and either x or X between them: "
        // 800 X 600 " is accepted.
        static const QRegularExpression sizePattern(QStringLiteral("^\\s*(\\d{1,5})\\s*[xX]\\s*(\\d{1,5})\\s*$"));
        const QRegularExpressionMatch match = sizePattern.match(parser.value(sizeOption));
        const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
        // No match leaves both sides 0, so "big", "0x600" and "1200x0" all fail here.
        if (width <= 0 || height <= 0) {
            result.errorText = QStringLiteral("Invalid window size: \"%1\" (WxH is expected, e.g. 1200x800)")
                                   .arg(parser.value(sizeOption));
            return result;
        }
        result.windowSize = QSize(width, height);
    }
    return result;
}

QString DeploymentSettings::locateBundledSite(const QString& applicationDir, const QString& sourceDir)
{
    const QString relative = QStringLiteral("samples/site");
    QStringList candidates;
    // An explicit source folder is tried before any folder found by walking up.
    if (!sourceDir.isEmpty())
        candidates << QDir(sourceDir).filePath(relative);
    // A build folder inside the source tree, or the source tree itself.
    QDir dir(applicationDir);
    // This tries the executable's folder and up to three folders above it, stopping early at the
    // file-system root.
    for (int up = 0; up < 4; ++up) {
        candidates << dir.filePath(relative);
        if (!dir.cdUp())
            break;
    }
    // Installed data: <prefix>/share/quilloras/samples/site and the standard data folders.
    return firstExisting(candidates + installedCandidates(applicationDir, relative), true);
}

QString DeploymentSettings::locateBundledDictionary(const QString& applicationDir)
{
    const QString relative = QStringLiteral("dictionary/quilloras-bundled.sqlite");
    // Only a dictionary folder beside the executable is tried before the installed locations; the
    // source tree is not searched.
    return firstExisting(QStringList { QDir(applicationDir).filePath(relative) }
            + installedCandidates(applicationDir, relative),
        false);
}

QString DeploymentSettings::locateBundledSearchIndex(const QString& applicationDir)
{
    // The search index is looked for beside the executable only, never in installed data folders.
    return firstExisting({ QDir(applicationDir).filePath(QStringLiteral("search/search.sqlite")) }, false);
}
