// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/device/SystemSettingsReader.h"

#include "core/job/RunContext.h"
#include "core/util/TextUtil.h"

namespace quillmarch {

namespace {

// Read in this order when the wizard's system information page is created.
const char* const kSettingKeys[SystemSettingsReader::kSettingCount] = {
    "defaultgateway",  "subnetmask",      "ipaddress",     "dhcp_flg",
    "monitor1display", "cameratype",      "vgaresolution", "monitoroutputsignal",
    "securemode",      "useroompassword", "roomsw"};
constexpr size_t kSecureMode = 8;

}  // namespace

std::string SystemSettingsReader::ReadDatFile(const char* key) {
    std::string text;  // stays empty when the file cannot be fetched
    if (m_app.m_link && !m_app.m_link->DownloadDatFile(key, text)) text.clear();
    return text::TrimRight(text);
}

SystemSettingsReader::SettingTexts SystemSettingsReader::ReadSettings() {
    SettingTexts texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = ReadDatFile(kSettingKeys[i]);
    return texts;
}

SystemSettingsReader::SFacts SystemSettingsReader::ReadFacts(
    const std::vector<std::string>& files) {
    SFacts facts;
    facts.texts.resize(files.size());
    DeviceLink* link = m_app.m_link.get();
    if (!link) return facts;
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].empty()) continue;
        std::string text;  // empty when the fetch fails; the row still shows
        if (link->DownloadToString(files[i], text)) facts.anyRead = true;
        facts.texts[i] = text;
    }
    facts.error = link->GetLastErrorText();
    return facts;
}

std::string SystemSettingsReader::ReadSerialNumber() {
    return ReadDatFile("serialnumber");
}

void SystemSettingsReader::ApplySettings(UpdateJob& job, const SettingTexts& texts) {
    const auto is = [&texts](size_t index, const char* word) {
        return text::EqualsNoCase(texts[index], word);
    };
    job.lan.defaultGateway = texts[0];
    job.lan.subnetMask = texts[1];
    job.lan.ipAddress = texts[2];
    job.lan.dhcpWanted = job.lan.dhcpCurrent = !is(3, "Off");
    job.display.aspect16x9 = is(4, "16:9");
    job.display.palWanted = job.display.palCurrent = !is(5, "NTSC");
    job.display.resolution1024 = is(6, "75HZ1024x768") || is(6, "60HZ1024x768");
    job.display.videoOutput = is(7, "VGA") ? 2 : is(7, "Composite") ? 0 : 1;
    job.security.secureModeWanted = job.security.secureModeCurrent = is(kSecureMode, "True");
    job.security.useRoomForRemote = !is(9, "False");
    job.security.roomPassword = texts[10];
}

bool SystemSettingsReader::SecureModeReported(const SettingTexts& texts) {
    return !texts[kSecureMode].empty();
}

}  // namespace quillmarch
