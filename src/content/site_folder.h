#pragma once

#include <QByteArray>
#include <QString>

// Reading one file of a folder site, with the folder as a boundary.
namespace SiteFolder {

// Reads `file` (a clean absolute path below `folder`) whole into `buffer`, with the JSON parser's
// padding after the data. Returns false when there is no such file (it then answers like a 404).
// Throws ContentError when:
// - the file, once every symbolic link is followed, lies outside the folder (also followed);
// - it is not a regular file (a FIFO, a device, a folder): refused at once, without waiting on it;
// - it is larger than maxBodyBytes;
// - it cannot be read (the system's reason).
// `address` names the file in messages.
bool read(const QString& folder, const QString& file, const QString& address, qint64 maxBodyBytes, QByteArray& buffer);

QString outsideMessage(const QString& address);
QString notRegularMessage(const QString& address);

}
