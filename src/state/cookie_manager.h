#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The stored preferences of the reader, kept as cookies in the CookieStore:
// "COLUMN_VISIBILITY" (a JSON object of attribute key -> visible flag, in display order) and
// "TABLE_OPACITY" (the decimal text of a double), "SCRIPT" (a script scheme key), "TEXT_SCALE" (a decimal) and
// "THEME" ("system", "light" or "dark"). Stateless: every operation is static.
class CookieManager {
public:
    using ColumnVisibility = std::vector<std::pair<QString, bool>>;

    static inline const QString columnVisibilityName = QStringLiteral("COLUMN_VISIBILITY");
    static inline const QString tableOpacityName = QStringLiteral("TABLE_OPACITY");
    static inline const QString scriptName = QStringLiteral("SCRIPT");
    static inline const QString textScaleName = QStringLiteral("TEXT_SCALE");
    static inline const QString themeName = QStringLiteral("THEME");

    // The value of the first part of the store's cookie string that, trimmed, begins with
    // name + "="; absent when none does. Names match with case.
    static std::optional<QString> readCookie(const QString& name);
    // The same over a given cookie string.
    static std::optional<QString> readCookie(const QString& name, const QString& cookieString);

    // The most keys a stored map may hold: a table has thirteen attribute rows, so a map with more
    // than this many is of the wrong form.
    static constexpr int maxStoredColumns = 64;

    // The stored map in its member order; empty when nothing is stored or the stored value is not
    // a JSON object whose members are all booleans, or holds more than maxStoredColumns keys.
    static ColumnVisibility readColumnVisibility();
    // The stored opacity; 0.5 when nothing is stored or the stored text is not a number from 0 to 1.
    static double getTableOpacity();

    static void setTableOpacity(double value);
    // The stored script scheme key; "devanagari" when nothing is stored or the key is unknown.
    static QString getScript();
    // Stores SCRIPT with the same expiry form as TABLE_OPACITY.
    static void setScript(const QString& key);
    // The stored text size factor; 1.0 when nothing is stored or the text is not a number from
    // minTextScale to maxTextScale.
    static double getTextScale();
    static void setTextScale(double value);
    // The stored theme: "system", "light" or "dark"; "system" when nothing is stored or the
    // stored text is none of them (any case of one of them is that one).
    static QString getTheme();
    static void setTheme(const QString& theme);
    static bool isTheme(const QString& text); // exactly "system", "light" or "dark"
    static constexpr double minTextScale = 0.8;
    static constexpr double maxTextScale = 2.0;
    // Assigns the TABLE_OPACITY definition with the given value text, expiring 365 days from now.
    static void saveCookie(const QString& valueText);
    static void saveCookie(const QString& valueText, const QDateTime& now);
    // Stores COLUMN_VISIBILITY: all keys of the map in order, with the same expiry form. The JSON
    // text is stored with "%" and ";" percent-encoded, so that a ";" in a key does not end the
    // cookie; readColumnVisibility decodes it.
    static void saveColumnVisibility(const ColumnVisibility& columns);
    static void saveColumnVisibility(const ColumnVisibility& columns, const QDateTime& now);

    // Every preference the store holds is stored again as it is, expiring 365 days from `now`: run at
    // each start, so a preference kept but not changed for a year is not dropped.
    static void renewStored(const QDateTime& now);

    // "TABLE_OPACITY=0.8; expires=Wed, 31 May 2028 12:00:00 GMT; path=/" for now = 1 June 2027 noon UTC.
    static QString cookieDefinition(const QString& name, const QString& valueText, const QDateTime& now);
    // "%" -> "%25", ";" -> "%3B"; and back ("%25" and "%3B" in either case; nothing else changes).
    static QString encodeValue(const QString& text);
    static QString decodeValue(const QString& text);
    // The shortest decimal text that reads back as the same double; whole numbers get ".0".
    static QString opacityText(double value);
    // now + 365 days of 24 hours, in UTC, as "EEE, dd MMM yyyy HH:mm:ss" in English (US).
    static QString expiryText(const QDateTime& now);
};
