#include "large_buffer.h"

#include <cstdint>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
constexpr qint64 hugePage = 2 * 1024 * 1024;
}

void LargeBuffer::adviseHugePages(const void* start, qint64 bytes)
{
#ifdef Q_OS_LINUX
    if (!start || bytes < 4 * hugePage)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + hugePage - 1) & ~std::uintptr_t(hugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(bytes)) & ~std::uintptr_t(hugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(start);
    Q_UNUSED(bytes);
#endif
}

void LargeBuffer::reserve(QByteArray& buffer, qint64 bytes)
{
    if (bytes <= buffer.capacity())
        return;
    buffer.reserve(bytes);
    adviseHugePages(buffer.constData(), buffer.capacity());
}
