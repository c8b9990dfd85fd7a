// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Reading a file that someone else may have put in our way: only a regular
// file, never blocking on a pipe or a device, and never more than a cap.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace helpviewer {

// The whole file, or nothing with the reason in *failure ("it is not a
// regular file", "it is larger than 8 MiB", or the system's own text).
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, QString* failure);

}  // namespace helpviewer
