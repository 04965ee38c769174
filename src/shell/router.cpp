#include "shell/router.h"

#include <QJSEngine>
#include <QUrl>

Router::Router(QObject* parent)
    : QObject(parent)
{
}

Router& Router::instance()
{
    static Router* router = new Router(nullptr); // lives until the process ends
    return *router;
}

Router* Router::create(QQmlEngine*, QJSEngine*)
{
    Router* router = &instance();
    QJSEngine::setObjectOwnership(router, QJSEngine::CppOwnership);
    return router;
}

void Router::go(const QString& path)
{
    _stack = QStringList { path };
    emit stackChanged();
    emit navigated(QStringLiteral("go"), path);
}

void Router::push(const QString& path)
{
    _stack.append(path);
    emit stackChanged();
    emit navigated(QStringLiteral("push"), path);
}

bool Router::pop()
{
    if (_stack.size() <= 1)
        return false;
    _stack.removeLast();
    emit stackChanged();
    emit navigated(QStringLiteral("pop"), _stack.last());
    return true;
}

void Router::reset()
{
    _stack = QStringList { QStringLiteral("/") };
    emit stackChanged();
}

QVariantMap Router::match(const QString& path)
{
    static const QStringList fixed { QStringLiteral("/"), QStringLiteral("/books"), QStringLiteral("/slokams"),
        QStringLiteral("/analysis"), QStringLiteral("/study") };
    static const QString dictionaryPrefix = QStringLiteral("/dictionary/");

    QVariantMap result { { QStringLiteral("route"), QString() }, { QStringLiteral("word"), QString() } };
    if (fixed.contains(path)) {
        result[QStringLiteral("route")] = path;
    } else if (path.startsWith(dictionaryPrefix)) {
        const QString segment = path.mid(dictionaryPrefix.size());
        // One non-empty segment: an encoded word never holds a raw "/".
        if (!segment.isEmpty() && !segment.contains(QLatin1Char('/'))) {
            result[QStringLiteral("route")] = QStringLiteral("/dictionary/:word");
            result[QStringLiteral("word")] = QUrl::fromPercentEncoding(segment.toUtf8());
        }
    }
    return result;
}

QString Router::dictionaryPath(const QString& word)
{
    // The same set encodeURIComponent leaves alone: A-Z a-z 0-9 - _ . ! ~ * ' ( )
    return QStringLiteral("/dictionary/") + QString::fromLatin1(QUrl::toPercentEncoding(word, "!~*'()"));
}
