// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/catalogue/ModelCatalogue.h"
#include "core/run/UpdateRun.h"
#include "support/FakeAppFixture.h"

namespace quillmarch::test {
namespace {

// What each model's family does, one row per catalogue row. The image names are the remote
// names of what the update sends, in order: the image (by FTP or ISDN), then the dummy file
// that completes an older group's image ("" for none).
struct SFamilyFacts {
    int index;
    const char* modelText;  // what the system reports, identifying the row
    const char* crc;        // the text of the "crc" command announcing the image
    const char* image;
    const char* isdnImage;
    const char* dummy;
    bool lanOnlySettings;  // the settings walk is the LAN page alone
    bool displaySettings;  // the display page is offered
    bool taskChoice;       // the walk asks the update type and tasks, so settings may follow
    bool sampleSites;      // sample sites can be retained
};

const SFamilyFacts kFamilyFacts[] = {
    {0, "MDR 9.0", "0xNOTFOUND", "IMAGE1", "IMAGE1", "IMAGE0", false, false, false, false},
    {1, "T21 9.0", "0x21EAF3EB", "BRAMBLE", "IMAGE1", "", true, false, true, true},
    {2, "T23 9.0", "0xE4FEA4F9", "BRAMBLE", "IMAGE1", "", false, false, true, true},
    {3, "KDV 12 9.0", "0xFC2545B0", "BRAMBLE", "IMAGE1", "", true, false, true, true},
    {4, "KDV 12S 9.0", "0xE4FEA4F9", "BRAMBLE", "IMAGE1", "", false, false, true, true},
    {5, "KDV 14 9.0", "0xF6554A0C", "IMAGE1", "IMAGE1", "IMAGE0", false, false, true, true},
    {6, "KDV 16 9.0", "0x36EF779E", "BRAMBLE", "IMAGE1", "", true, false, true, true},
    {7, "KDV 16S 9.0", "0xF6554A0C", "IMAGE1", "IMAGE1", "IMAGE0", false, false, true, true},
    {8, "KDV 16m 9.0", "0x36EF779E", "BRAMBLE", "IMAGE1", "", true, false, true, true},
    {9, "KDV 18 9.0", "0x36EF779E", "BRAMBLE", "IMAGE1", "", true, false, true, true},
    {10, "KDV 18S 9.0", "0xF6554A0C", "IMAGE1", "IMAGE1", "IMAGE0", false, false, true, true},
    {11, "KDV 18x 9.0", "0x739B3E4E", "IMAGE1", "IMAGE1", "IMAGE0", false, true, true, true},
    {12, "KDV 22 9.0", "0x739B3E4E", "IMAGE1", "IMAGE1", "IMAGE0", false, true, true, true},
    {13, "KDV 24 9.0", "0xNOTFOUND", "IMAGE1", "IMAGE1", "IMAGE0", false, false, true, true},
};

std::string PayloadText(const std::string& file) {
    std::ifstream in(std::filesystem::path(QUILLMARCH_PAYLOAD_DIR) / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PrintTo(const SFamilyFacts& facts, std::ostream* out) {
    *out << "row " << facts.index << " (" << facts.modelText << ")";
}

// The row's family and the one the table gives for its index are the same object.
TEST(ModelFamilyFacts, EveryRowHasItsFamilysFacts) {
    ASSERT_EQ(std::size(kFamilyFacts), static_cast<size_t>(ModelCatalogue::kRowCount));
    ModelCatalogue catalogue;
    catalogue.Build();
    for (const SFamilyFacts& f : kFamilyFacts) {
        SCOPED_TRACE(::testing::PrintToString(f));
        const ModelFamily& family = catalogue.GetAt(f.index).Family();
        EXPECT_EQ(&ModelCatalogue::FamilyOf(f.index), &family);
        EXPECT_EQ(family.CrcText(), f.crc);
        EXPECT_EQ(family.ImageName(false), f.image);
        EXPECT_EQ(family.ImageName(true), f.isdnImage);
        EXPECT_EQ(family.DummyName(), f.dummy);
        const bool sectionImage = std::string(f.dummy).empty();
        EXPECT_EQ(family.Sequence() == ModelFamily::ImageSequence::kSectionImage, sectionImage);
        EXPECT_EQ(family.DummyPayload(), sectionImage ? 0 : 198);
        EXPECT_EQ(family.LanOnlySettings(), f.lanOnlySettings);
        EXPECT_EQ(family.DisplaySettings(), f.displaySettings);
        EXPECT_EQ(family.TaskChoice(), f.taskChoice);
        EXPECT_EQ(family.SampleSites(), f.sampleSites);
    }
}

// The same facts on the wire: a whole update of each model, by FTP and by ISDN, announces the
// image with its check text and sends the family's files in order. The sample pack has no
// image for rows 0 and 13; a pack without a manifest lends them the KDV 18 one.
class ModelFamilyWire : public FakeAppFixture,
                        public ::testing::WithParamInterface<std::tuple<SFamilyFacts, bool>> {
protected:
    void SetUp() override {
        FakeAppFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path pack = m_dir / "pack";
        fs::create_directories(pack);
        for (const auto& file : fs::directory_iterator(QUILLMARCH_PAYLOAD_DIR)) {
            if (file.path().extension() == ".bin") fs::copy(file.path(), pack);
        }
        for (const char* lent : {"157.bin", "159.bin"}) fs::copy(pack / "156.bin", pack / lent);
        m_app->Job().pack.folder = pack.string();
        m_app->OpenImagePack();
    }
};

TEST_P(ModelFamilyWire, TheUpdateSendsTheFamilysFiles) {
    const auto& [f, isdn] = GetParam();
    m_system.modelText = f.modelText;
    m_app->Job().tasks.updateSoftware = true;
    m_app->Job().tasks.isdnUpdate = isdn;
    m_app->Job().options.verify = false;
    StartLog();
    EXPECT_TRUE(UpdateRun(*m_app).RunUpdate(0));
    ASSERT_EQ(m_app->Job().target.systemType, f.index);
    std::vector<std::string> expected{isdn ? f.isdnImage : f.image};
    if (*f.dummy) expected.emplace_back(f.dummy);
    std::vector<std::string> images;
    for (const std::string& name : m_system.UploadNames()) {
        if (name == "BRAMBLE" || name.starts_with("IMAGE")) images.push_back(name);
    }
    EXPECT_EQ(images, expected);
    // The dummy file is the dummy payload, byte for byte.
    for (const auto& [name, content] : m_system.uploads) {
        if (name == "IMAGE0") {
            EXPECT_EQ(content, PayloadText("198.bin"));
        }
    }
    EXPECT_EQ(m_system.CountCommand(std::string("crc ") + f.crc), 1);
    EXPECT_TRUE(Logged("#### DONE : success"));
}

INSTANTIATE_TEST_SUITE_P(AllRows, ModelFamilyWire,
                         ::testing::Combine(::testing::ValuesIn(kFamilyFacts), ::testing::Bool()));

}  // namespace
}  // namespace quillmarch::test
