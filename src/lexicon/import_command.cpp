/*
 * Runs the command-line import. It parses the arguments into DictionaryImporter::Options and runs
 * the importer. When no output is named, it also registers the result with DictionaryShelf.
 * Messages go to stdout or stderr as UTF-8, and the return value is the process exit status.
 */
#include "import_command.h"

#include "content_error.h"
#include "dictionary_importer.h"
#include "dictionary_shelf.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    // Flushed at once so messages keep their order across stdout and stderr.
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fflush(stream);
}

} // namespace

QString ImportCommand::usage()
{
    return QStringLiteral(
        "usage: quilloras --import-dictionary FILE... [--output OUT.sqlite] [--name NAME]\n"
        "                 [--headword-scheme auto|iast|iso15919|hk|slp1|itrans|velthuis] [--strict]\n");
}

int ImportCommand::run(const QStringList& args)
{
    DictionaryImporter::Options options;
    bool started = false;
    // Starts at 1, skipping the program name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Accepts both --name=value and --name value; a name with no argument after it throws,
        // which the catch below turns into status 2.
        auto valueOf = [&](const QString& name, QString& target) -> bool {
            if (arg.startsWith(name + u'=')) {
                target = arg.mid(name.size() + 1);
                return true;
            }
            if (arg == name) {
                if (i + 1 >= args.size())
                    throw ContentError::exception(QStringLiteral("%1 needs a value.").arg(name));
                target = args[++i];
                return true;
            }
            return false;
        };
        try {
            QString files;
            if (valueOf(QStringLiteral("--import-dictionary"), files)) {
                started = true;
                options.files << files;
            } else if (valueOf(QStringLiteral("--output"), options.output)
                || valueOf(QStringLiteral("-o"), options.output) || valueOf(QStringLiteral("--name"), options.name)
                || valueOf(QStringLiteral("--headword-scheme"), options.scheme)) {
            } else if (arg == QLatin1String("--strict")) {
                options.strict = true;
            } else if (arg.startsWith(QLatin1String("--"))) {
                print(stderr, QStringLiteral("Unknown option %1.\n").arg(arg) + usage());
                return 2;
            } else if (started) {
                options.files << arg;
            } else {
                print(stderr, QStringLiteral("Unexpected argument %1.\n").arg(arg) + usage());
                return 2;
            }
        } catch (const ContentError& error) {
            // Drops the first 11 characters, the length of the "Exception: " prefix that the
            // handler below removes only when present.
            print(stderr, error.text().mid(11) + u'\n' + usage());
            return 2;
        }
    }
    if (options.files.isEmpty()) {
        print(stderr, QStringLiteral("No dictionary file is given.\n") + usage());
        return 2;
    }
    // With no --output the file goes into the store folder under --name, or else under the first
    // file's name without its last suffix: gita.dict.dz gives gita.dict.
    const bool install = options.output.isEmpty();
    if (install)
        options.output = DictionaryShelf::newFilePath(
            options.name.isEmpty() ? QFileInfo(options.files.first()).completeBaseName() : options.name);
    try {
        const DictionaryImporter::Report report = DictionaryImporter::run(options);
        // Added to the store only after the importer has returned, so an import that throws is not
        // listed.
        if (install)
            DictionaryShelf::appendToStore(options.output);
        print(stdout, report.summary() + u'\n');
        if (install)
            print(stdout,
                QStringLiteral("Installed as %1 in %2\n")
                    .arg(report.names.join(QLatin1String(", ")), QDir::toNativeSeparators(options.output)));
        else
            print(stdout, QStringLiteral("Written: %1\n").arg(QDir::toNativeSeparators(options.output)));
        return 0;
    } catch (const ContentError& error) {
        QString text = error.text();
        if (text.startsWith(QLatin1String("Exception: ")))
            text = text.mid(11);
        print(stderr, text + u'\n');
        return 1;
    }
}
