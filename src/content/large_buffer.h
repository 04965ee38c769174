#pragma once

#include <QByteArray>

// Room for a large body. Memory the process has not touched before costs a fault for every 4 KiB
// page at its first write (72 MB: 18,000 faults, about 100 ms here); the room of a large buffer is
// asked for in huge pages where the system offers them on request, so that a body lands in a few
// dozen of them.
namespace LargeBuffer {

// Asks for the whole huge pages inside the `bytes` from `start` (of one allocation not yet written)
// to be given as huge pages; a small range, or a system that refuses, keeps the small pages.
void adviseHugePages(const void* start, qint64 bytes);

// Reserves room for `bytes` in `buffer` (keeping what it holds), as QByteArray::reserve does.
// Throws std::bad_alloc as QByteArray::reserve does.
void reserve(QByteArray& buffer, qint64 bytes);

}
