// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Reading a file that someone else may have put in our way: only a regular
// file, never blocking on a pipe or a device, and never more than a cap.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace helpviewer {

// Which file a path led to, whatever its spelling.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The file at a path given byte for byte, as the system names it: the whole
// file, or nothing with the reason in *failure ("it is not a regular file",
// "it is larger than 8 MiB", or the system's own text). *identity, when
// given, is the file that was read.
std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 maxBytes, QString* failure,
                                          FileIdentity* identity = nullptr);

}  // namespace helpviewer
