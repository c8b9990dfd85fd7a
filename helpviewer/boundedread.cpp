#include "helpviewer/boundedread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helpviewer {
namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString tooLarge(qint64 maxBytes)
{
    return maxBytes % (1024 * 1024) == 0
               ? QStringLiteral("it is larger than %1 MiB").arg(maxBytes / (1024 * 1024))
               : QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
}

}  // namespace

std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 maxBytes, QString* failure,
                                          FileIdentity* identity)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *failure = systemError(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &status) != 0) {
        *failure = systemError(errno);
    } else if (!S_ISREG(status.st_mode)) {
        *failure = QStringLiteral("it is not a regular file");
    } else if (status.st_size > maxBytes) {
        *failure = tooLarge(maxBytes);
    } else {
        if (identity)
            *identity = {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
        // Room for one byte more than the file holds tells a file that grew;
        // it may grow up to one byte past the cap, which tells one too large.
        const qsizetype limit = static_cast<qsizetype>(maxBytes) + 1;
        QByteArray buffer(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        while (true) {
            if (filled == buffer.size()) {
                if (buffer.size() == limit)
                    break;
                buffer.resize(std::min(limit, buffer.size() * 2));
            }
            const ssize_t got = ::read(fd, buffer.data() + filled, static_cast<size_t>(buffer.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                *failure = systemError(errno);
                filled = -1;
                break;
            }
            if (got == 0)
                break;
            filled += got;
        }
        if (filled > maxBytes) {
            *failure = tooLarge(maxBytes);
        } else if (filled >= 0) {
            buffer.truncate(filled);
            bytes = std::move(buffer);
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace helpviewer
