// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>
#include <vector>

namespace quillmarch {

class RunContext;
struct UpdateJob;

// Reads what the wizard shows of a connected system: its LAN, display and security settings,
// the files behind its facts and its serial number. Runs on the device worker; without a link
// every text is empty.
class SystemSettingsReader {
public:
    static constexpr int kSettingCount = 11;
    // The settings files' texts, in the order of the keys.
    using SettingTexts = std::array<std::string, kSettingCount>;

    // What a read of the fact files found.
    struct SFacts {
        std::vector<std::string> texts;  // per file, as received; empty when not fetched
        bool anyRead = false;
        std::string error;  // the link's last error, for a read that found nothing
    };

    explicit SystemSettingsReader(RunContext& app) : m_app(app) {}

    // Each settings file with its right-hand blanks cut off; empty when it cannot be fetched.
    [[nodiscard]] SettingTexts ReadSettings();
    // Each named file whole; an empty name is skipped and leaves its text empty.
    [[nodiscard]] SFacts ReadFacts(const std::vector<std::string>& files);
    // The serial number with its right-hand blanks cut off; empty when it cannot be fetched.
    [[nodiscard]] std::string ReadSerialNumber();

    // The settings' texts into the job's LAN, display and security choices.
    static void ApplySettings(UpdateJob& job, const SettingTexts& texts);
    // The system said whether it runs in security mode.
    [[nodiscard]] static bool SecureModeReported(const SettingTexts& texts);

private:
    [[nodiscard]] std::string ReadDatFile(const char* key);

    RunContext& m_app;
};

}  // namespace quillmarch
