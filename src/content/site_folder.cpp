#include "site_folder.h"

#include "content_error.h"
#include "json_value.h"
#include "request_limits.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}

QString SiteFolder::outsideMessage(const QString& address)
{
    return QStringLiteral("Refused %1: it leads outside the site folder").arg(address);
}

QString SiteFolder::notRegularMessage(const QString& address)
{
    return QStringLiteral("Refused %1: it is not a regular file").arg(address);
}

bool SiteFolder::read(
    const QString& folder, const QString& file, const QString& address, qint64 maxBodyBytes, QByteArray& buffer)
{
    // The boundary is checked on canonical paths: a link inside the folder may point anywhere.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = QFileInfo(file).canonicalFilePath();
    if (realFolder.isEmpty() || realFile.isEmpty())
        return false; // no such file (or a link to nothing)
    if (!realFile.startsWith(realFolder + QLatin1Char('/')))
        throw ContentError::exception(outsideMessage(address));

    // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
    Descriptor file_;
    file_.fd = ::open(QFile::encodeName(realFile).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file_.fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return false;
        throw ContentError::platform(QStringLiteral("Cannot read %1: %2").arg(address, systemReason(error)));
    }
    struct stat info {};
    if (::fstat(file_.fd, &info) != 0)
        throw ContentError::platform(QStringLiteral("Cannot read %1: %2").arg(address, systemReason(errno)));
    if (!S_ISREG(info.st_mode))
        throw ContentError::exception(notRegularMessage(address));
    if (info.st_size > maxBodyBytes)
        throw ContentError::exception(RequestLimits::tooLargeMessage(maxBodyBytes, address));

    // One read into a buffer sized from the file, with room for the parser's padding; a file that
    // grows meanwhile is read on, within the cap.
    buffer.resize(0);
    qint64 size = 0;
    qint64 room = qint64(info.st_size) + 1; // one byte more shows the end without growing
    try {
        for (;;) {
            if (room == 0) {
                room = std::max<qint64>(size / 2, 64 * 1024);
            }
            // Plain pages, not huge ones: the kernel faults a fresh buffer in while read() copies
            // into it, and a huge page made for a fault compacts memory with the process's memory
            // map locked, which held the interface thread's own allocations for up to 17 ms.
            if (size + room + JsonValue::parsePadding > buffer.capacity())
                buffer.reserve(size + room + JsonValue::parsePadding);
            buffer.resize(size + room);
            const ssize_t got = ::read(file_.fd, buffer.data() + size, size_t(room));
            if (got < 0) {
                const int error = errno;
                buffer.resize(size);
                if (error == EINTR)
                    continue;
                buffer.resize(0);
                throw ContentError::platform(QStringLiteral("Cannot read %1: %2").arg(address, systemReason(error)));
            }
            size += got;
            room -= got;
            buffer.resize(size);
            if (got == 0)
                break;
            if (size > maxBodyBytes) {
                buffer.resize(0);
                throw ContentError::exception(RequestLimits::tooLargeMessage(maxBodyBytes, address));
            }
        }
    } catch (const std::bad_alloc&) {
        buffer = QByteArray();
        throw ContentError::exception(QStringLiteral("Not enough memory to read %1").arg(address));
    }
    buffer.resize(size + JsonValue::parsePadding, '\0'); // the parser may read the padding
    buffer.resize(size);
    return true;
}
