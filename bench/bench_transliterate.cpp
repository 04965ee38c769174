// Transliteration speed: `--transliterate iast` over 10 MB of Devanagari (the command as the user
// runs it, on files), beside ICU's own Devanagari-Latin transform of the same text in the same run
// (the uconv program, and ICU in this process) and the floor (reading, decoding, encoding and
// writing the same lines with no conversion). Then the growth with the length of one line: a 1 MB
// and a 5 MB line through the command, and one word of 1,000,000 letters as the views convert it.
#include "bench_support.h"
#include "script/transliteration_engine.h"
#include "shell/transliterate_command.h"

#include <QBuffer>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

QStringList bundledWords()
{
    QStringList words;
    const QRegularExpression word(QStringLiteral("[\\x{0900}-\\x{097F}]+"));
    QDirIterator files(
        QStringLiteral(QUILLORAS_SOURCE_DIR "/samples/site"), { "*.json" }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            for (auto m = word.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();)
                words << m.next().captured();
        }
    }
    return words;
}

// About `bytes` of UTF-8: the bundled words in lines of about 80 letters (or one line when oneLine).
QByteArray devanagariText(const QStringList& words, qsizetype bytes, bool oneLine)
{
    QByteArray text;
    text.reserve(bytes + 256);
    qsizetype lineLength = 0;
    for (qsizetype i = 0; text.size() < bytes; ++i) {
        const QByteArray word = words[i % words.size()].toUtf8();
        text += word;
        lineLength += word.size();
        if (!oneLine && lineLength > 240) {
            text += '\n';
            lineLength = 0;
        } else {
            text += ' ';
        }
    }
    text += '\n';
    return text;
}

double seconds(const std::function<void()>& work, int rounds = 3)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    return bench::median(times);
}

// The command on files, as `quilloras --transliterate SCHEME < in > out` runs it.
void runCommand(const QString& inPath, const QString& outPath, const QString& scheme)
{
    QFile in(inPath);
    QFile out(outPath);
    QBuffer errors;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    errors.open(QIODevice::WriteOnly);
    if (TransliterateCommand::run({ "quilloras", "--transliterate", scheme }, in, out, errors) != 0)
        qFatal("the command failed: %s", errors.data().constData());
}

// The same reading and writing with no conversion: the floor of the command.
void copyLines(const QString& inPath, const QString& outPath)
{
    QFile in(inPath);
    QFile out(outPath);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray pending;
    for (QByteArray line = in.readLine(); !line.isEmpty(); line = in.readLine()) {
        pending += (QString::fromUtf8(line.chopped(1)) + u'\n').toUtf8();
        if (pending.size() >= (1 << 20)) {
            out.write(pending);
            pending.clear();
        }
    }
    out.write(pending);
}

// ICU's Devanagari-Latin in this process, line by line, with the same decoding and encoding.
void icuLines(icu::Transliterator& icu, const QString& inPath, const QString& outPath)
{
    QFile in(inPath);
    QFile out(outPath);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray pending;
    for (QByteArray line = in.readLine(); !line.isEmpty(); line = in.readLine()) {
        icu::UnicodeString text
            = icu::UnicodeString::fromUTF8(icu::StringPiece(line.constData(), int32_t(line.size())));
        icu.transliterate(text);
        std::string bytes;
        text.toUTF8String(bytes);
        pending.append(bytes.data(), qsizetype(bytes.size()));
        if (pending.size() >= (1 << 20)) {
            out.write(pending);
            pending.clear();
        }
    }
    out.write(pending);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList words = bundledWords();
    const QString input = dir.filePath("devanagari.txt");
    const QString output = dir.filePath("out.txt");
    const QByteArray text = devanagariText(words, 10 << 20, false);
    bench::writeFile(input, text);
    const double mb = text.size() / 1e6;
    std::printf("text_mb=%.1f words=%lld\n", mb, qlonglong(words.size()));

    // The first use of a scheme builds its table (a script change in the window waits for it).
    for (const ScriptScheme& scheme : ScriptScheme::all()) {
        QElapsedTimer timer;
        timer.start();
        TransliterationEngine::instance().convert(QStringLiteral("क"), scheme);
        std::printf("first_use_%s_ms=%.2f ", qPrintable(scheme.key), timer.nsecsElapsed() / 1e6);
    }
    std::printf("\n");
    const double ours = seconds([&] { runCommand(input, output, QStringLiteral("iast")); });
    const double floor = seconds([&] { copyLines(input, output); });
    std::printf("transliterate_mb_s=%.2f (%.2f s) floor_read_decode_encode_write_mb_s=%.2f (%.2f s)\n", mb / ours, ours,
        mb / floor, floor);

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> icu(
        icu::Transliterator::createInstance("Devanagari-Latin", UTRANS_FORWARD, status));
    if (U_SUCCESS(status)) {
        const double icuTime = seconds([&] { icuLines(*icu, input, output); }, 1);
        std::printf("icu_devanagari_latin_in_process_mb_s=%.2f (%.2f s)\n", mb / icuTime, icuTime);
    }
    const QString uconv = QStandardPaths::findExecutable(QStringLiteral("uconv"));
    if (!uconv.isEmpty()) {
        const double uconvTime = seconds(
            [&] {
                QProcess process;
                process.setStandardInputFile(input);
                process.setStandardOutputFile(output);
                process.start(uconv, { "-f", "utf-8", "-t", "utf-8", "-x", "Devanagari-Latin" });
                process.waitForFinished(-1);
            },
            1);
        std::printf("uconv_devanagari_latin_mb_s=%.2f (%.2f s)\n", mb / uconvTime, uconvTime);
    } else {
        std::printf("uconv_devanagari_latin_mb_s=unavailable (install icu-devtools)\n");
    }

    // Growth with the length of one line: linear means the 5 MB line takes about five times the 1 MB one.
    for (const qsizetype bytes : { qsizetype(1) << 20, qsizetype(5) << 20 }) {
        const QString oneLine = dir.filePath("line.txt");
        bench::writeFile(oneLine, devanagariText(words, bytes, true));
        const double time = seconds([&] { runCommand(oneLine, output, QStringLiteral("iast")); });
        std::printf("one_line_%lldmb_iast_s=%.3f", qlonglong(bytes >> 20), time);
        // And the IAST line read back (auto: the scheme is told from the letters first).
        const QString latin = dir.filePath("line_iast.txt");
        QFile::remove(latin);
        QFile::copy(output, latin);
        const double back = seconds([&] { runCommand(latin, output, QStringLiteral("devanagari")); });
        std::printf(" back_to_devanagari_auto_s=%.3f\n", back);
    }
    QString word;
    while (word.size() < 1000000)
        word += words[word.size() % words.size()];
    word.truncate(1000000);
    const double wordTime = seconds([&] { TransliterationEngine::instance().convert(word, QStringLiteral("iast")); });
    const QString latin = TransliterationEngine::instance().convert(word, QStringLiteral("iast"));
    const double backTime = seconds([&] { TransliterationEngine::toDevanagari(latin, QStringLiteral("iast")); });
    const double detectTime = seconds([&] { TransliterationEngine::toDevanagari(latin, QStringLiteral("auto")); });
    std::printf("word_1000000_letters_iast_ms=%.1f back_to_devanagari_ms=%.1f with_auto_ms=%.1f\n", wordTime * 1e3,
        backTime * 1e3, detectTime * 1e3);
    return 0;
}
