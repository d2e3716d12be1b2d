// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/util/Result.h"

namespace quillmarch {

// JSON read from files others wrote (manifests, earlier reports): parsed without exceptions,
// refusing a key given twice (the last would silently win) and nesting deeper than maxDepth.
class StrictJson {
public:
    // The parsed value, or a failure: "not valid JSON", "a field is given twice", or tooDeep.
    static Result<nlohmann::json> Parse(std::string_view text, int maxDepth,
                                        const std::string& tooDeep);
};

}  // namespace quillmarch
