// The transliteration tables: letters each script writes its own way, marks that must not be lost,
// reading every scheme back into Devanagari, telling the scheme of Latin text, and the round trip of
// every Devanagari word the bundled library and dictionary hold.
#include "script/script_scheme.h"
#include "script/transliteration_engine.h"
#include "shell/transliterate_command.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <atomic>
#include <thread>

class TestTransliteration : public QObject {
    Q_OBJECT

private slots:
    void written_data();
    void written();
    void readBack_data();
    void readBack();
    void detected_data();
    void detected();
    void bundledWordsComeBack_data();
    void bundledWordsComeBack();
    void fromWorkerThreads();
    void command_data();
    void command();
};

namespace {

void addRows(const char* scheme, std::initializer_list<std::pair<const char*, const char*>> rows)
{
    for (const auto& [text, expected] : rows)
        QTest::addRow("%s: %s", scheme, text)
            << QString::fromUtf8(scheme) << QString::fromUtf8(text) << QString::fromUtf8(expected);
}

} // namespace

void TestTransliteration::written_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // ISO 15919: the colon only where two letters would read as one (a:i, a:u, ḍ:h).
    addRows("iso15919",
        { { "हन्यते", "hanyatē" }, { "बुद्ध्वा", "buddhvā" }, { "देखिए", "dēkhiē" }, { "षड्होता", "ṣaḍ:hōtā" },
            { "कइ अउ ऐ", "ka:i a:u ai" }, { "उत्हर्ष", "ut:harṣa" }, { "प्रउग", "pra:uga" } });
    // Aspirate-looking pairs stay two letters in every scheme.
    addRows("slp1", { { "षड्होता", "zaqhotA" }, { "कइ", "kai" } });
    addRows("hk", { { "षड्होता", "SaD:hotA" }, { "कइ", "ka:i" }, { "लृ", "l:R" }, { "कृऋ", "kR:R" } });
    addRows("iast", { { "षड्होता", "ṣaḍ:hotā" }, { "उत्हर्ष", "ut:harṣa" }, { "कइ", "ka:i" } });
    addRows("itrans",
        { { "षड्होता", "ShaD_hotA" }, { "स्ह", "s_ha" }, { "च्ह", "ch_ha" }, { "इइ", "i_i" },
            { "धर्मक्षेत्रे कृष्णः", "dharmakShetre kRRiShNaH" }, { "ज्ञानं शिवः ॐ", "j~nAnaM shivaH OM" } });
    addRows("velthuis",
        { { "षड्होता", ".sa.d{}hotaa" }, { "धर्मक्षेत्रे कृष्णः", "dharmak.setre k.r.s.na.h" },
            { "ज्ञानं शिवः", "j~naana.m \"siva.h" } });

    // Gurmukhi: visarga ਃ, vocalic r as a subjoined ra with i, ॐ as ਓਂ, every vowel sign and mark.
    addRows("gurmukhi",
        { { "रामः", "ਰਾਮਃ" }, { "कृत", "ਕ੍ਰਿਤ" }, { "पितॄन्", "ਪਿਤ੍ਰੀਨ੍" }, { "ॐ", "ਓਂ" }, { "ऋषिः", "ਰਿਸ਼ਿਃ" },
            { "क का कि की कु कू के कै को कौ", "ਕ ਕਾ ਕਿ ਕੀ ਕੁ ਕੂ ਕੇ ਕੈ ਕੋ ਕੌ" }, { "संस्कृतम्", "ਸਂਸ੍ਕ੍ਰਿਤਮ੍" }, { "हँसः", "ਹਁਸਃ" },
            { "अ आ इ ई उ ऊ ए ऐ ओ औ", "ਅ ਆ ਇ ਈ ਉ ਊ ਏ ਐ ਓ ਔ" }, { "ळ ज्ञ", "ਲ਼ ਜ੍ਞ" } });
    // ॢ and ॣ with each script's own sign; avagraha in Malayalam and Telugu; ॄ in Oriya.
    addRows("gujarati", { { "कॢप्त कॣ", "કૢપ્ત કૣ" }, { "पितॄन् सोऽहम्", "પિતૄન્ સોઽહમ્" } });
    addRows("kannada", { { "कॢप्त कॣ", "ಕೢಪ್ತ ಕೣ" }, { "सोऽहम्", "ಸೋಽಹಮ್" } });
    addRows("telugu", { { "कॢप्त कॣ", "కౢప్త కౣ" }, { "सोऽहम्", "సోఽహమ్" } });
    addRows("malayalam", { { "कॢप्त कॣ", "കൢപ്ത കൣ" }, { "सोऽहम्", "സോഽഹമ്" } });
    addRows("oriya", { { "कॢप्त कॣ", "କୢପ୍ତ କୣ" }, { "पितॄन्", "ପିତୄନ୍" }, { "ॐ", "ଓଁ" } });
    // Sanskrit's e and o are the long ones of the Dravidian scripts; ऎ and ऒ the short ones.
    addRows("kannada", { { "देवो ऎ ऒ", "ದೇವೋ ಎ ಒ" } });
    addRows("malayalam", { { "देवो", "ദേവോ" } });

    // Vedic accents: kept in the Indic scripts, written as the Latin marks drawn like them.
    addRows("telugu", { { "अ॒ग्निमी॑ळे", "అ॒గ్నిమీ॑ళే" } });
    addRows("bengali", { { "अ॒ग्निमी॑ळे", "অ॒গ্নিমী॑লে" } });
    addRows("iast", { { "अ॒ग्निमी॑ळे", "a̱gnimī̍ḷe" }, { "क᳚", "ka̎" }, { "क॔", "ká" } });
    addRows("iso15919", { { "अ॒ग्निमी॑ळे", "a̱gnimī̍ḷē" } });
    addRows("slp1", { { "अ॒ग्निमी॑ळे", "a̱gnimI̍Le" } });

    // Dandas are kept in every Indic script.
    addRows("kannada", { { "॥ १ ॥", "॥ ೧ ॥" } });
    addRows("malayalam", { { "॥ १ ॥", "॥ ൧ ॥" } });
    addRows("tamil", { { "॥ १ ॥", "॥ ௧ ॥" } });
    addRows("telugu", { { "। २ ॥", "। ౨ ॥" } });

    // Tamil: anusvara as ம், which cannot be taken for the pulli; one stop letter for each row.
    addRows("tamil", { { "संयाति", "ஸம்யாதி" }, { "धर्मं गच्छति", "தர்மம் கச்சதி" }, { "कृष्णः", "க்ருஷ்ணஃ" }, { "देवो", "தேவோ" } });
}

void TestTransliteration::written()
{
    QFETCH(QString, scheme);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(
        TransliterationEngine::instance().convert(text, scheme), expected.normalized(QString::NormalizationForm_C));
}

void TestTransliteration::readBack_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    addRows("iast",
        { { "dharmakṣetre kurukṣetre", "धर्मक्षेत्रे कुरुक्षेत्रे" }, { "Kṛṣṇaḥ", "कृष्णः" }, { "dehino'smin", "देहिनोऽस्मिन्" },
            { "kḷpta agnimīḷe", "कॢप्त अग्निमीळे" }, { "ka:i kai", "कइ कै" }, { "a̱gnimī̍ḷe", "अ॒ग्निमी॑ळे" },
            { "śivaḥ || 12 ||", "शिवः ॥ १२ ॥" }, { "saṁskr̥tam", "संस्कृतम्" }, { "kaḥ: iti", "कः: इति" } });
    addRows("iso15919", { { "ṣaḍ:hōtā", "षड्होता" }, { "dēvō e", "देवो ऎ" }, { "saṁskr̥tam", "संस्कृतम्" } });
    addRows("hk",
        { { "dharmakSetre kurukSetre", "धर्मक्षेत्रे कुरुक्षेत्रे" }, { "saJjaya upasaGgamya", "सञ्जय उपसङ्गम्य" },
            { "SaD:hotA", "षड्होता" }, { "pitRRn", "पितॄन्" } });
    addRows("slp1", { { "zaqhotA", "षड्होता" }, { "kfzRaH", "कृष्णः" }, { "BagavadgItA", "भगवद्गीता" } });
    addRows("itrans",
        { { "dharmakShetre", "धर्मक्षेत्रे" }, { "kRRiShNa", "कृष्ण" }, { "kR^iShNa", "कृष्ण" }, { "x", "क्ष्" },
            { "GYAnaM", "ज्ञानं" }, { "shaa.ntiH", "शांतिः" }, { "chaaChaa", "चाछा" } });
    addRows("velthuis", { { "k.r.s.na", "कृष्ण" }, { ".sa.d{}hotaa", "षड्होता" }, { "\"siva.h", "शिवः" } });
    // Indic scripts come back whatever the key; Devanagari passes unchanged.
    addRows("devanagari",
        { { "ধর্ম ધર્મ ಧರ್ಮ", "धर्म धर्म धर्म" }, { "ਰਾਮਃ", "रामः" }, { "ಏ ಎ", "ए ऎ" }, { "கண்ணன் ஸம்யாதி", "कण्णऩ् सम्याति" },
            { "ൻ", "न्" }, { "धर्म", "धर्म" }, { "dharma", "dharma" } });
    // auto: the scheme the letters show; plain ASCII reads the same in Harvard-Kyoto and the others.
    addRows("auto",
        { { "dharmakṣetre", "धर्मक्षेत्रे" }, { "kfzRa", "कृष्ण" }, { "kRRiShNa", "कृष्ण" }, { "k.r.s.na", "कृष्ण" },
            { "gItA", "गीता" }, { "धर्म", "धर्म" }, { "ধর্ম", "धर्म" } });
}

void TestTransliteration::readBack()
{
    QFETCH(QString, scheme);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TransliterationEngine::toDevanagari(text, scheme), expected);
}

void TestTransliteration::detected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scheme");
    const auto row = [](const char* text, const char* scheme) {
        QTest::addRow("%s", text) << QString::fromUtf8(text) << QString::fromUtf8(scheme);
    };
    row("dharmakṣetre kurukṣetre", "iast");
    row("dharmakSetre kurukSetre", "hk");
    row("BagavadgItA", "slp1");
    row("kfzRaH", "slp1");
    row("dharmakShetre kurukShetre", "itrans");
    row("dharmak.setre kuruk.setre", "velthuis");
    row("dēvō r̥ṣiḥ", "iso15919");
    row("rāma", "iast");
    row("rama", ""); // every ASCII scheme
    row("gItA", "");
    row("", "");
    row("धर्म", "");
}

void TestTransliteration::detected()
{
    QFETCH(QString, text);
    QFETCH(QString, scheme);
    QCOMPARE(TransliterationEngine::detectScheme(text), scheme);
}

namespace {

// Every distinct word of Devanagari letters in the bundled library and dictionary.
QStringList bundledWords()
{
    static const QStringList words = [] {
        QSet<QString> found;
        const QRegularExpression word(QStringLiteral("[\\x{0900}-\\x{097F}\\x{1CD0}-\\x{1CFF}\\x{200C}\\x{200D}]+"));
        for (const char* folder : { "/samples/site", "/samples/dictionary" }) {
            QDirIterator files(QStringLiteral(QUILLORAS_SOURCE_DIR) + QLatin1String(folder), QDir::Files,
                QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(file.readAll());
                for (auto match = word.globalMatch(text); match.hasNext();)
                    found.insert(match.next().captured());
            }
        }
        // Beside them, words whose letters or marks the bundled texts lack: accents, letters kept
        // apart by the separators, the rarer vowels.
        for (const char* word : { "अ॒ग्निमी॑ळे", "पु॒रोहि॑तं", "य॒ज्ञस्य॑", "दे॒वमृ॒त्विज॑म्", "क᳚", "षड्होता", "कइ", "प्रउग", "उत्हर्ष", "कॢप्त",
                 "पितॄन्", "ॐ", "सोऽहम्", "हँसः", "इइ", "लृ", "च्ह", "कृ॒ष्ण", "श॔", "शि॔", "ॠ॒", "ढ़ा॑" })
            found.insert(QString::fromUtf8(word));
        QStringList list(found.cbegin(), found.cend());
        list.sort();
        return list;
    }();
    return words;
}

// What a round trip through a scheme gives where the scheme has no letter of its own: the reader's
// documented differences (README). Everything else comes back as it was.
QString documentedRoundTrip(const QString& scheme, QString word)
{
    const auto replace = [&](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (const auto& [from, to] : pairs)
            word.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    };
    if (scheme == u"iast" || scheme == u"iso15919" || scheme == u"slp1" || scheme == u"velthuis")
        replace({ { "ॐ", "ओं" } }); // written as the letters o and anusvara
    if (scheme == u"iast" && word.startsWith(QStringLiteral("ऌ")))
        word.replace(0, 1, QStringLiteral("ळ")); // IAST writes both ḷ; after a consonant it is the vowel
    if (scheme == u"bengali")
        replace({ { "व", "ब" }, { "ळ", "ल" } });
    if (scheme == u"bengali" || scheme == u"oriya")
        replace({ { "ॐ", "ओँ" } });
    if (scheme == u"kannada" || scheme == u"telugu" || scheme == u"malayalam")
        replace({ { "ॐ", "ओं" } });
    if (scheme == u"gurmukhi")
        replace({
            { "ृ", "्रि" },
            { "ॄ", "्री" },
            { "ऋ", "रि" },
            { "ॠ", "री" },
            { "ष", "श" },
            { "ॐ", "ओं" },
            { "ॢ", "्ल्रि" },
            { "ॣ", "्ल्री" },
            { "ऌ", "ल्रि" },
            { "ॡ", "ल्री" },
        });
    if (scheme == u"tamil")
        replace({ { "ख", "क" }, { "ग", "क" }, { "घ", "क" }, { "छ", "च" }, { "झ", "ज" }, { "ठ", "ट" }, { "ड", "ट" },
            { "ढ", "ट" }, { "थ", "त" }, { "द", "त" }, { "ध", "त" }, { "फ", "प" }, { "ब", "प" }, { "भ", "प" },
            { "ं", "म्" }, { "ँ", "म्" }, { "ृ", "्रु" }, { "ॄ", "्रू" }, { "ऋ", "रु" }, { "ॠ", "रू" }, { "ॢ", "्लु" }, { "ॣ", "्लू" },
            { "ऌ", "लु" }, { "ॡ", "लू" } });
    return word;
}

} // namespace

void TestTransliteration::bundledWordsComeBack_data()
{
    QTest::addColumn<QString>("scheme");
    for (const ScriptScheme& scheme : ScriptScheme::all()) {
        if (scheme.route != ScriptScheme::Route::AsStored)
            QTest::newRow(qPrintable(scheme.key)) << scheme.key;
    }
}

void TestTransliteration::bundledWordsComeBack()
{
    QFETCH(QString, scheme);
    const QStringList words = bundledWords();
    QVERIFY2(words.size() > 1000, qPrintable(QString::number(words.size())));
    QStringList wrong;
    for (const QString& word : words) {
        const QString written = TransliterationEngine::instance().convert(word, scheme);
        const QString back = TransliterationEngine::toDevanagari(written, scheme);
        const QString expected = documentedRoundTrip(scheme, word);
        if (back != expected)
            wrong << word + QStringLiteral(" → ") + written + QStringLiteral(" → ") + back;
    }
    QVERIFY2(wrong.isEmpty(),
        qPrintable(
            QString::number(wrong.size()) + QStringLiteral(" words: ") + wrong.mid(0, 12).join(QStringLiteral("; "))));
}

void TestTransliteration::fromWorkerThreads()
{
    // Many threads at once, every scheme built on first use by whichever thread comes first.
    const QStringList words = bundledWords().mid(0, 400);
    const QList<QString> keys { "iast", "hk", "slp1", "itrans", "velthuis", "iso15919", "tamil", "gurmukhi" };
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int job = 0; job < 16; ++job) {
        threads.emplace_back([&, job] {
            const QString& key = keys[job % keys.size()];
            for (const QString& word : words) {
                const QString written = TransliterationEngine::instance().convert(word, key);
                if (TransliterationEngine::toDevanagari(written, key) != documentedRoundTrip(key, word))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

void TestTransliteration::command_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    QTest::newRow("devanagari from iast")
        << QStringList { "--transliterate", "devanagari", "--from", "iast", "dharmakṣetre kurukṣetre" } << QByteArray()
        << 0 << QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे\n");
    QTest::newRow("devanagari, auto by default")
        << QStringList { "--transliterate", "devanagari", "kfzRaH" } << QByteArray() << 0 << QStringLiteral("कृष्णः\n");
    QTest::newRow("auto: the scheme found holds for plain lines after it")
        << QStringList { "--transliterate", "devanagari", "--from", "auto" } << QByteArray("kRRiShNa\nchandra\nধর্ম\n")
        << 0 << QStringLiteral("कृष्ण\nचन्द्र\nधर्म\n");
    QTest::newRow("hk to iast") << QStringList { "--transliterate", "iast", "--from", "hk", "kRSNa" } << QByteArray()
                                << 0 << QStringLiteral("kṛṣṇa\n");
    QTest::newRow("itrans as a display scheme")
        << QStringList { "--transliterate", "itrans" } << QByteArray("कृष्णः\n") << 0 << QStringLiteral("kRRiShNaH\n");
    QTest::newRow("unknown --from") << QStringList { "--transliterate", "devanagari", "--from", "latin", "x" }
                                    << QByteArray() << 2 << QString();
}

void TestTransliteration::command()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, output);

    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QByteArray outBytes;
    QByteArray errBytes;
    QBuffer out(&outBytes);
    QBuffer err(&errBytes);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(TransliterateCommand::run(QStringList { "quilloras" } + args, in, out, err), status);
    QCOMPARE(QString::fromUtf8(outBytes), output);
    if (status == 2)
        QVERIFY2(errBytes.startsWith("Unknown scheme after --from: \"latin\". The schemes are: auto, devanagari"),
            errBytes.constData());
}

QTEST_GUILESS_MAIN(TestTransliteration)
#include "tst_transliteration.moc"
