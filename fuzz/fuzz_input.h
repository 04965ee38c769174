#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The fuzzed bytes as text: UTF-8 when the first byte is even, otherwise the remaining bytes as
// raw UTF-16 code units (which reaches unpaired surrogates and any code unit).
inline QString fuzzText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return QString();
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    return QString(reinterpret_cast<const QChar*>(data + 1), qsizetype((size - 1) / 2));
}
