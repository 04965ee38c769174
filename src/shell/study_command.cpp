/*
 * Runs the notes export or import from the command line. The options are read into three file
 * names, and exactly one of export and import must be set. The study database is then opened, and
 * either a JSON file is merged into it or its notes are written out. Every failure goes to the
 * error stream and returns Refused.
 */
#include "study_command.h"

#include "study/study_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

void write(QIODevice& device, const QString& text) { device.write(text.toUtf8()); }

} // namespace

int StudyCommand::run(const QStringList& args, QIODevice& output, QIODevice& errors)
{
    QString exportFile;
    QString importFile;
    QString database = StudyStore::defaultFile();
    // Starts at 1 because args[0] is the program; each option takes the next argument as its
    // value, and a repeated option keeps its last value.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString* target = arg == QStringLiteral("--export-notes") ? &exportFile
            : arg == QStringLiteral("--import-notes")            ? &importFile
            : arg == QStringLiteral("--study-database")          ? &database
                                                                 : nullptr;
        if (!target) {
            write(errors, QStringLiteral("Unknown option: %1\n").arg(arg));
            return Refused;
        }
        if (i + 1 >= args.size()) {
            write(errors, QStringLiteral("%1 needs a file.\n").arg(arg));
            return Refused;
        }
        *target = args[++i];
    }
    // Both empty or both set: the command needs exactly one of the two.
    if (exportFile.isEmpty() == importFile.isEmpty()) {
        write(errors, QStringLiteral("Usage: quilloras --export-notes FILE | --import-notes FILE [--study-database FILE]\n"));
        return Refused;
    }
    try {
        StudyStore store(database);
        if (!importFile.isEmpty()) {
            const QFileInfo info(importFile);
            if (!info.isFile()) {
                write(errors, QStringLiteral("%1: not a regular file.\n").arg(importFile));
                return Refused;
            }
            // Files above 256 MiB are refused before anything is read into memory.
            if (info.size() > 256LL * 1024 * 1024) {
                write(errors, QStringLiteral("%1: too large for a notes file.\n").arg(importFile));
                return Refused;
            }
            QFile file(importFile);
            if (!file.open(QIODevice::ReadOnly)) {
                write(errors, QStringLiteral("%1: %2\n").arg(importFile, file.errorString()));
                return Refused;
            }
            const int added = store.importJson(file.readAll());
            write(output, QStringLiteral("%1 notes and bookmarks imported.\n").arg(added));
            return Done;
        }
        // QSaveFile writes to a temporary file and replaces exportFile only on commit, so a failed
        // write leaves any earlier file as it was.
        QSaveFile file(exportFile);
        if (!file.open(QIODevice::WriteOnly)) {
            write(errors, QStringLiteral("%1: %2\n").arg(exportFile, file.errorString()));
            return Refused;
        }
        if (exportFile.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive))
            file.write(store.exportMarkdown().toUtf8());
        else
            file.write(store.exportJson());
        if (!file.commit()) {
            write(errors, QStringLiteral("%1: %2\n").arg(exportFile, file.errorString()));
            return Refused;
        }
        return Done;
    } catch (const std::exception& e) {
        // Any std::exception raised in the block, from opening the store onward, ends the command
        // with its message.
        write(errors, QString::fromUtf8(e.what()) + u'\n');
        return Refused;
    }
}

// Wraps the process's stdout and stderr in QFile devices for the stream-based run.
int StudyCommand::run(const QStringList& args)
{
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    return run(args, out, err);
}
