/*
 * Reads a Babylon source file line by line and passes each finished entry, or the reason it was
 * skipped, to the sink. Header lines starting with "#" come first and supply the name and
 * description, which are handed to the sink before the first entry or at the end if no entry
 * follows. Within an entry, the first line gives the headword and alternates and the following
 * lines the meaning, up to a blank line. The local finish lambda owns the pending entry's state
 * and resets it after each entry.
 */
#include "babylon_reader.h"

#include "content_error.h"
#include "lexicon_sink.h"
#include "lexicon_text.h"

#include <QDir>
#include <QFile>

namespace {

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("The dictionary file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

void BabylonReader::read(const QString& path, LexiconSink& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ContentError::exception(cannotRead(path, file.errorString()));
    const qint64 size = file.size();
    QString name;
    QString description;
    bool inHeader = true;
    qint64 lineNumber = 0;
    qint64 entryLine = 0; // the headword line of the entry being read; 0 between entries
    QStringList names;
    QStringList meaningLines;
    bool entryBroken = false;

    // Checks run in order: bad UTF-8, then an empty headword, then an empty meaning. Alternates
    // are trimmed, and any that is empty, repeats the headword or repeats an earlier alternate is
    // dropped.
    auto finish = [&] {
        if (entryLine == 0)
            return;
        const QString where = QStringLiteral("line %1").arg(entryLine);
        const QString meaning = meaningLines.join(u'\n');
        if (entryBroken) {
            sink.skip(where, QStringLiteral("it is not valid UTF-8"));
        } else if (names.isEmpty() || names.first().trimmed().isEmpty()) {
            sink.skip(where, QStringLiteral("its headword is empty"));
        } else if (meaning.trimmed().isEmpty()) {
            sink.skip(
                where + QStringLiteral(" (%1)").arg(names.first().trimmed()), QStringLiteral("its meaning is empty"));
        } else {
            QStringList alternates;
            for (qsizetype i = 1; i < names.size(); ++i) {
                const QString alternate = names[i].trimmed();
                if (!alternate.isEmpty() && alternate != names.first().trimmed() && !alternates.contains(alternate))
                    alternates << alternate;
            }
            sink.entry(names.first().trimmed(), alternates, meaning, QString());
        }
        entryLine = 0;
        names.clear();
        meaningLines.clear();
        entryBroken = false;
    };

    while (!sink.cancelled()) {
        QByteArray bytes = file.readLine();
        // readLine returns empty only at end of file, since a blank line still carries its "\n".
        if (bytes.isEmpty())
            break;
        ++lineNumber;
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QString line;
        const bool valid = LexiconText::strictUtf8(bytes, line);
        if (inHeader) {
            if (line.trimmed().isEmpty())
                continue;
            if (line.startsWith(u'#')) {
                // Without "=", the value is empty; with it, "#bookname = Foo" gives the key
                // "bookname" and the value "Foo".
                const qsizetype equals = line.indexOf(u'=');
                const QString key = line.mid(1, equals - 1).trimmed().toLower();
                const QString value = equals > 0 ? line.mid(equals + 1).trimmed() : QString();
                if (key == QLatin1String("bookname"))
                    name = value;
                else if (key == QLatin1String("description"))
                    description = value;
                continue;
            }
            // The first line that is neither blank nor "#" ends the header, so the sink is
            // described before it sees any entry.
            inHeader = false;
            sink.describe(name, description);
        }
        // An invalid blank-looking line does not close the entry; it joins the entry and marks it
        // broken.
        if (line.trimmed().isEmpty() && valid) {
            finish();
            continue;
        }
        // Alternates come from "|"-separated fields, so "deva|devaH" gives the headword "deva" and
        // the alternate "devaH".
        if (entryLine == 0) {
            entryLine = lineNumber;
            entryBroken = !valid;
            names = line.split(u'|');
        } else {
            entryBroken = entryBroken || !valid;
            meaningLines << line;
        }
        // Progress is reported once every 1024 lines.
        if ((lineNumber & 1023) == 0)
            sink.progress(file.pos(), size);
    }
    // The last entry needs no trailing blank line; it is dropped only when reading was cancelled.
    if (!sink.cancelled())
        finish();
    // Covers a file that holds only header lines.
    if (inHeader)
        sink.describe(name, description);
    sink.progress(size, size);
}
