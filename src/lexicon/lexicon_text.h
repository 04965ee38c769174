#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Text helpers the dictionary readers share.
namespace LexiconText {

// The bytes as UTF-8; false when they are not valid UTF-8 (a byte order mark at the start is dropped).
inline bool strictUtf8(QByteArrayView bytes, QString& out)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder.decode(bytes);
    return !decoder.hasError();
}

// Plain text in the stored form of a meaning: "&", "<" and ">" escaped; line breaks kept.
inline QString escapePlain(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace LexiconText
