#include "scan_command.h"

#include "metre/metre_identifier.h"
#include "metre/verse_text.h"

#include <QFile>

namespace {

void write(QIODevice& device, const QString& text) { device.write(text.toUtf8()); }

// The lines of one scanned verse and its metre, as the command prints them.
QString report(const MetreResult& result)
{
    QString out;
    for (int l = 0; l < result.lines.size(); ++l) {
        const ScannedLine& line = result.lines[l];
        QStringList syllables;
        QStringList marks;
        for (int s = 0; s < line.syllables.size(); ++s) {
            bool quarterStart = false;
            for (const Quarter& q : result.quarters)
                quarterStart = quarterStart || (q.line == l && q.first == s && s > 0);
            if (quarterStart) {
                syllables.append(QStringLiteral("|"));
                marks.append(QStringLiteral("|"));
            }
            syllables.append(line.syllableText(s).trimmed());
            marks.append(line.syllables[s].heavy ? QStringLiteral("–") : QStringLiteral("⏑"));
        }
        out += line.text + u'\n';
        out += syllables.join(u' ') + u'\n';
        out += marks.join(u' ') + u'\n';
    }
    out += QStringLiteral("metre: ") + result.summary() + u'\n';
    return out;
}

} // namespace

int ScanCommand::run(const QStringList& args, QIODevice& input, QIODevice& output, QIODevice& errors)
{
    QStringList words;
    bool seen = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QStringLiteral("--scan")) {
            seen = true;
            continue;
        }
        if (arg.startsWith(QStringLiteral("--"))) {
            write(errors, QStringLiteral("Unknown option for --scan: %1\n").arg(arg));
            return Refused;
        }
        words.append(arg);
    }
    if (!seen) {
        write(errors, QStringLiteral("Usage: quilloras --scan [TEXT...]\n"));
        return Refused;
    }
    QStringList verses;
    if (!words.isEmpty()) {
        verses.append(words.join(u' '));
    } else {
        // One verse a paragraph: blank lines part them; the lines of a verse are its lines.
        const QString all = QString::fromUtf8(input.readAll());
        QStringList current;
        for (const QString& line : all.split(u'\n')) {
            if (line.trimmed().isEmpty()) {
                if (!current.isEmpty())
                    verses.append(current.join(u'\n'));
                current.clear();
            } else {
                current.append(line);
            }
        }
        if (!current.isEmpty())
            verses.append(current.join(u'\n'));
    }
    if (verses.isEmpty()) {
        write(errors, QStringLiteral("No verse to scan.\n"));
        return Refused;
    }
    bool all = true;
    for (int v = 0; v < verses.size(); ++v) {
        const MetreResult result = MetreIdentifier::identify(VerseText::toDevanagari(verses[v]));
        if (v > 0)
            write(output, QStringLiteral("\n"));
        write(output, report(result));
        all = all && result.identified();
    }
    return all ? Identified : NotIdentified;
}

int ScanCommand::run(const QStringList& args)
{
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    return run(args, in, out, err);
}
