// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/pack/ImageManifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/pack/PackDigest.h"
#include "core/util/StrictJson.h"
#include "core/util/TextUtil.h"

namespace quillmarch {

namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 8;

// Printable text of a sane length: these texts reach logs, reports and version comparisons.
bool IsShortText(const Json& node) {
    if (!node.is_string()) return false;
    const auto& text = node.get_ref<const std::string&>();
    return !text.empty() && text.size() <= ImageManifest::kMaxText &&
           std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

Status OnlyKeys(const Json& object, std::initializer_list<const char*> keys) {
    for (const auto& item : object.items()) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return item.key() == k; }))
            return Failure{"unknown field \"" + text::ForLog(item.key(), 40) + "\""};
    }
    return {};
}

// The document's own fields; its images are read one by one after.
Status CheckDocument(const Json& doc) {
    using Manifest = ImageManifest;
    if (!doc.is_object()) return Failure{"not a JSON object"};
    if (Status keys = OnlyKeys(doc, {"format", "format_version", "name", "sample", "images"});
        !keys)
        return keys;
    if (doc.value("format", Json()) != Manifest::kFormat)
        return Failure{std::string("\"format\" is not \"") + Manifest::kFormat + "\""};
    if (doc.value("format_version", Json()) != Manifest::kFormatVersion)
        return Failure{"\"format_version\" is not " + std::to_string(Manifest::kFormatVersion)};
    if (!IsShortText(doc.value("name", Json())))
        return Failure{"\"name\" is missing or not a short text"};
    if (doc.contains("sample") && !doc["sample"].is_boolean())
        return Failure{"\"sample\" is not true or false"};
    if (!doc.value("images", Json()).is_array() || doc["images"].empty() ||
        doc["images"].size() > Manifest::kMaxImages)
        return Failure{"\"images\" is not a list of 1 to " + std::to_string(Manifest::kMaxImages) +
                       " images"};
    return {};
}

// One image's fields, each of its kind.
Status CheckImage(const Json& node) {
    using Manifest = ImageManifest;
    if (!node.is_object()) return Failure{"not a JSON object"};
    if (Status keys = OnlyKeys(node, {"file", "models", "version", "size", "sha256"}); !keys)
        return keys;
    if (!IsShortText(node.value("file", Json())) ||
        !Manifest::IsPlainFileName(node["file"].get_ref<const std::string&>()))
        return Failure{"\"file\" is not a plain file name inside the pack's folder"};
    if (!IsShortText(node.value("version", Json())))
        return Failure{"\"version\" is missing or not a short text"};
    if (!node.value("size", Json()).is_number_unsigned() ||
        node["size"].get<std::uint64_t>() == 0 ||
        node["size"].get<std::uint64_t>() > Manifest::kMaxImageBytes)
        return Failure{"\"size\" is not a whole number of bytes from 1 to 4 GiB"};
    if (!node.value("sha256", Json()).is_string() ||
        !PackDigest::IsSha256Hex(node["sha256"].get_ref<const std::string&>()))
        return Failure{"\"sha256\" is not 64 hex digits"};
    if (!node.value("models", Json()).is_array() || node["models"].empty() ||
        node["models"].size() > 64 ||
        !std::all_of(node["models"].begin(), node["models"].end(), IsShortText))
        return Failure{"\"models\" is not a list of model names"};
    return {};
}

}  // namespace

bool ImageManifest::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

bool ImageManifest::ListsModel(const ManifestImage& image, const std::string& model) {
    return !model.empty() &&
           std::any_of(image.models.begin(), image.models.end(), [&](const std::string& listed) {
               return text::EqualsNoCase(listed, model);
           });
}

const ManifestImage* ImageManifest::ForFile(const std::string& file) const {
    for (const ManifestImage& image : m_images) {
        if (image.file == file) return &image;
    }
    return nullptr;
}

Result<ImageManifest> ImageManifest::Parse(std::string_view text) {
    if (text.size() > kMaxBytes)
        return Failure{"larger than " + std::to_string(kMaxBytes) + " bytes"};
    Result<Json> parsed = StrictJson::Parse(text, kMaxDepth, "nested deeper than any manifest");
    if (!parsed) return Failure{parsed.Error()};
    const Json doc = std::move(parsed).Value();
    if (Status checked = CheckDocument(doc); !checked) return Failure{checked.Error()};
    ImageManifest manifest;
    manifest.m_name = doc["name"].get<std::string>();
    manifest.m_sample = doc.value("sample", false);
    for (const Json& node : doc["images"]) {
        if (const Status image = manifest.ParseImage(&node); !image)
            return Failure{"image " + std::to_string(manifest.m_images.size() + 1) + ": " +
                           image.Error()};
    }
    return manifest;
}

Status ImageManifest::ParseImage(const void* raw) {
    const Json& node = *static_cast<const Json*>(raw);
    if (Status checked = CheckImage(node); !checked) return checked;
    ManifestImage image;
    image.file = node["file"].get<std::string>();
    image.version = node["version"].get<std::string>();
    image.size = node["size"].get<std::uint64_t>();
    image.sha256 = text::Lower(node["sha256"].get<std::string>());
    for (const Json& model : node["models"]) image.models.push_back(model.get<std::string>());
    if (ForFile(image.file)) return Failure{"\"" + image.file + "\" is listed twice"};
    for (const std::string& model : image.models) {
        const bool taken = std::any_of(m_images.begin(), m_images.end(),
                                       [&](const auto& other) { return ListsModel(other, model); });
        if (taken) return Failure{"model \"" + model + "\" has two images"};
    }
    m_images.push_back(std::move(image));
    return {};
}

std::string ImageManifest::ToJson(const std::string& name, bool sample,
                                  const std::vector<ManifestImage>& images) {
    Json doc = {{"format", kFormat},
                {"format_version", kFormatVersion},
                {"name", name},
                {"sample", sample},
                {"images", Json::array()}};
    for (const ManifestImage& image : images) {
        doc["images"].push_back({{"file", image.file},
                                 {"models", image.models},
                                 {"version", image.version},
                                 {"size", image.size},
                                 {"sha256", image.sha256}});
    }
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quillmarch
