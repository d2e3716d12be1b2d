// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/util/Result.h"

namespace quillmarch {

// One local file the link writes (a backup copy of a system's file). A copy counts only when
// every Write and the final Close succeeded; the interface is the seam through which tests make
// the disk fail.
class ILocalFileWriter {
public:
    virtual ~ILocalFileWriter() = default;
    // Writes the whole chunk, or answers false.
    [[nodiscard]] virtual bool Write(const char* data, std::size_t length) = 0;
    // Flushes to the disk and closes; false when any part of it failed.
    [[nodiscard]] virtual bool Close() = 0;
    // What failed, in words for the log.
    virtual std::string Error() const = 0;
};

// Creates a new local file (never an existing one, never through a symbolic link), or fails
// saying why; a file that opened is never null.
using LocalFileOpener =
    std::function<Result<std::unique_ptr<ILocalFileWriter>>(const std::string& path)>;

}  // namespace quillmarch
