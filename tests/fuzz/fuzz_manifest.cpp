// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An image pack's manifest as anyone may write it: any bytes. Accepted means every image is a
// plain file name with a real hash, a size and models, and no file or model is listed twice.
#include "core/pack/ImageManifest.h"
#include "core/pack/PackDigest.h"
#include "tests/fuzz/FuzzInput.h"

using namespace quillmarch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    const Result<ImageManifest> read = ImageManifest::Parse(text);
    fuzz::Require(read.Ok() == read.Error().empty());
    if (!read) return 0;
    const ImageManifest& manifest = read.Value();
    for (const ManifestImage& image : manifest.Images()) {
        fuzz::Require(ImageManifest::IsPlainFileName(image.file));
        fuzz::Require(manifest.ForFile(image.file) == &image);
        fuzz::Require(PackDigest::IsSha256Hex(image.sha256));
        fuzz::Require(image.size > 0 && !image.models.empty() && !image.version.empty());
    }
    // What the writer makes of it reads back the same.
    const Result<ImageManifest> again = ImageManifest::Parse(
        ImageManifest::ToJson(manifest.Name(), manifest.Sample(), manifest.Images()));
    fuzz::Require(again.Ok());
    fuzz::Require(again.Value().Images().size() == manifest.Images().size());
    return 0;
}
