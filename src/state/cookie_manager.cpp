#include "cookie_manager.h"

#include "script/script_scheme.h"

#include <QHash>

#include "content/json_value.h"
#include "cookie_store.h"
#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <cmath>

std::optional<QString> CookieManager::readCookie(const QString& name)
{
    return readCookie(name, CookieStore::instance().cookieString());
}

std::optional<QString> CookieManager::readCookie(const QString& name, const QString& cookieString)
{
    if (cookieString.isEmpty())
        return std::nullopt;
    const QString prefix = name + u'=';
    const QChar* data = cookieString.constData();
    const qsizetype size = cookieString.size();
    qsizetype start = 0;
    while (start <= size) {
        qsizetype end = start;
        while (end < size && data[end] != u';')
            ++end;
        // Only a part at least as long as the prefix can match; most parts are checked in O(1).
        if (end - start >= prefix.size()) {
            const QStringView part = QStringView(data + start, end - start).trimmed();
            if (part.startsWith(prefix))
                return part.sliced(prefix.size()).toString();
        }
        start = end + 1;
    }
    return std::nullopt;
}

CookieManager::ColumnVisibility CookieManager::readColumnVisibility()
{
    const std::optional<QString> stored = readCookie(columnVisibilityName);
    if (!stored)
        return {};
    try {
        const JsonValue json = JsonValue::parse(decodeValue(*stored).toUtf8());
        if (!json.isObject() || json.members().size() > size_t(maxStoredColumns))
            return {};
        ColumnVisibility result;
        QHash<QString, qsizetype> positions;
        for (const auto& member : json.members()) {
            const JsonValue& value = member.second;
            if (!value.isBool())
                return {};
            const auto same = positions.constFind(member.first);
            if (same != positions.constEnd()) {
                result[*same].second = value.toBool(); // a repeated key keeps its first place and its last flag
            } else {
                positions.insert(member.first, qsizetype(result.size()));
                result.emplace_back(member.first, value.toBool());
            }
        }
        return result;
    } catch (...) {
        return {};
    }
}

double CookieManager::getTableOpacity()
{
    const std::optional<QString> stored = readCookie(tableOpacityName);
    if (!stored)
        return 0.5;
    bool ok = false;
    const double value = QLocale::c().toDouble(stored->trimmed(), &ok);
    if (!ok || std::isnan(value) || value < 0.0 || value > 1.0)
        return 0.5;
    return value;
}

void CookieManager::setTableOpacity(double value) { saveCookie(opacityText(value)); }

QString CookieManager::getScript()
{
    const std::optional<QString> stored = readCookie(scriptName);
    const ScriptScheme* scheme = stored ? ScriptScheme::find(*stored) : nullptr;
    return scheme ? scheme->key : ScriptScheme::defaultKey();
}

double CookieManager::getTextScale()
{
    const std::optional<QString> stored = readCookie(textScaleName);
    if (!stored)
        return 1.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(stored->trimmed(), &ok);
    if (!ok || std::isnan(value) || value < minTextScale || value > maxTextScale)
        return 1.0;
    return value;
}

void CookieManager::setTextScale(double value)
{
    CookieStore::instance().assign(
        cookieDefinition(textScaleName, opacityText(value), QDateTime::currentDateTimeUtc()));
}

QString CookieManager::getTheme()
{
    const std::optional<QString> stored = readCookie(themeName);
    const QString theme = stored ? stored->trimmed().toLower() : QString();
    return isTheme(theme) ? theme : QStringLiteral("system");
}

void CookieManager::setTheme(const QString& theme)
{
    CookieStore::instance().assign(cookieDefinition(themeName, encodeValue(theme), QDateTime::currentDateTimeUtc()));
}

bool CookieManager::isTheme(const QString& text)
{
    return text == u"system" || text == u"light" || text == u"dark";
}

void CookieManager::setScript(const QString& key)
{
    CookieStore::instance().assign(cookieDefinition(scriptName, encodeValue(key), QDateTime::currentDateTimeUtc()));
}

void CookieManager::saveCookie(const QString& valueText) { saveCookie(valueText, QDateTime::currentDateTimeUtc()); }

void CookieManager::saveCookie(const QString& valueText, const QDateTime& now)
{
    CookieStore::instance().assign(cookieDefinition(tableOpacityName, valueText, now));
}

void CookieManager::saveColumnVisibility(const ColumnVisibility& columns)
{
    saveColumnVisibility(columns, QDateTime::currentDateTimeUtc());
}

void CookieManager::saveColumnVisibility(const ColumnVisibility& columns, const QDateTime& now)
{
    std::vector<JsonValue::Member> members;
    members.reserve(columns.size());
    for (const auto& [key, visible] : columns)
        members.emplace_back(key, JsonValue::fromBool(visible));
    const QString json = JsonValue::fromObject(std::move(members)).toJsonText();
    CookieStore::instance().assign(cookieDefinition(columnVisibilityName, encodeValue(json), now));
}

void CookieManager::renewStored(const QDateTime& now)
{
    for (const QString& name : { columnVisibilityName, tableOpacityName, scriptName, textScaleName, themeName }) {
        if (const std::optional<QString> stored = readCookie(name))
            CookieStore::instance().assign(cookieDefinition(name, *stored, now));
    }
}

QString CookieManager::encodeValue(const QString& text)
{
    QString encoded = text;
    encoded.replace(u'%', QStringLiteral("%25"));
    encoded.replace(u';', QStringLiteral("%3B"));
    return encoded;
}

QString CookieManager::decodeValue(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            const QStringView code = QStringView(text).sliced(i + 1, 2);
            if (code == u"25") {
                decoded += u'%';
                i += 2;
                continue;
            }
            if (code.compare(u"3B", Qt::CaseInsensitive) == 0) {
                decoded += u';';
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

QString CookieManager::cookieDefinition(const QString& name, const QString& valueText, const QDateTime& now)
{
    return name + u'=' + valueText + QStringLiteral("; expires=") + expiryText(now) + QStringLiteral(" GMT")
        + QStringLiteral("; path=/");
}

QString CookieManager::opacityText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double magnitude = std::fabs(value);
    QString text;
    if (magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    } else {
        // Exponent form for very small and very large values, without a padded exponent ("1e-7").
        text = QString::number(value, 'g', QLocale::FloatingPointShortest);
        const qsizetype e = text.indexOf(u'e');
        if (e >= 0) {
            QString mantissa = text.left(e);
            QString exponent = text.mid(e + 1);
            const bool negative = exponent.startsWith(u'-');
            if (exponent.startsWith(u'+') || negative)
                exponent.remove(0, 1);
            while (exponent.size() > 1 && exponent.startsWith(u'0'))
                exponent.remove(0, 1);
            text = mantissa + u'e' + (negative ? QStringLiteral("-") : QStringLiteral("+")) + exponent;
        }
    }
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString CookieManager::expiryText(const QDateTime& now)
{
    const QDateTime expires = now.toUTC().addSecs(qint64(365) * 24 * 60 * 60);
    static const QLocale englishUs(QLocale::English, QLocale::UnitedStates);
    return englishUs.toString(expires, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}
