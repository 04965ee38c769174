#include "url_composer.h"

#include <QByteArray>

QString UrlComposer::segment(const QString& level)
{
    QString result;
    result.reserve(level.size());
    for (QChar c : level) {
        switch (c.unicode()) {
        case '%': result += QLatin1String("%25"); break;
        case '/': result += QLatin1String("%2F"); break;
        case '?': result += QLatin1String("%3F"); break;
        case '#': result += QLatin1String("%23"); break;
        default: result += c;
        }
    }
    return result;
}

QString UrlComposer::queryComponent(const QString& text)
{
    // QByteArray::toPercentEncoding keeps A-Z a-z 0-9 - . _ ~ and the bytes listed here.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

QStringList UrlComposer::localLevels(const QString& book, const QString& part, const QString& section)
{
    QStringList levels { book };
    for (const QString& level : { part, section })
        if (!level.isEmpty() && level != QLatin1String("null"))
            levels << level;
    return levels;
}

bool UrlComposer::isDotSegment(const QString& level)
{
    return level == QLatin1String(".") || level == QLatin1String("..");
}

bool UrlComposer::hasDotSegment(const QString& path)
{
    QString decoded = path;
    decoded.replace(QLatin1String("%2E"), QLatin1String("."), Qt::CaseInsensitive);
    const qsizetype end = decoded.indexOf(QLatin1Char('?'));
    const QStringList segments = (end < 0 ? decoded : decoded.left(end)).split(QLatin1Char('/'));
    for (const QString& s : segments)
        if (isDotSegment(s))
            return true;
    return false;
}

bool UrlComposer::isUnsafeFolderName(const QString& level)
{
    return level.isEmpty() || isDotSegment(level) || level.contains(QLatin1Char('/'))
        || level.contains(QLatin1Char('\\')) || level.contains(QChar(0));
}
