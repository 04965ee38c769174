// Reading the stored preferences:
//   1. readCookie over long cookie strings made only of separators: the time should grow in
//      proportion to the length (one line per size);
//   2. loading a store file of 25,000 to 200,000 entries (distinct names, one repeated name every
//      tenth entry): the time should grow in proportion to the entries (one line per size).
// Last line: cookie_store_100k_load_ms=<median of 5 loads of the 100,000-entry file>
#include "state/cookie_manager.h"
#include "state/cookie_store.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray storeFile(int entries)
{
    QByteArray out = "[";
    for (int i = 0; i < entries; ++i) {
        // Every tenth entry repeats an earlier name: a later entry replaces the earlier one.
        const QByteArray name = (i % 10 == 9) ? "NAME_" + QByteArray::number(i - 5) : "NAME_" + QByteArray::number(i);
        out += (i ? ",\n" : "\n") + QByteArray(R"({"name":")") + name + R"(","value":"v)" + QByteArray::number(i)
            + R"(","expires":"2999-01-01T00:00:00Z"})";
    }
    out += R"(,{"name":"TABLE_OPACITY","value":"0.7","expires":null}])";
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    for (int megabytes : { 1, 2, 4, 8 }) {
        const QString cookieString = QString(qsizetype(megabytes) << 20, u';') + QStringLiteral("TABLE_OPACITY=0.7");
        QElapsedTimer timer;
        timer.start();
        const int rounds = 5;
        QString found;
        for (int i = 0; i < rounds; ++i)
            found = CookieManager::readCookie(QStringLiteral("TABLE_OPACITY"), cookieString).value_or(QString());
        const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
        std::printf("readCookie over %d MB of ';': %.2f ms per read (%.2f ms per MB), value %s\n", megabytes, ms,
            ms / megabytes, qPrintable(found));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cookies.txt"));
    double load100k = 0;
    for (int entries : { 25000, 50000, 100000, 200000 }) {
        const QByteArray bytes = storeFile(entries);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        std::vector<double> times;
        double opacity = 0;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            CookieStore::instance().useStorageForTests(path); // reads the file, as at start-up
            opacity = CookieManager::getTableOpacity(); // and the first read of a preference
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        if (entries == 100000)
            load100k = median;
        std::printf("store file of %d entries (%.1f MB): load + first read, median of 5: %.1f ms (%.2f us per "
                    "entry), opacity %.1f\n",
            entries, double(bytes.size()) / (1 << 20), median, median * 1000 / entries, opacity);
    }
    CookieStore::instance().useStorageForTests(QString());
    std::printf("cookie_store_100k_load_ms=%.1f\n", load100k);
    return 0;
}
