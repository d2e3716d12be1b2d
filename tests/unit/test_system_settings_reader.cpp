// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device/SystemConnector.h"
#include "core/device/SystemSettingsReader.h"
#include "core/link/TransferLimits.h"
#include "support/DeviceTestBench.h"

namespace quillmarch::test {
namespace {

using Texts = SystemSettingsReader::SettingTexts;

const std::vector<std::string> kSettingFiles = {
    "defaultgateway.dat",  "subnetmask.dat",      "ipaddress.dat",     "dhcp_flg.dat",
    "monitor1display.dat", "cameratype.dat",      "vgaresolution.dat", "monitoroutputsignal.dat",
    "securemode.dat",      "useroompassword.dat", "roomsw.dat"};

TEST(SystemSettingsReader, SettingsReadInKeyOrderTrimmedRightEmptyWhenNotFetched) {
    DeviceTestBench bench;
    ASSERT_TRUE(bench.ConnectAndForget());
    bench.system.files["defaultgateway.dat"] = "  10.0.0.1 \r\n\t";
    bench.system.files["subnetmask.dat"] = "255.255.255.0";
    // ipaddress.dat is missing.
    bench.system.files["dhcp_flg.dat"] = "Off";
    bench.system.files["monitor1display.dat"] = "broken";
    bench.system.failingDownloads = {"monitor1display.dat"};
    bench.system.files["cameratype.dat"] = std::string(filelimit::kValueFileBytes + 1, 'x');
    bench.system.files["securemode.dat"] = " \r\n";
    bench.system.files["roomsw.dat"] = "room pw ";

    const Texts texts = SystemSettingsReader(bench.app).ReadSettings();

    EXPECT_EQ(bench.system.downloads, kSettingFiles);
    const Texts expected = {"  10.0.0.1", "255.255.255.0", "", "Off", "", "", "", "", "",
                            "",           "room pw"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(bench.Link().IsLoggedOn());  // a missing file leaves the link as it was
}

TEST(SystemSettingsReader, WithoutALinkEveryTextIsEmpty) {
    DeviceTestBench bench;
    bench.app.m_link.reset();
    SystemSettingsReader reader(bench.app);

    EXPECT_EQ(reader.ReadSettings(), Texts{});
    EXPECT_EQ(reader.ReadSerialNumber(), "");
    const auto facts = reader.ReadFacts({"sysname.dat", ""});
    EXPECT_EQ(facts.texts, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(facts.anyRead);
    EXPECT_EQ(facts.error, "");
    EXPECT_TRUE(bench.system.downloads.empty());
}

TEST(SystemSettingsReader, SerialNumberTrimmedRightOrEmpty) {
    DeviceTestBench bench;
    ASSERT_TRUE(bench.ConnectAndForget());
    EXPECT_EQ(SystemSettingsReader(bench.app).ReadSerialNumber(), "");
    bench.system.files["serialnumber.dat"] = " SN-0042 \r\n";
    EXPECT_EQ(SystemSettingsReader(bench.app).ReadSerialNumber(), " SN-0042");
    EXPECT_EQ(bench.system.downloads,
              (std::vector<std::string>{"serialnumber.dat", "serialnumber.dat"}));
}

TEST(SystemSettingsReader, FactsSkipEmptyNamesAndKeepTheTextsAsReceived) {
    DeviceTestBench bench;
    ASSERT_TRUE(bench.ConnectAndForget());
    bench.system.files["sysname.dat"] = " Room 1\r\n";
    bench.system.files["interface.dat"] = "LAN";

    const auto facts = SystemSettingsReader(bench.app).ReadFacts(
        {"sysname.dat", "", "missing.dat", "interface.dat"});

    EXPECT_EQ(bench.system.downloads,
              (std::vector<std::string>{"sysname.dat", "missing.dat", "interface.dat"}));
    EXPECT_EQ(facts.texts, (std::vector<std::string>{" Room 1\r\n", "", "", "LAN"}));
    EXPECT_TRUE(facts.anyRead);
    EXPECT_EQ(facts.error, "");  // the link met no error
}

TEST(SystemSettingsReader, FactsNoneReadCarriesTheLinksLastError) {
    DeviceTestBench bench;
    bench.system.logonCodes = {301};
    bench.app.Job().target.Aim(DeviceTestBench::kAddress, "wrong");
    ASSERT_FALSE(SystemConnector(bench.app).Connect());
    bench.system.files["sysname.dat"] = "Room 1";

    const auto facts = SystemSettingsReader(bench.app).ReadFacts({"sysname.dat", "ipaddress.dat"});

    EXPECT_FALSE(facts.anyRead);
    EXPECT_EQ(facts.texts, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(facts.error, "Wrong password");
}

struct SApplyCase {
    const char* name;
    Texts texts;
    bool dhcp;
    bool aspect16x9;
    bool pal;
    bool resolution1024;
    int videoOutput;
    bool secureMode;
    bool useRoomForRemote;
};

class ApplySettingsTest : public ::testing::TestWithParam<SApplyCase> {};

TEST_P(ApplySettingsTest, TextsIntoJobFields) {
    const SApplyCase& c = GetParam();
    UpdateJob job;
    // The opposite of every expectation, so that each field is seen to be written.
    job.lan.dhcpWanted = job.lan.dhcpCurrent = !c.dhcp;
    job.display.aspect16x9 = !c.aspect16x9;
    job.display.palWanted = job.display.palCurrent = !c.pal;
    job.display.resolution1024 = !c.resolution1024;
    job.display.videoOutput = -1;
    job.security.secureModeWanted = job.security.secureModeCurrent = !c.secureMode;
    job.security.useRoomForRemote = !c.useRoomForRemote;
    job.lan.ipAddress = job.lan.subnetMask = job.lan.defaultGateway = "stale";
    job.security.roomPassword = "stale";

    SystemSettingsReader::ApplySettings(job, c.texts);

    EXPECT_EQ(job.lan.defaultGateway, c.texts[0]);
    EXPECT_EQ(job.lan.subnetMask, c.texts[1]);
    EXPECT_EQ(job.lan.ipAddress, c.texts[2]);
    EXPECT_EQ(job.lan.dhcpWanted, c.dhcp);
    EXPECT_EQ(job.lan.dhcpCurrent, c.dhcp);
    EXPECT_EQ(job.display.aspect16x9, c.aspect16x9);
    EXPECT_EQ(job.display.palWanted, c.pal);
    EXPECT_EQ(job.display.palCurrent, c.pal);
    EXPECT_EQ(job.display.resolution1024, c.resolution1024);
    EXPECT_EQ(job.display.videoOutput, c.videoOutput);
    EXPECT_EQ(job.security.secureModeWanted, c.secureMode);
    EXPECT_EQ(job.security.secureModeCurrent, c.secureMode);
    EXPECT_EQ(job.security.useRoomForRemote, c.useRoomForRemote);
    EXPECT_EQ(job.security.roomPassword, c.texts[10]);
    EXPECT_EQ(SystemSettingsReader::SecureModeReported(c.texts), !c.texts[8].empty());
}

// Texts: gateway, mask, address, dhcp, aspect, camera, resolution, output, secure mode,
// use room password, room password.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplySettingsTest,
    ::testing::Values(SApplyCase{"NothingRead", Texts{}, true, false, true, false, 1, false, true},
                      SApplyCase{"FixedAddressNtscVgaSecure",
                                 Texts{"10.0.0.1", "255.255.0.0", "10.0.0.5", "Off", "16:9", "NTSC",
                                       "75HZ1024x768", "VGA", "True", "False", "pw"},
                                 false, true, false, true, 2, true, false},
                      SApplyCase{"WordsMatchWithoutCase",
                                 Texts{"", "", "", "off", "16:9", "ntsc", "60hz1024X768",
                                       "composite", "TRUE", "false", ""},
                                 false, true, false, true, 0, true, false},
                      SApplyCase{"OtherWordsKeepTheDefaults",
                                 Texts{"", "", "", "On", "4:3", "PAL", "60HZ800x600", "S-Video",
                                       "False", "True", ""},
                                 true, false, true, false, 1, false, true},
                      SApplyCase{"WordsMustMatchWhole",
                                 Texts{"", "", "", "Off ", "16:9x", "NTSC-J", "75HZ1024x7680",
                                       "VGA2", "Truex", "Falsey", ""},
                                 true, false, true, false, 1, false, true}),
    [](const ::testing::TestParamInfo<SApplyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillmarch::test
