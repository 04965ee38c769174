/*
 * Names the metre of a scanned verse by trying four tests in a fixed order: the śloka, the
 * catalogue's syllabic metres, four mātrā forms of the āryā family, then the loose triṣṭubh and
 * jagatī cadences. Each test cuts the lines' weight strings into quarters and compares them with
 * patterns, filling the MetreResult and returning true at the first exact fit. The śloka and
 * catalogue tests also keep the closest miss seen so far in a shared Candidate. identify reports
 * that miss as a near miss or a failure when no test fits, and summaryWith turns any result into
 * one sentence.
 */
#include "metre_identifier.h"

#include "metre_catalogue.h"

#include <QSet>
#include <QStringList>
#include <limits>

namespace {

// Cuts the lines into quarters of the given lengths (taken in turn: odd, even, odd, even...). Each line
// must hold a whole number of quarters; the verse must have `wanted` quarters (any even number when 0).
bool cut(const QList<ScannedLine>& lines, int oddLength, int evenLength, int wanted, QList<Quarter>& out)
{
    out.clear();
    int index = 0;
    // index runs on across lines, so a line may end with an odd quarter and the next line begin
    // with an even one.
    for (int l = 0; l < lines.size(); ++l) {
        const QString weights = lines[l].weights();
        int at = 0;
        while (at < weights.size()) {
            const int length = index % 2 == 0 ? oddLength : evenLength;
            // A line whose weights run out in mid-quarter fails the whole cut; for example, a line
            // of 15 syllables cannot hold quarters of 8.
            if (at + length > weights.size())
                return false;
            out.append(Quarter { l, at, length, weights.mid(at, length) });
            at += length;
            ++index;
        }
    }
    if (wanted > 0)
        return out.size() == wanted;
    return !out.isEmpty() && out.size() % 2 == 0;
}

// The first position where the quarter breaks the pattern (its last syllable free); -1 when it fits.
int firstBreak(const QString& quarter, const QString& pattern, int* count = nullptr)
{
    int first = -1;
    int mismatches = 0;
    // A quarter of another length counts as a mismatch too large for any real count to beat. It is
    // still small enough that several summed in measure stay within int, and position 0 blames the
    // whole quarter.
    if (quarter.size() != pattern.size()) {
        if (count)
            *count = std::numeric_limits<int>::max() / 8;
        return 0;
    }
    // Stops before the last syllable, which any weight may fill.
    for (int i = 0; i + 1 < quarter.size(); ++i) {
        if (quarter[i] != pattern[i]) {
            ++mismatches;
            if (first < 0)
                first = i;
        }
    }
    if (count)
        *count = mismatches;
    return first;
}

// The form of an odd quarter of a śloka by its fifth to seventh syllables; empty when none fits.
QString slokaOddForm(const QString& q)
{
    // Syllables five to seven, at indices 4 to 6.
    const QString middle = q.mid(4, 3);
    if (middle == QStringLiteral("LGG"))
        return QStringLiteral("pathyā");
    if (middle == QStringLiteral("LLL"))
        return QStringLiteral("na-vipulā");
    if (middle == QStringLiteral("GLL"))
        return QStringLiteral("bha-vipulā");
    if (middle == QStringLiteral("GGG"))
        return QStringLiteral("ma-vipulā");
    if (middle == QStringLiteral("GLG"))
        return QStringLiteral("ra-vipulā");
    return {};
}

bool slokaEvenFits(const QString& q) { return q.mid(4, 3) == QStringLiteral("LGL"); }

QString ordinalList(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts.append(QString::number(n));
    // Example: {1, 3, 4} gives "1, 3 and 4"; a single number is returned alone, and no numbers
    // give "".
    if (parts.size() <= 1)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

struct Candidate {
    QString name;
    QString devanagari;
    QList<Quarter> quarters;
    // The maximum marks "no candidate yet", and any real count replaces it.
    int mismatches = std::numeric_limits<int>::max();
    int quarter = 0; // first breaking quarter, 1-based
    int syllable = 0; // first breaking syllable in it, 1-based
};

// The śloka: quarters of eight, each even quarter ⏑ – ⏑ at 5-7, each odd quarter one of the forms.
bool trySloka(const QList<ScannedLine>& lines, MetreResult& result, Candidate& best)
{
    QList<Quarter> quarters;
    // Two, four or six quarters of eight are accepted, so half-verses and six-quarter verses are
    // tested too.
    if (!cut(lines, 8, 8, 0, quarters) || (quarters.size() != 4 && quarters.size() != 6 && quarters.size() != 2))
        return false;
    QStringList forms;
    QList<int> vipula;
    int broken = 0;
    int firstBroken = 0;
    for (int i = 0; i < quarters.size(); ++i) {
        const QString& w = quarters[i].weights;
        bool fits = true;
        // i is 0-based, so the even values of i are the odd quarters 1, 3 and 5.
        if (i % 2 == 0) {
            const QString form = slokaOddForm(w);
            fits = !form.isEmpty();
            if (fits && form != QStringLiteral("pathyā")) {
                forms.append(QStringLiteral("quarter %1 %2").arg(i + 1).arg(form));
                vipula.append(i + 1);
            }
        } else {
            fits = slokaEvenFits(w);
        }
        if (!fits) {
            ++broken;
            if (!firstBroken)
                firstBroken = i + 1;
        }
    }
    if (broken == 0) {
        result.fit = MetreResult::Fit::Identified;
        result.name = QStringLiteral("anuṣṭubh (śloka)");
        result.devanagari = QStringLiteral("अनुष्टुभ् (श्लोकः)");
        result.detail = forms.isEmpty() ? QStringLiteral("pathyā") : forms.join(QStringLiteral(", "));
        result.quarters = quarters;
        return true;
    }
    // Each broken quarter scores 2, so one broken quarter lands exactly on the near-miss limit in
    // identify, and two or more fall to a plain failure. The strict comparison keeps an earlier
    // candidate of equal score.
    if (broken * 2 < best.mismatches) { // one broken quarter of a śloka is a near miss
        best.name = QStringLiteral("anuṣṭubh (śloka)");
        best.devanagari = QStringLiteral("अनुष्टुभ् (श्लोकः)");
        best.quarters = quarters;
        best.mismatches = broken * 2;
        best.quarter = firstBroken;
        // The śloka test looks only at syllables 5 to 7, so the break is always reported at
        // syllable 5.
        best.syllable = 5;
    }
    return false;
}

void measure(const MetreDefinition& d, const QList<Quarter>& quarters, Candidate& c, QStringList* memberNames = nullptr)
{
    // Reset here because the caller's Candidate may hold an earlier measurement.
    c.mismatches = 0;
    c.quarter = 0;
    c.syllable = 0;
    for (int i = 0; i < quarters.size(); ++i) {
        int count = 0;
        int at = -1;
        // For an upajāti each quarter is compared with every member's odd pattern. The member with
        // the fewest mismatches counts for that quarter, and the first one listed wins a tie.
        if (d.kind == MetreDefinition::Kind::Mixed) {
            int bestCount = std::numeric_limits<int>::max();
            QString bestName;
            for (const QString& member : d.members) {
                const MetreDefinition* m = MetreCatalogue::find(member);
                int n = 0;
                const int position = firstBreak(quarters[i].weights, m->odd, &n);
                if (n < bestCount) {
                    bestCount = n;
                    at = position;
                    bestName = member;
                }
            }
            count = bestCount;
            if (memberNames)
                memberNames->append(bestName);
        } else {
            at = firstBreak(quarters[i].weights, i % 2 == 0 ? d.odd : d.even, &count);
        }
        // Only the first breaking quarter is recorded; a length mismatch gives position 0,
        // reported as syllable 1.
        if (count > 0 && c.quarter == 0) {
            c.quarter = i + 1;
            c.syllable = at + 1;
        }
        c.mismatches += count;
    }
}

bool trySyllabic(const QList<ScannedLine>& lines, MetreResult& result, Candidate& best)
{
    // The total is counted over all lines, so metres of the wrong size are skipped before any cut.
    int total = 0;
    for (const ScannedLine& line : lines)
        total += int(line.syllables.size());
    for (const MetreDefinition& d : MetreCatalogue::all()) {
        const MetreDefinition* shape = &d;
        // A mixture takes its quarter lengths from its first member; in the catalogue both members
        // of each upajāti have quarters of the same length.
        if (d.kind == MetreDefinition::Kind::Mixed)
            shape = MetreCatalogue::find(d.members.first());
        // Example: puṣpitāgrā has quarters of 12 and 13, so only a verse of 2 × (12 + 13) = 50
        // syllables is cut for it.
        if (2 * (shape->odd.size() + shape->even.size()) != total)
            continue; // four quarters of these lengths cannot make this verse
        QList<Quarter> quarters;
        if (!cut(lines, int(shape->odd.size()), int(shape->even.size()), 4, quarters))
            continue;
        Candidate c;
        QStringList members;
        measure(d, quarters, c, &members);
        if (c.mismatches == 0) {
            if (d.kind == MetreDefinition::Kind::Mixed && QSet<QString>(members.begin(), members.end()).size() < 2)
                continue; // all quarters of one member: that metre itself, found before
            result.fit = MetreResult::Fit::Identified;
            result.name = d.name;
            result.devanagari = d.devanagari;
            result.quarters = quarters;
            if (d.kind == MetreDefinition::Kind::Mixed) {
                QStringList parts;
                // The detail lists members in catalogue order, e.g. "quarters 1 and 3 indravajrā,
                // quarters 2 and 4 upendravajrā".
                for (const QString& member : d.members) {
                    QList<int> numbers;
                    for (int i = 0; i < members.size(); ++i)
                        if (members[i] == member)
                            numbers.append(i + 1);
                    if (!numbers.isEmpty())
                        parts.append(QStringLiteral("%1 %2 %3")
                                         .arg(numbers.size() == 1 ? QStringLiteral("quarter") : QStringLiteral("quarters"),
                                             ordinalList(numbers), member));
                }
                result.detail = parts.join(QStringLiteral(", "));
            } else {
                result.detail = d.gana;
            }
            return true;
        }
        // The strict < keeps the earliest of equal candidates, including a śloka miss recorded
        // before this loop.
        if (c.mismatches < best.mismatches) {
            c.name = d.name;
            c.devanagari = d.devanagari;
            c.quarters = quarters;
            best = c;
        }
    }
    return false;
}

// Moras of a half-verse of a mātrā metre cut into feet of four: where each foot ends must be where a
// syllable ends. `sixthSingle`: the sixth foot is one light syllable (the āryā's second half).
bool matraHalfFits(const QString& weights, bool sixthSingle, int* breakAt)
{
    // The last syllable counts heavy. Feet 1-5 of four moras, foot 6, foot 7 of four, then the last heavy.
    int at = 0;
    // foot takes syllables from `at` until it holds the wanted moras, heavy 2 and light 1, and
    // never touches the last syllable. A heavy that overruns the foot leaves the total wrong and
    // fails it: "LLG" makes four, but "LGG" makes five.
    auto foot = [&](int moras, int index) -> bool {
        const int start = at;
        int total = 0;
        while (total < moras && at < weights.size() - 1) {
            total += weights[at] == u'G' ? 2 : 1;
            ++at;
        }
        if (total != moras) {
            *breakAt = start;
            return false;
        }
        const QString f = weights.mid(start, at - start);
        // index counts feet from 1, so this bars ⏑ – ⏑ from feet 1, 3, 5 and 7.
        if (index % 2 == 1 && f == QStringLiteral("LGL")) { // odd feet are never ⏑ – ⏑
            *breakAt = start;
            return false;
        }
        // A sixth foot of four moras must be ⏑ – ⏑ or four lights.
        if (index == 6 && !sixthSingle && f != QStringLiteral("LGL") && f != QStringLiteral("LLLL")) {
            *breakAt = start;
            return false;
        }
        return true;
    };
    for (int i = 1; i <= 5; ++i)
        if (!foot(4, i))
            return false;
    // Mora totals: five feet of four, a sixth of four, a seventh of four and the final heavy give
    // 30. A single light sixth foot gives 20 + 1 + 4 + 2 = 27.
    if (!foot(sixthSingle ? 1 : 4, 6))
        return false;
    if (!foot(4, 7))
        return false;
    if (at != weights.size() - 1) { // exactly one syllable, the free last one, remains
        *breakAt = at;
        return false;
    }
    return true;
}

bool tryMatra(const QList<ScannedLine>& lines, MetreResult& result)
{
    QStringList halves;
    // Two lines are taken as the two halves, and four lines are joined in pairs; any other count
    // is not tested as a mātrā verse.
    if (lines.size() == 2) {
        halves = { lines[0].weights(), lines[1].weights() };
    } else if (lines.size() == 4) {
        halves = { lines[0].weights() + lines[1].weights(), lines[2].weights() + lines[3].weights() };
    } else {
        return false;
    }
    struct Kind {
        const char* name;
        const char* devanagari;
        bool firstSingle;
        bool secondSingle;
    };
    static const Kind kinds[] = {
        { "āryā", "आर्या", false, true },
        { "gīti", "गीतिः", false, false },
        { "upagīti", "उपगीतिः", true, true },
        { "udgīti", "उद्गीतिः", true, false },
    };
    // Tried in this order, and the first fit wins; the flags tell which halves have the
    // single-light sixth foot.
    for (const Kind& k : kinds) {
        int at = 0;
        if (matraHalfFits(halves[0], k.firstSingle, &at) && matraHalfFits(halves[1], k.secondSingle, &at)) {
            result.fit = MetreResult::Fit::Identified;
            result.name = QString::fromUtf8(k.name);
            result.devanagari = QString::fromUtf8(k.devanagari);
            result.detail = QStringLiteral("mātrā metre: %1 + %2 moras")
                                .arg(k.firstSingle ? 27 : 30)
                                .arg(k.secondSingle ? 27 : 30);
            // Each whole line becomes one entry in quarters, since these verses are measured by
            // halves.
            for (int l = 0; l < lines.size(); ++l)
                result.quarters.append(Quarter { l, 0, int(lines[l].syllables.size()), lines[l].weights() });
            return true;
        }
    }
    return false;
}

// The triṣṭubh and jagatī of the epics: quarters of eleven or twelve ending – ⏑ – ⏓ or – ⏑ – ⏑ ⏓.
bool tryCadence(const QList<ScannedLine>& lines, MetreResult& result)
{
    struct Family {
        int length;
        const char* cadence;
        const char* name;
        const char* devanagari;
    };
    static const Family families[] = {
        { 11, "GLG", "triṣṭubh", "त्रिष्टुभ्" },
        { 12, "GLGL", "jagatī", "जगती" },
    };
    for (const Family& f : families) {
        QList<Quarter> quarters;
        if (!cut(lines, f.length, f.length, 4, quarters))
            continue;
        const QString cadence = QString::fromUtf8(f.cadence);
        bool fits = true;
        for (const Quarter& q : quarters)
            fits = fits && q.weights.mid(f.length - 1 - cadence.size(), cadence.size()) == cadence;
        if (fits) {
            result.fit = MetreResult::Fit::Identified;
            result.name = QString::fromUtf8(f.name);
            result.devanagari = QString::fromUtf8(f.devanagari);
            result.detail = QStringLiteral("irregular quarters with the %1 cadence").arg(QString::fromUtf8(f.name));
            result.quarters = quarters;
            return true;
        }
    }
    return false;
}

} // namespace

QString MetreResult::summaryWith(const QString& metreName) const
{
    switch (fit) {
    case Fit::Identified:
        return detail.isEmpty() ? metreName : metreName + QStringLiteral(", ") + detail;
    case Fit::NearMiss:
        return QStringLiteral("near miss of %1: quarter %2, syllable %3").arg(metreName).arg(breakingQuarter).arg(breakingSyllable);
    case Fit::None:
        break;
    }
    // Reached only for Fit::None.
    if (lines.isEmpty())
        return QStringLiteral("no syllables to scan");
    // A None result that has a breaking quarter is a distant miss from identify, and its metre is
    // named in the message.
    if (!metreName.isEmpty() && breakingQuarter > 0)
        return QStringLiteral("fits no known metre: quarter %1 breaks the pattern of %2").arg(breakingQuarter).arg(metreName);
    QStringList counts;
    for (const ScannedLine& line : lines)
        counts.append(QString::number(line.syllables.size()));
    return QStringLiteral("fits no known metre: lines of %1 syllables").arg(counts.join(QStringLiteral(", ")));
}

QString MetreResult::summary() const { return summaryWith(name); }

MetreResult MetreIdentifier::identify(const QString& verse) { return identify(Scansion::scan(verse)); }

MetreResult MetreIdentifier::identify(const QList<ScannedLine>& lines)
{
    MetreResult result;
    result.lines = lines;
    if (lines.isEmpty())
        return result;
    Candidate best;
    // Order matters: a verse that fits two tests is named by the first. Only the śloka and
    // catalogue tests fill best.
    if (trySloka(lines, result, best) || trySyllabic(lines, result, best) || tryMatra(lines, result)
        || tryCadence(lines, result))
        return result;
    if (best.mismatches != std::numeric_limits<int>::max()) {
        result.name = best.name;
        result.devanagari = best.devanagari;
        result.quarters = best.quarters;
        result.breakingQuarter = best.quarter;
        result.breakingSyllable = best.syllable;
        // Two mismatches or fewer, such as one broken śloka quarter, make a near miss. A larger
        // count keeps the closest metre's name and breaking place but counts as no fit.
        result.fit = best.mismatches <= 2 ? MetreResult::Fit::NearMiss : MetreResult::Fit::None;
    }
    return result;
}
