// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/PayloadLoader.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/pack/ImagePack.h"
#include "core/pack/PackDigest.h"
#include "core/platform/Platform.h"

namespace quillmarch {

namespace fs = std::filesystem;

std::string PayloadLoader::DefaultFolder(std::vector<std::string>* looked) {
    std::vector<std::string> places;
    if (std::string env = platform::EnvironmentVariable("QUILLMARCH_PAYLOADS"); !env.empty()) {
        // The operator's choice: nothing else is tried, and a missing folder is said as such.
        if (looked) *looked = {env};
        return env;
    } else {
        const std::string exeDir = platform::ExecutableDirectory();
        if (!exeDir.empty())
            places.push_back(platform::Utf8FromPath(platform::PathFromUtf8(exeDir) / "payloads"));
        places.push_back(ImagePack::OperatorFolder());
    }
    if (looked) *looked = places;
    for (const std::string& place : places) {
        std::error_code ec;
        if (fs::is_directory(platform::PathFromUtf8(place), ec)) return place;
    }
    return {};
}

PayloadLoader::PayloadLoader(std::string folder) : m_folder(std::move(folder)) {}

void PayloadLoader::Release() {
    m_held = Payload{};
    m_heldPath.clear();
    m_heldSha256.clear();
}

bool PayloadLoader::Present(std::uint16_t id, std::uintmax_t minimum) const {
    if (id == 0 || m_folder.empty()) return false;
    std::error_code ec;
    const fs::path file = platform::PathFromUtf8(m_folder) / (std::to_string(id) + ".bin");
    if (!fs::is_regular_file(file, ec)) return false;
    const auto size = fs::file_size(file, ec);
    return !ec && size >= minimum;
}

std::string PayloadLoader::HeldSha256() {
    if (m_held.id == 0) return {};
    if (m_heldSha256.empty()) {
        m_heldSha256 = m_heldPath.empty() ? PackDigest::Sha256Hex(m_held.Data(), m_held.Size())
                                          : m_images->Sha256(m_heldPath, m_held.bytes);
    }
    return m_heldSha256;
}

Result<Payload> PayloadLoader::Load(std::uint16_t id) {
    if (id != 0 && id == m_held.id) return m_held;
    Release();
    if (id == 0) return Failure{"no payload has the id 0"};
    if (m_folder.empty()) return Failure{"no payload folder"};
    const std::string name = std::to_string(id) + ".bin";
    const fs::path file = platform::PathFromUtf8(m_folder) / name;
    SharedImages::Bytes bytes = Read(file);
    if (!bytes) return Failure{"the payload " + name + " is missing, empty or could not be read"};
    if (m_images) m_heldPath = platform::Utf8FromPath(file);
    m_held = Payload{id, std::move(bytes)};
    return m_held;
}

SharedImages::Bytes PayloadLoader::Read(const fs::path& file) const {
    if (m_images) return m_images->Load(platform::Utf8FromPath(file));
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    const auto length = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || length == 0 || !in) return nullptr;
    // One read into one buffer: the image is hashed and sent from it.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(length));
    if (static_cast<std::uintmax_t>(in.gcount()) != length) return nullptr;  // shrank or failed
    return bytes;
}

}  // namespace quillmarch
