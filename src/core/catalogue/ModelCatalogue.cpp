// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/ModelCatalogue.h"

#include <initializer_list>
#include <iterator>

namespace quillmarch {

namespace {

using Sequence = ModelFamily::ImageSequence;

// One family per software image: the models taking it share its check text, how it is sent
// and the wizard's choices.
constexpr ModelFamily kPloverFamily{
    "0xNOTFOUND", Sequence::kImageWithDummy, {.taskChoice = false, .sampleSites = false}};
constexpr ModelFamily kWrenFamily{"0x21EAF3EB", Sequence::kSectionImage, {.lanOnlySettings = true}};
constexpr ModelFamily kFinchPlusFamily{"0xE4FEA4F9", Sequence::kSectionImage, {}};
constexpr ModelFamily kFinchFamily{
    "0xFC2545B0", Sequence::kSectionImage, {.lanOnlySettings = true}};
constexpr ModelFamily kEgretFamily{"0xF6554A0C", Sequence::kImageWithDummy, {}};
constexpr ModelFamily kHeronFamily{
    "0x36EF779E", Sequence::kSectionImage, {.lanOnlySettings = true}};
constexpr ModelFamily kKestrelFamily{
    "0x739B3E4E", Sequence::kImageWithDummy, {.displaySettings = true}};
constexpr ModelFamily kHeronPlusFamily{"0xNOTFOUND", Sequence::kImageWithDummy, {}};

struct CatalogueRow {
    const char* display;
    std::initializer_list<const char*> match;
    const char* entry;
    std::uint16_t resource;
    const char* history;
    const char* imageFile;
    const ModelFamily* family;
};

// Order matters: later rows contain the strings of earlier ones ("kdv 18" in "kdv 18s").
const CatalogueRow kRows[] = {
    {"MDR", {"plover", "mdr"}, "File9", 159, "PrevPloverIPAddress", "plover.image", &kPloverFamily},
    {"T21", {"wren", "t21 "}, "File5", 155, "PrevWrenIPAddress", "wren.image", &kWrenFamily},
    {"T23",
     {"t23", "t23 "},
     "File13",
     202,
     "PrevT23IPAddress",
     "finchplus.image",
     &kFinchPlusFamily},
    {"KDV 12",
     {"finch", "kdv 12 ", "kdv 12"},
     "File8",
     158,
     "PrevFinchIPAddress",
     "finch.image",
     &kFinchFamily},
    {"",
     {"kdv 12S ", "kdv 12S"},
     "File13",
     200,
     "PrevFinchPlusIPAddress",
     "finchplus.image",
     &kFinchPlusFamily},
    {"KDV 14",
     {"kdv 14 ", "kdv 14"},
     "File12",
     185,
     "PrevOspreyIPAddress",
     "egret.image",
     &kEgretFamily},
    {"KDV 16",
     {"kdv 16 ", "heronminus-ng", "kdv 16"},
     "File6",
     156,
     "PrevHeronMinusIPAddress",
     "kdv18.image",
     &kHeronFamily},
    {"KDV 16S",
     {"kdv 16S ", "kdv 16S"},
     "File12",
     185,
     "PrevEgretMinusIPAddress",
     "egret.image",
     &kEgretFamily},
    {"KDV 16m",
     {"kdv 16m ", "kdv 16m"},
     "File6",
     156,
     "PrevHeronMinusCIPAddress",
     "kdv18.image",
     &kHeronFamily},
    {"KDV 18",
     {"kdv 18 ", "heron-ng", "ng", "kdv 18"},
     "File6",
     156,
     "PrevHeronIPAddress",
     "kdv18.image",
     &kHeronFamily},
    {"KDV 18S",
     {"kdv 18S ", "kdv 18S"},
     "File12",
     185,
     "PrevEgretNgIPAddress",
     "egret.image",
     &kEgretFamily},
    {"KDV 18x",
     {"kdv 18x ", "kdv 18x"},
     "File10",
     164,
     "PrevKestrelminusNgIPAddress",
     "kestrel.image",
     &kKestrelFamily},
    {"KDV 22",
     {"kdv 22 ", "kdv 22"},
     "File10",
     164,
     "PrevKestrelIPAddress",
     "kdv22.image",
     &kKestrelFamily},
    {"KDV 24",
     {"heronplus-ng", "kdv 24", "plus"},
     "File7",
     157,
     "PrevHeronIPAddress",
     "kdv18.image",
     &kHeronPlusFamily},
};
static_assert(std::size(kRows) == ModelCatalogue::kRowCount);

}  // namespace

void ModelCatalogue::Build() {
    m_rows.clear();
    int index = 0;
    for (const auto& row : kRows) {
        m_rows.emplace_back(index++, row.display, row.entry, row.resource, row.history,
                            row.imageFile, *row.family);
        for (const char* match : row.match) m_rows.back().AddMatchString(match);
    }
}

int ModelCatalogue::Identify(const std::string& text, int previous) const {
    int result = previous;
    for (const auto& row : m_rows) {
        if (row.Matches(text)) result = row.Index();
    }
    return result;
}

const ModelFamily& ModelCatalogue::FamilyOf(int index) {
    if (index < 0 || index >= kRowCount) return ModelFamily::Unknown();
    return *kRows[index].family;
}

}  // namespace quillmarch
