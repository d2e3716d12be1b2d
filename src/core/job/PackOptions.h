// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/job/RunModeOptions.h"
#include "core/util/Result.h"

namespace quillmarch {

struct UpdateJob;

// The command line's image pack options: "--images DIR", "--require-signed", "--trusted-key
// FILE" (may be given more than once). A value may follow as the next argument or after "=".
class PackOptions {
public:
    static constexpr std::size_t kMaxTrustedKeys = 16;

    // As RunModeOptions::Take: fails saying why an option is refused.
    static Result<RunModeOptions::Taken> Take(UpdateJob& job, const std::vector<std::string>& args,
                                              std::size_t& i, std::string& seen);
};

}  // namespace quillmarch
