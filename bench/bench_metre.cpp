// Scans and identifies 10,000 verses (the bundled library's verses and verses built on every metre of
// the catalogue, in turn) and prints the time a verse takes, beside the floor of the same run: one
// pass over each verse's characters that only normalises it (what any reader of the text pays).
#include "metre/metre_catalogue.h"
#include "metre/metre_identifier.h"
#include "metre/verse_text.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

QString lineOf(const QString& weights)
{
    QString out;
    for (const QChar c : weights)
        out += c == u'G' ? QStringLiteral("का") : QStringLiteral("क");
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList pool;
    QDirIterator it(QStringLiteral(QUILLORAS_SOURCE_DIR "/samples/site/books/data/books"), { QStringLiteral("slokas.json") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array())
            pool.append(v.toObject().value(QStringLiteral("spart")).toString());
    }
    for (const MetreDefinition& d : MetreCatalogue::all())
        if (d.kind != MetreDefinition::Kind::Mixed)
            pool.append(lineOf(d.odd) + lineOf(d.even) + QStringLiteral("#") + lineOf(d.odd) + lineOf(d.even));
    const int count = 10000;
    QStringList verses;
    for (int i = 0; i < count; ++i)
        verses.append(pool[i % pool.size()]);

    int identified = 0;
    qint64 floorChars = 0;
    QElapsedTimer timer;
    // Warm up once (first-use costs are not a verse's).
    MetreIdentifier::identify(verses.first());
    timer.start();
    for (const QString& verse : verses)
        floorChars += VerseText::toDevanagari(verse).size();
    const double floorUs = timer.nsecsElapsed() / 1000.0 / count;
    timer.restart();
    for (const QString& verse : verses)
        identified += MetreIdentifier::identify(VerseText::toDevanagari(verse)).identified() ? 1 : 0;
    const double scanUs = timer.nsecsElapsed() / 1000.0 / count;
    std::printf("verses=%d identified=%d characters=%lld\n", count, identified, static_cast<long long>(floorChars));
    std::printf("metre_scan_us=%.2f floor_normalise_us=%.2f\n", scanUs, floorUs);
    return 0;
}
