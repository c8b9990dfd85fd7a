// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/boundedread.h"

#include "platform/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

namespace helpviewer {
namespace {

// The text comes from the C library in the locale's encoding, so it is decoded as local 8-bit, not
// as UTF-8.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Caps that are whole MiB are named in MiB, others in bytes: 8388608 gives "8 MiB", 1000 gives
// "1000 bytes".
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
    const platform::RegularFile file(path.constData());
    if (file.Why() == platform::RegularFile::Refusal::kSystemError) {
        *failure = systemError(file.SystemError());
        return std::nullopt;
    }
    if (file.Why() == platform::RegularFile::Refusal::kNotRegular) {
        *failure = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    // A negative cap counts as 0 here; cast to unsigned as it is, it would become a huge number
    // and let any size pass.
    if (file.Size() > static_cast<std::uint64_t>(std::max<qint64>(maxBytes, 0))) {
        *failure = tooLarge(maxBytes);
        return std::nullopt;
    }
    // Set before the reading starts, so it stays filled in even when a later step refuses the
    // file.
    if (identity)
        *identity = {file.Device(), file.Inode()};
    // Room for one byte more than the file holds tells a file that grew;
    // it may grow up to one byte past the cap, which tells one too large.
    const qsizetype limit = static_cast<qsizetype>(maxBytes) + 1;
    QByteArray buffer(static_cast<qsizetype>(file.Size()) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (true) {
        // With a cap of 100 and a file of 60 bytes, the buffer starts at 61. If the file grows,
        // doubling stops at 101, and a full 101 ends the loop as too large.
        if (filled == buffer.size()) {
            if (buffer.size() == limit)
                break;
            buffer.resize(std::min(limit, buffer.size() * 2));
        }
        const long got = file.Read(std::span(buffer.data() + filled,
                                             static_cast<std::size_t>(buffer.size() - filled)));
        if (got < 0) {
            *failure = systemError(errno);
            return std::nullopt;
        }
        // A read may return less than was asked for, so only 0 marks the end.
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes) {
        *failure = tooLarge(maxBytes);
        return std::nullopt;
    }
    // Drops the tail of the buffer that no read has filled.
    buffer.truncate(filled);
    return buffer;
}

}  // namespace helpviewer
