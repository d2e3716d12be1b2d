// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

namespace quillmarch {

// What the models that take one software image have in common: the text the image is announced
// with, how it is sent, and which choices the wizard offers them. Each catalogue row holds one;
// a system of no known model has Unknown().
class ModelFamily {
public:
    // How the image reaches a system in update mode.
    enum class ImageSequence {
        kSectionImage,    // one file; the system installs it and restarts by itself
        kImageWithDummy,  // the older group: the image, then a dummy file that completes it
    };

    // What the wizard offers the models. The defaults are what a model of no family gets.
    struct Capabilities {
        bool lanOnlySettings = false;  // the only settings are the LAN ones: no choice page
        bool displaySettings = false;  // the display settings page is offered
        bool taskChoice = true;        // the update type and tasks are asked, settings may follow
        bool sampleSites = true;       // there are sample sites to retain
    };

    constexpr ModelFamily(const char* crcText, ImageSequence sequence, Capabilities capabilities)
        : m_crcText(crcText), m_sequence(sequence), m_capabilities(capabilities) {}

    // The family of a system whose model is not known (or of a row without one).
    static const ModelFamily& Unknown();

    // The fixed text of the "crc %s" command: not computed, families taking the same image
    // share it.
    std::string CrcText() const { return m_crcText; }
    ImageSequence Sequence() const { return m_sequence; }
    // The remote name the image is sent as; an ISDN update names every image IMAGE1.
    std::string ImageName(bool isdnUpdate) const;
    // The dummy file sent after the image: its remote name (empty for a family without one)
    // and the payload it is read from.
    std::string DummyName() const;
    std::uint16_t DummyPayload() const;

    bool LanOnlySettings() const { return m_capabilities.lanOnlySettings; }
    bool DisplaySettings() const { return m_capabilities.displaySettings; }
    bool TaskChoice() const { return m_capabilities.taskChoice; }
    bool SampleSites() const { return m_capabilities.sampleSites; }

private:
    const char* m_crcText;
    ImageSequence m_sequence;
    Capabilities m_capabilities;
};

}  // namespace quillmarch
