// Reading a cookie from long cookie strings made only of separators: the time should grow in
// proportion to the length. Prints one line per size.
#include "state/cookie_manager.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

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
    return 0;
}
