#pragma once

#include <QByteArray>
#include <QString>

// Small files the reader keeps for itself (preferences, the window's place, a download's
// validators), read only when they are regular files: a FIFO, a device or a folder put in their
// place is refused at once, never waited on.
namespace RegularFile {

enum class Kind { Missing, Regular, Other };

// What is at `path` (links followed), told without opening it.
Kind kindOf(const QString& path);

struct Read {
    enum Status { Ok, Missing, NotRegular, TooLarge, Failed } status = Missing;
    QByteArray bytes; // Ok: the whole file
    QString reason; // Failed: the system's reason
};

// The whole file when it is a regular file of at most maxBytes. Opened without blocking and
// checked on the open descriptor, so nothing put in its place between a check and the read can
// make it wait.
Read read(const QString& path, qint64 maxBytes);

}
