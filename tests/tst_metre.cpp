/*
 * Checks metre identification on Sanskrit verse. Scansion splits a line into syllables weighed
 * light or heavy, MetreIdentifier matches the weights of four quarters against the MetreCatalogue
 * patterns, and ScanCommand wraps this for the command line. Synthetic verses come from the
 * helpers below, which turn a string of G and L into syllables that scan the same way. Real verses
 * come from table rows and from the sample library in the source tree. Results are checked by
 * name, detail, fit, and the quarter and syllable where a near miss breaks. Each slot builds its
 * own input, so no state is shared between slots.
 */
#include "metre/metre_catalogue.h"
#include "metre/metre_identifier.h"
#include "metre/scansion.h"
#include "metre/verse_text.h"
#include "shell/scan_command.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A line whose syllables weigh as the pattern says: "क" light, "का" heavy.
QString lineOf(const QString& weights)
{
    // Each G becomes a consonant with a long vowel and any other character a bare consonant with
    // its inherent short vowel, so "GLG" yields three syllables weighing heavy, light, heavy.
    QString out;
    for (const QChar c : weights)
        out += c == u'G' ? QStringLiteral("का") : QStringLiteral("क");
    return out;
}

// A verse of two lines (a half-verse each) from four quarter patterns.
QString verseOf(const QString& odd, const QString& even)
{
    // Odd and even patterns alternate, so quarters 1 and 3 get the odd pattern and 2 and 4 the
    // even one. The half-verse mark followed by # ends the first line and the double mark ends the
    // verse, which are the separators Scansion::lines splits on.
    return lineOf(odd) + lineOf(even) + QStringLiteral(" ।#") + lineOf(odd) + lineOf(even) + QStringLiteral(" ॥");
}

} // namespace

// Covers syllable weights, whole verses, coverage of the catalogue, near misses, half-equal and
// mora metres, the bundled library and the scan command.
class TestMetre : public QObject {
    Q_OBJECT

private slots:
    // Weights by the rules: long vowels, anusvara and visarga, clusters across word boundaries, a
    // consonant closing the line; accents, ZWJ and the avagraha weigh nothing.
    void syllableWeights_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("weights");
        QTest::newRow("cluster across words") << QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे") << QStringLiteral("GGGGLGGG");
        QTest::newRow("anusvara, visarga") << QStringLiteral("तपःस्वाध्यायनिरतं") << QStringLiteral("LGGGLLLG");
        // Traced: ta is light, pa is heavy before the cluster sv, svī and vāg are heavy, vi is
        // light, dāṃ is heavy, va is light, and ram is heavy because a consonant closes the line.
        QTest::newRow("closing consonant") << QStringLiteral("तपस्वी वाग्विदां वरम्") << QStringLiteral("LGGGLGLG");
        // The lone च begins its own syllable and closes nothing, so न stays light; the final च is
        // light because no consonant follows it.
        QTest::newRow("single consonant across words") << QStringLiteral("न च") << QStringLiteral("LL");
        QTest::newRow("vocalic r is short") << QStringLiteral("कृत") << QStringLiteral("LL");
        // The avagraha adds no syllable, leaving four: de heavy, hi light, no heavy, and smin
        // heavy by its closing consonant.
        QTest::newRow("avagraha") << QStringLiteral("देहिनोऽस्मिन्") << QStringLiteral("GLGG");
        QTest::newRow("vedic accents") << QStringLiteral("अ॒ग्निमी॑ळे") << QStringLiteral("GLGG");
        // ॐ counts as one heavy syllable, na is light, and maḥ is heavy by its visarga.
        QTest::newRow("om is one heavy syllable") << QStringLiteral("ॐ नमः") << QStringLiteral("GLG");
        // The final g with virama becomes the onset of the next word's vowel, giving vā and ga,
        // both heavy (ga before the cluster tr), then a light tra.
        QTest::newRow("independent vowel after cluster") << QStringLiteral("वाग् अत्र") << QStringLiteral("GGL");
    }
    void syllableWeights()
    {
        QFETCH(QString, line);
        QFETCH(QString, weights);
        // weights() renders the scanned syllables as a G/L string, so it compares directly with
        // the row.
        QCOMPARE(Scansion::scanLine(line).weights(), weights);
    }

    // Syllables cover the whole line, each starting at its onset consonants.
    void syllableTexts()
    {
        const ScannedLine line = Scansion::scanLine(QStringLiteral("धर्मक्षेत्रे कुरु"));
        QStringList texts;
        for (int i = 0; i < line.syllables.size(); ++i)
            texts.append(line.syllableText(i));
        // Each syllable runs from its onset to the next onset, so a consonant closing a heavy
        // syllable is counted in the following syllable's text, and a space after a word stays
        // with the syllable before it.
        QCOMPARE(texts, QStringList({ "ध", "र्म", "क्षे", "त्रे ", "कु", "रु" }));
        // Lines split at the half-verse mark, and the verse number between the double marks is
        // dropped.
        QCOMPARE(Scansion::lines(QStringLiteral("क ख ।#ग घ ॥ १२ ॥")), QStringList({ "क ख", "ग घ" }));
    }

    // Real verses of each kind, with the form the identifier must name.
    void realVerses_data()
    {
        QTest::addColumn<QString>("verse");
        QTest::addColumn<QString>("metre");
        QTest::addColumn<QString>("detail");
        QTest::newRow("śloka, pathyā")
            << QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः ।#मामकाः पाण्डवाश्चैव किमकुर्वत सञ्जय ॥ १ ॥")
            << QStringLiteral("anuṣṭubh (śloka)") << QStringLiteral("pathyā");
        QTest::newRow("śloka, na-vipulā")
            << QStringLiteral("तपःस्वाध्यायनिरतं तपस्वी वाग्विदां वरम् ।#नारदं परिपप्रच्छ वाल्मीकिर्मुनिपुङ्गवम् ॥ १ ॥")
            << QStringLiteral("anuṣṭubh (śloka)") << QStringLiteral("quarter 1 na-vipulā");
        // IAST input with | and || marks is converted by VerseText::toDevanagari before
        // identification, and must give the same result as the Devanagari row above.
        QTest::newRow("śloka typed in IAST")
            << QStringLiteral("dharmakṣetre kurukṣetre samavetā yuyutsavaḥ |\nmāmakāḥ pāṇḍavāś caiva kim akurvata sañjaya ||")
            << QStringLiteral("anuṣṭubh (śloka)") << QStringLiteral("pathyā");
        QTest::newRow("upajāti")
            << QStringLiteral("वासांसि जीर्णानि यथा विहाय नवानि गृह्णाति नरोऽपराणि ।#तथा शरीराणि विहाय "
                              "जीर्णान्यन्यानि संयाति नवानि देही ॥ २२ ॥")
            << QStringLiteral("upajāti") << QStringLiteral("quarters 1 and 4 indravajrā, quarters 2 and 3 upendravajrā");
        QTest::newRow("irregular triṣṭubh")
            << QStringLiteral("न जायते म्रियते वा कदाचिन्नायं भूत्वा भविता वा न भूयः ।#अजो नित्यः शाश्वतोऽयं पुराणो न "
                              "हन्यते हन्यमाने शरीरे ॥ २० ॥")
            << QStringLiteral("triṣṭubh") << QStringLiteral("irregular quarters with the triṣṭubh cadence");
        // Here only newlines separate the four lines; there are no danda marks.
        QTest::newRow("mandākrāntā, four lines")
            << QStringLiteral("कश्चित्कान्ताविरहगुरुणा स्वाधिकारात्प्रमत्तः\nशापेनास्तङ्गमितमहिमा वर्षभोग्येण भर्तुः\n"
                              "यक्षश्चक्रे जनकतनयास्नानपुण्योदकेषु\nस्निग्धच्छायातरुषु वसतिं रामगिर्याश्रमेषु")
            << QStringLiteral("mandākrāntā") << QStringLiteral("ma bha na ta ta ga ga");
        // Single and double dandas without # still divide this verse into its lines.
        QTest::newRow("śārdūlavikrīḍita")
            << QStringLiteral("या कुन्देन्दुतुषारहारधवला या शुभ्रवस्त्रावृता । या वीणावरदण्डमण्डितकरा या "
                              "श्वेतपद्मासना ॥ या ब्रह्माच्युतशङ्करप्रभृतिभिर्देवैः सदा वन्दिता । सा मां पातु सरस्वती "
                              "भगवती निःशेषजाड्यापहा ॥")
            << QStringLiteral("śārdūlavikrīḍita") << QStringLiteral("ma sa ja sa ta ta ga");
        QTest::newRow("vasantatilakā")
            << QStringLiteral("रात्रिर्गमिष्यति भविष्यति सुप्रभातं भास्वानुदेष्यति हसिष्यति पङ्कजश्रीः ।#इत्थं "
                              "विचिन्तयति कोशगते द्विरेफे हा हन्त हन्त नलिनीं गज उज्जहार ॥")
            << QStringLiteral("vasantatilakā") << QStringLiteral("ta bha ja ja ga ga");
    }
    void realVerses()
    {
        QFETCH(QString, verse);
        QFETCH(QString, metre);
        QFETCH(QString, detail);
        // The Devanagari rows also pass through toDevanagari, which has to leave them scannable.
        const MetreResult result = MetreIdentifier::identify(VerseText::toDevanagari(verse));
        QCOMPARE(result.name, metre);
        QCOMPARE(result.detail, detail);
        // A near miss also carries a name, so matching the name and detail does not prove a full
        // fit; identified() checks the fit as well.
        QVERIFY(result.identified());
    }

    // Every metre of the catalogue is recognised from a verse built on its pattern, and named alone:
    // no other metre claims the same verse first.
    void everyCatalogueMetre()
    {
        // Requiring at least 30 entries keeps the loop from passing with an empty catalogue.
        QVERIFY(MetreCatalogue::all().size() >= 30);
        for (const MetreDefinition& d : MetreCatalogue::all()) {
            // Mixed entries are skipped; only entries with their own odd and even patterns are
            // built into verses.
            if (d.kind == MetreDefinition::Kind::Mixed)
                continue;
            const MetreResult result = MetreIdentifier::identify(verseOf(d.odd, d.even));
            QVERIFY2(result.identified(), qPrintable(d.name + QStringLiteral(": ") + result.summary()));
            QCOMPARE(result.name, d.name);
            // verseOf builds two lines of two quarters each, so four quarters are expected.
            QCOMPARE(result.quarters.size(), 4);
        }
    }

    // The last syllable of a quarter is free; a syllable wrong elsewhere is a near miss that says where;
    // a verse far from every pattern fits none and says which quarter breaks.
    void freeLastSyllableAndNearMiss()
    {
        const MetreDefinition* indravajra = MetreCatalogue::find(QStringLiteral("indravajrā"));
        QString shortEnd = indravajra->odd;
        // The pattern's last syllable is flipped to light, and the verse must still be named
        // indravajrā, because the final syllable of a quarter is free.
        shortEnd.back() = u'L';
        QCOMPARE(MetreIdentifier::identify(verseOf(shortEnd, shortEnd)).name, QStringLiteral("indravajrā"));

        const MetreDefinition* malini = MetreCatalogue::find(QStringLiteral("mālinī"));
        QString broken = malini->odd;
        // Index 6 is syllable 7 when counted from one. The flip affects only the even quarters, 2
        // and 4, and quarter 2 is reported because it is the first that breaks.
        broken[6] = broken[6] == u'G' ? u'L' : u'G';
        const MetreResult near = MetreIdentifier::identify(verseOf(malini->odd, broken));
        QCOMPARE(near.fit, MetreResult::Fit::NearMiss);
        QCOMPARE(near.name, QStringLiteral("mālinī"));
        QCOMPARE(near.breakingQuarter, 2);
        QCOMPARE(near.breakingSyllable, 7);
        QCOMPARE(near.summary(), QStringLiteral("near miss of mālinī: quarter 2, syllable 7"));

        // Fifteen light syllables in every quarter, sixty in the verse, match no pattern, so the
        // fit is None.
        const QString odd = QStringLiteral("LLLLLLLLLLLLLLL");
        const MetreResult none = MetreIdentifier::identify(verseOf(odd, odd));
        QCOMPARE(none.fit, MetreResult::Fit::None);
        QVERIFY(none.summary().startsWith(QStringLiteral("fits no known metre")));

        // A śloka with one even quarter ending ⏑ – – is a near miss of the śloka.
        const MetreResult sloka = MetreIdentifier::identify(QStringLiteral(
            "धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः ।#मामकाः पाण्डवाश्चैव किमकुर्वत वीरास्ते ॥"));
        QCOMPARE(sloka.fit, MetreResult::Fit::NearMiss);
        QCOMPARE(sloka.breakingQuarter, 4);
    }

    // Ardhasama and mātrā metres.
    void halfEqualAndMatra()
    {
        // In a half-equal metre the odd and even quarters differ, so both patterns are used.
        const MetreDefinition* puspitagra = MetreCatalogue::find(QStringLiteral("puṣpitāgrā"));
        QCOMPARE(MetreIdentifier::identify(verseOf(puspitagra->odd, puspitagra->even)).name, QStringLiteral("puṣpitāgrā"));
        // Āryā: 12 + 18 moras, then 12 + 15; the sixth foot of the first half ⏑ – ⏑, of the second one light.
        const QString first = QStringLiteral("GG") + QStringLiteral("LLG") + QStringLiteral("GG") + QStringLiteral("GG")
            + QStringLiteral("LLG") + QStringLiteral("LGL") + QStringLiteral("GG") + QStringLiteral("G");
        // The second half uses the same four-mora feet except for the sixth, a single light
        // syllable, giving 6 × 4 + 1 + 2 = 27.
        const QString second = QStringLiteral("GG") + QStringLiteral("GLL") + QStringLiteral("GG") + QStringLiteral("LLG")
            + QStringLiteral("GG") + QStringLiteral("L") + QStringLiteral("LLG") + QStringLiteral("G");
        // The two halves are joined only by the half-verse mark; there is no closing double danda.
        const MetreResult arya = MetreIdentifier::identify(lineOf(first) + QStringLiteral(" ।#") + lineOf(second));
        QCOMPARE(arya.name, QStringLiteral("āryā"));
        QVERIFY(arya.identified());
        // An odd foot ⏑ – ⏑ is not allowed.
        QString wrong = first;
        // GG becomes LGL, which still weighs four moras, so the rejection can only come from the
        // shape of the foot.
        wrong.replace(0, 2, QStringLiteral("LGL"));
        QVERIFY(!MetreIdentifier::identify(lineOf(wrong) + QStringLiteral(" ।#") + lineOf(second)).identified());
    }

    // Every verse of the bundled library is identified.
    void bundledVerses()
    {
        int verses = 0;
        // The path comes from a compile-time source directory macro, so the sample files are read
        // from the source tree.
        const QString root = QStringLiteral(QUILLORAS_SOURCE_DIR "/samples/site/books/data/books");
        const QStringList files = { "Bhagavad Gita/slokas.json", "Ramayana/Bala Kanda/Sarga 1/slokas.json",
            "Ramayana/Bala Kanda/Sarga 2/slokas.json", "Subhashitani/Vidya/slokas.json", "Subhashitani/Niti/slokas.json" };
        for (const QString& name : files) {
            QFile file(root + u'/' + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            // Each file is a JSON array, and a verse's text is its spart field, with # between
            // lines.
            for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
                const QString spart = value.toObject().value(QStringLiteral("spart")).toString();
                const MetreResult result = MetreIdentifier::identify(spart);
                QVERIFY2(result.identified(), qPrintable(spart + QStringLiteral(": ") + result.summary()));
                ++verses;
            }
        }
        // Requiring at least 30 verses guards against files that parse to empty arrays.
        QVERIFY(verses >= 30);
    }

    // The command: a verse given, verses on the input, the exit statuses.
    void scanCommand()
    {
        QBuffer in;
        QBuffer out;
        QBuffer err;
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // The verse comes as two arguments after --scan, one half-verse each, and the exit status
        // must be Identified.
        QCOMPARE(ScanCommand::run({ "quilloras", "--scan", "धर्मक्षेत्रे कुरुक्षेत्रे समवेता युयुत्सवः ।",
                                      "मामकाः पाण्डवाश्चैव किमकुर्वत सञ्जय ॥" },
                     in, out, err),
            int(ScanCommand::Identified));
        const QString printed = QString::fromUtf8(out.data());
        // The scansion prints – for heavy and ⏑ for light, with | between the two quarters of a
        // line; the first quarter matches the GGGGLGGG of the weights table.
        QVERIFY2(printed.contains(QStringLiteral("– – – – ⏑ – – – | ⏑ ⏑ – – ⏑ – ⏑ –\n")), qPrintable(printed));
        QVERIFY(printed.endsWith(QStringLiteral("metre: anuṣṭubh (śloka), pathyā\n")));

        QBuffer input;
        // On the input, a blank line separates verses: the first is a śloka in two lines, the
        // second ten light syllables.
        input.setData(QStringLiteral("नैनं छिन्दन्ति शस्त्राणि नैनं दहति पावकः\nन चैनं क्लेदयन्त्यापो न शोषयति मारुतः\n\n"
                                     "क क क क क क क क क क\n")
                          .toUtf8());
        input.open(QIODevice::ReadOnly);
        QBuffer out2;
        out2.open(QIODevice::WriteOnly);
        // The first verse is identified, yet one unidentified verse makes the whole run return
        // NotIdentified.
        QCOMPARE(ScanCommand::run({ "quilloras", "--scan" }, input, out2, err), int(ScanCommand::NotIdentified));
        const QString both = QString::fromUtf8(out2.data());
        // Each verse gets its own metre line, and the identified verse's report is followed by a
        // blank line before the next verse.
        QCOMPARE(both.count(QStringLiteral("\nmetre: ")), 2);
        QVERIFY(both.contains(QStringLiteral("metre: anuṣṭubh (śloka), pathyā\n\n")));
        QVERIFY(both.contains(QStringLiteral("metre: fits no known metre")));

        QBuffer none;
        none.open(QIODevice::ReadOnly);
        // With no verse argument and empty input, the run is refused; out2 is reused because only
        // the status is checked.
        QCOMPARE(ScanCommand::run({ "quilloras", "--scan" }, none, out2, err), int(ScanCommand::Refused));
    }
};

QTEST_GUILESS_MAIN(TestMetre)
#include "tst_metre.moc"
