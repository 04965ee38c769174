/*
 * Turns a tab-separated text file into calls on a LexiconSink, one per usable line: dictionary
 * entries, or inflected forms when the file name marks a forms file. Bad lines are reported to the
 * sink with their line number and skipped. A file that cannot be opened throws ContentError
 * instead.
 */
#include "project_tsv_reader.h"

#include "content_error.h"
#include "lexicon_sink.h"
#include "lexicon_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool ProjectTsvReader::isFormsFile(const QString& path)
{
    // Compared in lower case, so "Forms.TSV" and "latin.FORMS.tsv" count as forms files too.
    const QString name = QFileInfo(path).fileName().toLower();
    return name == QLatin1String("forms.tsv") || name.endsWith(QLatin1String(".forms.tsv"));
}

void ProjectTsvReader::read(const QString& path, LexiconSink& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ContentError::exception(QStringLiteral("The dictionary file %1 could not be read: %2.")
                                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    const bool forms = isFormsFile(path);
    const QString shape
        = forms ? QStringLiteral("inflected form<TAB>headword") : QStringLiteral("headword<TAB>meaning");
    const qint64 size = file.size();
    qint64 number = 0;
    // Cancellation is checked before each line, and ending early still reaches the final progress
    // call below.
    while (!sink.cancelled()) {
        QByteArray bytes = file.readLine();
        if (bytes.isEmpty())
            break;
        // Counts every physical line, blank and comment lines included, so the numbers in skip
        // reports match the line numbers of the file.
        ++number;
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString where = QStringLiteral("line %1").arg(number);
        QString line;
        if (!LexiconText::strictUtf8(bytes, line)) {
            sink.skip(where, QStringLiteral("it is not valid UTF-8"));
            continue;
        }
        // A comment needs "#" as its very first character; a line such as "  # x" is read as data
        // and, lacking a tab, is reported.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first tab splits the line; "a<TAB>b<TAB>c" gives "a" and "b<TAB>c".
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            sink.skip(where, QStringLiteral("expected \"%1\" separated by a tab").arg(shape));
            continue;
        }
        const QString first = line.left(tab).trimmed();
        const QString second = line.mid(tab + 1).trimmed();
        if (first.isEmpty() || second.isEmpty()) {
            sink.skip(where, QStringLiteral("an empty field (expected \"%1\")").arg(shape));
            continue;
        }
        if (forms)
            sink.form(first, second);
        else
            sink.entry(first, {}, QString(second).replace(QLatin1String("\\n"), QLatin1String("\n")), QString());
        // Checked only on lines that reach this point, so a 1024th line that was skipped reports
        // no progress.
        if ((number & 1023) == 0)
            sink.progress(file.pos(), size);
    }
    sink.progress(size, size);
}
