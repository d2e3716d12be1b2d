// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/Payload.h"
#include "core/catalogue/SharedImages.h"
#include "core/util/Result.h"

namespace quillmarch {

// Hands out the payloads (software images, dummy file, help page) by id from the payload
// folder: "<id>.bin". A payload handed out owns its bytes (shared, never copied): they stay
// valid for as long as the caller holds it, whatever is loaded or let go of meanwhile. The
// loader itself holds the one payload it handed out last; a new load lets go of its share.
class PayloadLoader {
public:
    // Folder search: QUILLMARCH_PAYLOADS, else payloads/ next to the executable, else the
    // operator's pack folder (ImagePack::OperatorFolder). Never the installed sample images: a
    // run sends those only when they are named. Empty when none exists; `looked` gets every
    // place tried.
    static std::string DefaultFolder(std::vector<std::string>* looked = nullptr);

    explicit PayloadLoader(std::string folder = DefaultFolder());

    // The payload `id`: read from its file into a new buffer, or in a fleet the copy the runs
    // share. Asking again for the payload held now hands out the same bytes without reading the
    // file again: the image that was checked is the image that is sent. Any other id first lets
    // go of the held one. A failure (id 0, no folder, a file missing, empty, or that could not be
    // read whole) holds nothing afterwards.
    [[nodiscard]] Result<Payload> Load(std::uint16_t id);
    // Lets go of the loader's share of the held payload; callers holding it keep theirs.
    void Release();
    // From the file system only (a stat): the payload exists with at least `minimum` bytes.
    [[nodiscard]] bool Present(std::uint16_t id, std::uintmax_t minimum = 1) const;
    // SHA-256 (hex) of the payload held now; empty when none. Computed once per image, also
    // when runs share it.
    std::string HeldSha256();

    const std::string& Folder() const { return m_folder; }
    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    // Loads through `images` from now on: the data is shared with the other runs using it.
    void ShareThrough(std::shared_ptr<SharedImages> images) { m_images = std::move(images); }

private:
    // Reads `file` into a new buffer (or takes the fleet's shared copy); null on failure.
    [[nodiscard]] SharedImages::Bytes Read(const std::filesystem::path& file) const;

    std::string m_folder;
    Payload m_held;          // the payload handed out last; id 0 when none
    std::string m_heldPath;  // its file, when it is the fleet's shared copy
    std::string m_heldSha256;
    std::shared_ptr<SharedImages> m_images;
};

}  // namespace quillmarch
