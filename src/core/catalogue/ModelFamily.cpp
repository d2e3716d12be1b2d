// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/ModelFamily.h"

namespace quillmarch {

namespace {

constexpr std::uint16_t kDummyPayloadId = 198;

constexpr ModelFamily kUnknownFamily{"0xNOTFOUND", ModelFamily::ImageSequence::kImageWithDummy, {}};

}  // namespace

const ModelFamily& ModelFamily::Unknown() {
    return kUnknownFamily;
}

std::string ModelFamily::ImageName(bool isdnUpdate) const {
    // A section image goes by FTP as BRAMBLE; by ISDN, and in the older group, it is IMAGE1.
    return m_sequence == ImageSequence::kSectionImage && !isdnUpdate ? "BRAMBLE" : "IMAGE1";
}

std::string ModelFamily::DummyName() const {
    return m_sequence == ImageSequence::kImageWithDummy ? "IMAGE0" : "";
}

std::uint16_t ModelFamily::DummyPayload() const {
    return m_sequence == ImageSequence::kImageWithDummy ? kDummyPayloadId : 0;
}

}  // namespace quillmarch
