// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Runs numbered parts of a job on worker threads and hands them on in order:
// the batch form converts the parts of a large file side by side and writes
// them out as one thread would.
#pragma once

#include <cstddef>
#include <functional>

namespace cli {

// Calls convert(part) for the parts 0 to partCount - 1 on `jobs` worker
// threads, and deliver(part) on the calling thread for each part in order,
// once its convert has returned (what convert stored is then visible to
// deliver). At most `ahead` parts are converted past the one last
// delivered, so that what the parts hold stays bounded. When deliver returns
// false no further part is started or delivered; the call returns once every
// worker has stopped. Returns whether every part was delivered. When the
// system grants fewer threads than jobs, the parts run on those it granted;
// when it grants none, on the calling thread, each converted just before it
// is delivered.
bool ConvertPartsInOrder(std::size_t partCount, unsigned jobs, std::size_t ahead,
                         const std::function<void(std::size_t part)>& convert,
                         const std::function<bool(std::size_t part)>& deliver);

}  // namespace cli
