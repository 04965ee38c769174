#pragma once

#include <QString>

// The messages of the limits every request has (after "Exception: " in a failure's text form).
namespace RequestLimits {

// "No data arrived for 30 s: <address>"
QString idleMessage(int idleMs, const QString& address);
// "Request took longer than 2 min in all: <address>"
QString deadlineMessage(int deadlineMs, const QString& address);
// "The answer from <address> is larger than the 512 MiB limit"
QString tooLargeMessage(qint64 maxBodyBytes, const QString& address);
// "Not enough memory to read the answer from <address>"
QString outOfMemoryMessage(const QString& address);

// "300 ms", "30 s", "2 min"; "512 MiB", "64 KiB", "1000 bytes".
QString durationText(int ms);
QString sizeText(qint64 bytes);

}
