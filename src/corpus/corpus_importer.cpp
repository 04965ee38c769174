/*
 * Imports files and folders into a library. Each file's format is recognised from its first 64
 * KiB, and the file is read by the matching reader. Every reader passes its verses to one
 * SiteWriter that writes into a hidden temporary folder beside the output. The search index is
 * written along with the verses when they came in the order the library lists them; otherwise it
 * is built from the written documents afterwards. The temporary folder replaces the output only
 * when the whole import has finished; cancellation or an exception removes it instead.
 */
#include "corpus_importer.h"
#include "conllu_reader.h"
#include "corpus_search_index.h"
#include "plain_text_reader.h"
#include "site_writer.h"
#include "tei_reader.h"
#include "search/search_index_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <stdexcept>

CorpusImporter::Format CorpusImporter::recognise(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::Unknown;
    // The formats are tried in this order: TEI, then CoNLL-U, then plain text. A file that cannot
    // be opened is Unknown.
    const QByteArray head = file.read(64 * 1024);
    if (TeiReader::looksLike(head))
        return Format::Tei;
    if (ConlluReader::looksLike(head))
        return Format::Conllu;
    if (PlainTextReader::looksLike(head))
        return Format::PlainText;
    return Format::Unknown;
}

QString CorpusImporter::booksFolderOf(const QString& library)
{
    // Example: "/x/lib" gives "/x/lib/books/data/books".
    return library + QStringLiteral("/books/data/books");
}

QStringList CorpusImporter::inputFiles(const QStringList& inputs)
{
    QStringList files;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            QStringList found;
            // A folder adds every readable file beneath it, sorted in locale order per folder. A
            // file input keeps its given place even if it does not exist, and the loop in run()
            // reports it.
            QDirIterator it(input, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
                return QString::localeAwareCompare(a, b) < 0;
            });
            files += found;
        } else {
            files << input;
        }
    }
    return files;
}

ImportReport CorpusImporter::run(
    const Options& options, const Progress& progress, const std::function<bool()>& cancelled, bool* cancelledOut)
{
    if (cancelledOut)
        *cancelledOut = false;
    ImportReport report;
    const QStringList files = inputFiles(options.inputs);
    qint64 total = 0;
    for (const QString& file : files)
        total += std::max<qint64>(1, QFileInfo(file).size());

    const QString output = QDir::cleanPath(QFileInfo(options.output).absoluteFilePath());
    const QFileInfo outputInfo(output);
    QDir().mkpath(outputInfo.absolutePath());
    // Example: the output "/x/lib" under process 1234 gives "/x/.lib.importing-1234". A folder of
    // that name that is already there is removed first.
    const QString temporary = outputInfo.absolutePath() + QStringLiteral("/.") + outputInfo.fileName()
        + QStringLiteral(".importing-%1").arg(QCoreApplication::applicationPid());
    QDir(temporary).removeRecursively();
    const auto discard = [&] { QDir(temporary).removeRecursively(); };

    try {
        // The index is written with the library while its verses come in the order it lists them;
        // otherwise it is built from the documents once they are all written.
        std::unique_ptr<SearchIndexWriter> index;
        if (options.searchIndex) {
            QDir().mkpath(booksFolderOf(temporary));
            index = std::make_unique<SearchIndexWriter>(CorpusSearchIndex::fileOf(booksFolderOf(temporary)));
        }
        SiteWriter writer(booksFolderOf(temporary), index.get());
        const auto sink = [&](CorpusVerse&& verse) { writer.add(std::move(verse), report); };
        // One reader per format serves every file, so its caches carry over from one file to the
        // next.
        ConlluReader conllu(options.scheme, options.title, sink, report);
        TeiReader tei(options.scheme, options.title, sink, report);
        PlainTextReader plain(options.scheme, options.title, sink, report);
        qint64 done = 0;
        for (const QString& file : files) {
            if (cancelled && cancelled()) {
                discard();
                if (cancelledOut)
                    *cancelledOut = true;
                return report;
            }
            if (progress)
                progress(total ? double(done) / double(total) : 0.0, file);
            bool finished = true;
            const QFileInfo info(file);
            if (!info.exists()) {
                report.skip(file, 0, QStringLiteral("no such file"));
            } else {
                switch (recognise(file)) {
                case Format::Conllu: finished = conllu.read(file, cancelled); break;
                case Format::Tei: finished = tei.read(file, cancelled); break;
                case Format::PlainText: finished = plain.read(file, cancelled); break;
                case Format::Unknown:
                    report.skip(file, 1, QStringLiteral("neither CoNLL-U, TEI nor a text with verse numbers"));
                    break;
                }
                // Counts every existing file, even one of no known format.
                ++report.files;
            }
            if (!finished) {
                discard();
                if (cancelledOut)
                    *cancelledOut = true;
                return report;
            }
            done += std::max<qint64>(1, info.size());
        }
        writer.finish(report);
        // An import with no verse throws, and the catch below removes the temporary folder.
        if (report.verses == 0)
            throw std::runtime_error(QStringLiteral("Nothing to import: no verse was found in %1")
                                         .arg(options.inputs.join(QStringLiteral(", ")))
                                         .toStdString());
        if (progress)
            progress(1.0, QString());
        QStringList warnings;
        bool indexed = true;
        // The streamed index is completed as written. Otherwise it is dropped and rebuilt from the
        // finished documents, and files it cannot take become problems in the report.
        if (writer.indexedInOrder()) {
            index->finish();
        } else if (options.searchIndex) {
            index.reset();
            indexed = CorpusSearchIndex::build(booksFolderOf(temporary), cancelled, &warnings);
        }
        for (const QString& warning : std::as_const(warnings))
            report.problems << warning + QStringLiteral(" (left out of the search index)");
        // A failed rebuild, or a cancellation during it, leaves the old library untouched.
        if (!indexed || (cancelled && cancelled())) {
            discard();
            if (cancelledOut)
                *cancelledOut = true;
            return report;
        }
    } catch (...) {
        discard();
        throw;
    }

    // Into place: the old library moves aside first and goes only once the new one stands.
    const QString old = temporary + QStringLiteral(".old");
    const bool hadOutput = QFileInfo::exists(output);
    if (hadOutput && !QDir().rename(output, old)) {
        discard();
        throw std::runtime_error(QStringLiteral("Cannot replace %1").arg(output).toStdString());
    }
    if (!QDir().rename(temporary, output)) {
        // The old library is moved back under its own name before the error is raised.
        if (hadOutput)
            QDir().rename(old, output);
        discard();
        throw std::runtime_error(QStringLiteral("Cannot move the new library to %1").arg(output).toStdString());
    }
    if (hadOutput)
        QDir(old).removeRecursively();
    return report;
}
