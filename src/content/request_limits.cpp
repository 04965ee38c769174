#include "request_limits.h"

QString RequestLimits::durationText(int ms)
{
    if (ms % 60000 == 0 && ms >= 120000)
        return QStringLiteral("%1 min").arg(ms / 60000);
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

QString RequestLimits::sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    for (const auto& [unit, name] : { std::pair { kib * kib * kib, "GiB" }, { kib * kib, "MiB" }, { kib, "KiB" } })
        if (bytes >= unit && bytes % unit == 0)
            return QStringLiteral("%1 %2").arg(bytes / unit).arg(QLatin1String(name));
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString RequestLimits::idleMessage(int idleMs, const QString& address)
{
    return QStringLiteral("No data arrived for %1: %2").arg(durationText(idleMs), address);
}

QString RequestLimits::deadlineMessage(int deadlineMs, const QString& address)
{
    return QStringLiteral("Request took longer than %1 in all: %2").arg(durationText(deadlineMs), address);
}

QString RequestLimits::tooLargeMessage(qint64 maxBodyBytes, const QString& address)
{
    return QStringLiteral("The answer from %1 is larger than the %2 limit").arg(address, sizeText(maxBodyBytes));
}

QString RequestLimits::outOfMemoryMessage(const QString& address)
{
    return QStringLiteral("Not enough memory to read the answer from %1").arg(address);
}
