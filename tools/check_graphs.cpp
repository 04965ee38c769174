// Checks the sentence graphs of a library with the graph's own code: every verse of every
// analysis.json under the given folder is made into its graph and laid out, and each fault
// (a relation to a position no word has, to the word itself, a cycle, a label crossed by another
// arc's line, ...) is printed as "<file> <chapter>.<verse>: <fault>". Exit status 0 when there is
// none, 1 when there are faults, 2 when a file cannot be read.
#include "content/json_value.h"
#include "graph/graph_check.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the labels are measured in the graph's fonts
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("Usage: check_graphs LIBRARY-FOLDER\n", stderr);
        return 2;
    }
    const QString root = args[1];
    QStringList files;
    QDirIterator found(root, { QStringLiteral("analysis.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    files.sort();
    int faults = 0;
    int verses = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(path));
            return 2;
        }
        JsonValue document;
        try {
            document = JsonValue::parse(file.readAll(), path);
        } catch (...) {
            std::fprintf(stderr, "%s: is not valid JSON\n", qPrintable(path));
            return 2;
        }
        QMap<QString, AnalysisList> byVerse;
        for (const JsonValue& word : document.elements())
            byVerse[word.value(QStringLiteral("chaptno")).textForm() + u'.'
                + word.value(QStringLiteral("slokano")).textForm()]
                << word;
        const QString relative = QDir(root).relativeFilePath(path);
        for (auto it = byVerse.cbegin(); it != byVerse.cend(); ++it) {
            ++verses;
            for (const QString& fault : GraphCheck::faults(it.value())) {
                std::printf("%s %s: %s\n", qPrintable(relative), qPrintable(it.key()), qPrintable(fault));
                ++faults;
            }
        }
    }
    std::printf("%d verses' graphs checked, %d faults\n", verses, faults);
    return faults > 0 ? 1 : 0;
}
