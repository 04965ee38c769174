/*
 * Parses dotted place numbers such as "1.10" into integer pieces and prints them back canonically,
 * so leading zeros vanish: "1.03" parses to {1, 3} and key() gives "1.3".
 */
#include "anvaya_number.h"

#include <QStringList>

namespace {
// Pieces longer than this are not a word's place; they would also overflow an int.
constexpr qsizetype maxDigits = 9;
} // namespace

std::optional<AnvayaNumber> AnvayaNumber::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    AnvayaNumber number;
    // Each piece must be one to nine ASCII digits; "1..2" or a trailing dot yields an empty piece
    // and fails.
    for (const QStringView piece : QStringView(trimmed).split(u'.')) {
        if (piece.isEmpty() || piece.size() > maxDigits)
            return std::nullopt;
        int value = 0;
        for (const QChar c : piece) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        number._pieces << value;
    }
    return number;
}

QString AnvayaNumber::key() const
{
    QString text;
    for (qsizetype i = 0; i < _pieces.size(); ++i) {
        if (i > 0)
            text += u'.';
        text += QString::number(_pieces[i]);
    }
    return text;
}
