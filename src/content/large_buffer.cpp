#include "large_buffer.h"

#include <cstdint>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
constexpr qint64 hugePage = 2 * 1024 * 1024;
}

void LargeBuffer::reserve(QByteArray& buffer, qint64 bytes)
{
    if (bytes <= buffer.capacity())
        return;
    buffer.reserve(bytes);
#ifdef Q_OS_LINUX
    if (bytes < 4 * hugePage)
        return;
    // The whole huge pages inside the buffer's room; a refusal only leaves the small pages.
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.constData());
    const std::uintptr_t first = (start + hugePage - 1) & ~std::uintptr_t(hugePage - 1);
    const std::uintptr_t last = (start + std::uintptr_t(buffer.capacity())) & ~std::uintptr_t(hugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}
