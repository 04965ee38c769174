#pragma once

#include "content/content_settings.h"
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>

struct WindowLessCommand;

// The reader's deployment settings: command line first, then the environment, then defaults.
//
//   --site <folder-or-url>      QUILLORAS_SITE             where "/books/data/books" is resolved
//   --api-base <url>            QUILLORAS_API_BASE         the remote content API base
//   --dictionary-base <value>   QUILLORAS_DICTIONARY_BASE  the dictionary: a service base URL, or an
//                                                          SQLite dictionary file or a folder of them
//   --timeout <seconds>         QUILLORAS_TIMEOUT          time limit of one request (default 30)
//   --screenshot <file>         (command line only)        save the first frames to a PNG and quit
//   --size <WxH>                (command line only)        initial window size
//   --deadline <seconds>        QUILLORAS_DEADLINE         time limit of a whole request (default 120)
//   --max-body-mb <MiB>         QUILLORAS_MAX_BODY_MB      largest answer read (default 512)
//   --document-cache-mb <MiB>   QUILLORAS_DOCUMENT_CACHE_MB  site documents kept after use (default 256)
//   --lookup <word>             (command line only)        print the word's dictionary entries and quit
//   --search <query>            (command line only)        print the verses the query finds and quit
//   --transliterate <scheme> [text]  (command line only)   print text (or each line of standard input)
//                                                          in that scheme and quit
//   --from <scheme|auto>        (command line only)        with --transliterate: the scheme the text is
//                                                          read in (for devanagari: auto when not given)
//   --open <BOOK/.../VERSE>     (command line only)        start at that verse
//   --script <scheme>           (command line only)        this run in that script (the stored one stays)
//   --theme <light|dark|system> (command line only)        this run in that theme (the stored one stays)
//   --version                   (command line only)        print the version and quit
//
// The window-less commands (--lookup, --transliterate, ...) come from WindowLessCommand's table.
//
// Defaults: the bundled site folder and the bundled dictionary given by the caller, no remote API.
// An empty value on the command line means "not configured"; an empty environment variable counts
// as unset.
struct DeploymentSettings {
    ContentSettings content;
    QString screenshotFile; // "" when not asked for
    QSize windowSize; // invalid when not given
    QString lookupWord; // the word of --lookup; null when not asked for
    QString searchQuery; // the query of --search; null when not asked for
    QString transliterateScheme; // the scheme of --transliterate, as given; null when not asked for
    QStringList transliterateText; // its text arguments; empty: read standard input
    QString transliterateFrom; // the scheme key of --from (checked), or "auto"; null when not given
    QString script; // the scheme key of --script (checked); null when not given
    QString theme; // "light", "dark" or "system" from --theme; null when not given
    QString openPath; // the verse of --open (its form checked); null when not given

    // The command of the window-less command table set on the command line (the first one); null
    // when the reader is to open its window. commandText: the text arguments that follow it.
    const WindowLessCommand* command = nullptr;
    QStringList commandText;

    bool helpRequested = false;
    bool versionRequested = false;
    QString helpText;
    QString errorText; // "" when the command line and environment were read without fault

    bool ok() const { return errorText.isEmpty(); }

    // "Quilloras <version>" and a line end.
    static QString versionText();
    // The arguments without the options that the Qt platform reads itself ("-platform offscreen",
    // "-qwindowgeometry ...", "-reverse", ...), so that the reader's own options can be checked
    // before any platform is loaded.
    static QStringList withoutPlatformOptions(const QStringList& args);

    // args[0] is the program name, as in QCoreApplication::arguments().
    static DeploymentSettings fromCommandLine(const QStringList& args, const QProcessEnvironment& env,
        const QString& defaultSite, const QString& defaultDictionary = QString());

    // The bundled samples/site folder: looked for next to the executable (and its parent folders,
    // for a build tree inside the source tree) and in the installed data folders; "" when not found.
    static QString locateBundledSite(const QString& applicationDir, const QString& sourceDir = QString());
    // The bundled dictionary file that the build makes (dictionary/quilloras-bundled.sqlite), looked
    // for next to the executable and in the installed data folders; "" when not found.
    static QString locateBundledDictionary(const QString& applicationDir);
    // The bundled library's search index that the build makes (search/search.sqlite next to the
    // executable); "" when not found. An installed library has its index beside its books.json.
    static QString locateBundledSearchIndex(const QString& applicationDir);
};
