// Times one step of the colour-strength slider on a 40-word verse: the table rebuilds its rows,
// re-measures every column and redraws every cell (data() for every cell and role).
#include "content/json_value.h"
#include "state/cookie_store.h"
#include "state/ui_state_provider.h"
#include "table/sa_data_source.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
AnalysisList verse(int words, int salt = 0)
{
    const QStringList poems { "धर्मक्षेत्रे", "कुरुक्षेत्रे", "समवेताः", "युयुत्सवः", "मामकाः", "पाण्डवाः", "च", "एव", "किम्", "अकुर्वत",
        "सञ्जय" };
    const QStringList colors { "#FFE0B2", "#C8E6C9", "#BBDEFB", "#F8BBD0", "#D1C4E9", "#FFF9C4" };
    AnalysisList list;
    for (int i = 0; i < words; ++i) {
        // A salt makes every text of the verse new to the measuring cache.
        const QString poem = poems[i % poems.size()];
        const QString suffix = salt ? QString::number(salt) : QString();
        const auto text = [&suffix](const QString& value) { return JsonValue::fromString(value + suffix); };
        list << JsonValue::fromObject({
            { "word", text(poem) },
            { "bgcolor", text(colors[i % colors.size()]) },
            { "anvaya_no", text(QString("%1.%2").arg(i / 10 + 1).arg(i % 10 + 1)) },
            { "poem", text(poem) },
            { "sandhied_word", text(poem + "-" + poems[(i + 3) % poems.size()]) },
            { "morph_analysis", text("क्षेत्र{नपुं}{7;एक}\nक्षेत्र{नपुं}{1;द्वि}") },
            { "morph_in_context", text(poem + "{नपुं}{7;एक}") },
            { "kaaraka_sambandha", text(QString("अधिकरणम्,%1.%2").arg(i % 4 + 1).arg(i % 7 + 1)) },
            { "possible_relations", text("कर्ता,1.3;कर्म,2.4;करणम्,3.1") },
            { "samAsa", text(i % 3 ? "-" : "धर्मस्य क्षेत्रम्, षष्ठी-तत्पुरुषः") },
            { "prayoga", text(i % 5 ? "-" : "कर्तरि") },
            { "sarvanAma", text("-") },
            { "name_classification", text(i % 2 ? "-" : "व्यक्तिवाचक") },
            { "hindi_meaning", text("धर्मभूमि रूपी कुरुक्षेत्र में (एकत्रित)") },
            { "english_meaning", text("in the field of dharma, the field of the Kurus, assembled and eager to fight") },
        });
    }
    return list;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    CookieStore::instance().useStorageForTests(QString()); // the state holder keeps no preference of ours

    UIStateProvider state;
    const AnalysisList words = verse(40);
    const QList<int> roles = SADataSource(AnalysisList(), {}, nullptr).roleNames().keys();

    SADataSource source;
    source.setUiState(&state);
    std::vector<double> steps;
    std::vector<double> rebuilds;
    QElapsedTimer clock;
    qint64 checksum = 0;

    // The first step measures every text afresh; later steps find the measures cached.
    clock.start();
    source.rebuild(words, state.visibleColumns());
    const double cold = clock.nsecsElapsed() / 1e6;

    const int runs = 300;
    for (int run = 0; run < runs; ++run) {
        state.setTableColorOpacity((run % 101) / 100.0);
        clock.restart();
        source.rebuild(words, state.visibleColumns());
        const double rebuilt = clock.nsecsElapsed() / 1e6;
        for (int row = 0; row < source.rowCount(); ++row)
            for (int column = 0; column < source.columnCount(); ++column) {
                const QModelIndex index = source.index(row, column);
                for (const int role : roles)
                    checksum += source.data(index, role).isValid();
            }
        for (int column = 0; column < source.columnCount(); ++column)
            checksum += qint64(source.columnWidth(column)) + source.headerData(column, Qt::Horizontal).isValid();
        steps.push_back(clock.nsecsElapsed() / 1e6);
        rebuilds.push_back(rebuilt);
    }

    // New verses: every text is measured afresh (the font is already loaded).
    std::vector<double> fresh;
    for (int salt = 1; salt <= 30; ++salt) {
        const AnalysisList other = verse(40, salt);
        clock.restart();
        source.rebuild(other, state.visibleColumns());
        fresh.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::printf("verse: %d words x %lld attributes, %d columns, %d roles\n", int(words.size()),
        static_cast<long long>(state.visibleColumns().size()), source.columnCount(), int(roles.size()));
    std::printf("first rebuild (texts measured afresh): %.3f ms\n", cold);
    std::printf("opacity step (rebuild + measure + every cell, every role), median of %d: %.3f ms (target < 8 ms)\n",
        runs, median(steps));
    std::printf("  of which rebuild + measure, median: %.3f ms\n", median(rebuilds));
    std::printf("new verse rebuild + measure (texts not yet measured), median of 30: %.3f ms\n", median(fresh));
    std::printf("  slowest step: %.3f ms\n", *std::max_element(steps.begin(), steps.end()));
    std::printf("(checksum %lld)\n", static_cast<long long>(checksum));
    return 0;
}
