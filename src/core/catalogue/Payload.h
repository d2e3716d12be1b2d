// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillmarch {

// A payload's bytes, owned: whoever holds a Payload keeps its bytes readable, whatever the loader
// that handed it out loads or lets go of afterwards. The bytes are shared, never copied, and
// never change once handed out.
struct Payload {
    std::uint16_t id = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;

    // Null and 0 for a payload without bytes.
    const std::uint8_t* Data() const { return bytes ? bytes->data() : nullptr; }
    std::size_t Size() const { return bytes ? bytes->size() : 0; }
};

}  // namespace quillmarch
