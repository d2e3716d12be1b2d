// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>

#include "core/job/RunContext.h"
#include "core/ui/UiStrings.h"
#include "core/ui/UiText.h"
#include "support/FakeClock.h"
#include "support/RecordingMessageBox.h"

namespace quillmarch {
namespace {

struct SLookupCase {
    int language;
    int id;
    const char* expected;  // "X" is the fallback every case passes
};

const SLookupCase kLookups[] = {
    // English table.
    {0, 190, "Finish Update"},
    {0, 191, "Error opening log file : "},
    {0, 0, "No Image."},
    {0, 238, "Got IDCANCEL from Progress Dlg"},
    {0, 294, "unsupported system.\n"},
    {0, 292,
     "Failed to put system into update mode.\n\t- Hold '0' on the remote control\n\t- Reboot "
     "the system\n\t- Wait until system comes up in update mode\n\t- Release '0' on the remote "
     "control\n\t- Execute Quillmacrh again."},
    {0, 50, "X"},   // an id the English table does not list
    {0, 187, "X"},  // another gap
    {0, 295, "X"},  // past the table
    {0, -1, "X"},
    // Prefixed tables: own texts and the English ones behind the prefix.
    {1, 9, "f_Can not update this type of system!"},
    {2, 9, "g_Can not update this type of system!"},
    {1, 7,
     "f_Do you want to continue with update?\nCall will be disconnected if you continue "
     "with update!"},
    {2, 4, "g_Password:"},
    {1, 4, "f_Password:"},
    {2, 23, "g_Password:"},
    {1, 83, "f_Options"},
    {2, 81, "g_Progress Dialog"},
    {1, 190, "X"},  // ids of 120 and more are not in these tables
    {2, 120, "X"},
    {1, 119, "X"},
    {2, 50, "X"},
    {1, -1, "X"},
    // Any other language answers every fallback.
    {5, 190, "X"},
    {5, 4, "X"},
    {-1, 190, "X"},
    {3, 0, "X"},
};

TEST(UiStrings, LookupByLanguageAndId) {
    for (const auto& c : kLookups) {
        EXPECT_EQ(UiStrings::Load(c.language, c.id, "X"), c.expected)
            << "language " << c.language << " id " << c.id;
    }
}

// Every named text with the id and the English fallback that its call sites passed before the
// texts had names (a text two sites gave differently has a constant for each). In each table, and
// in a language outside them, the constant answers what those sites got.
struct SPinnedText {
    UiText text;
    int id;
    const char* fallback;
};

const SPinnedText kPinned[] = {
    {uitext::kNoImage, 0, "No Image."},
    {uitext::kWelcomeIntro, 1,
     "This program will update the software of your video conferencing system to the version shown "
     "below:"},
    {uitext::kBeginQuillmarch, 2, "Begin Quillmarch"},
    {uitext::kConnectingToSystem, 6, "Trying to connect to System"},
    {uitext::kCallWillBeDisconnected, 7,
     "Do you want to continue with update?\nCall will be disconnected if you continue with "
     "update!"},
    {uitext::kSystemInCall, 8, "System in call"},
    {uitext::kCannotUpdate, 9, "Quillmarch cannot update:"},
    {uitext::kCouldNotConnect, 10, "Could not connect to system"},
    {uitext::kPassiveFtpMode, 11, "Passive"},
    {uitext::kNormalFtpMode, 12, "Normal"},
    {uitext::kOr, 14, " or "},
    {uitext::kSoftwareUpdate, 15, "Software Update"},
    {uitext::kDateLabel, 16, "Date:"},
    {uitext::kVersionLabel, 17, "Version:"},
    {uitext::kWhichSystem, 21, "Which system do you want to update?"},
    {uitext::kAddressLabel, 22, "IP Address:"},
    {uitext::kAdminPasswordLabel, 23, "Admin Password:"},
    {uitext::kBuildDate, 26, "Build Date"},
    {uitext::kCopyright, 27, "Copyright (C) Tessary. All rights reserved."},
    {uitext::kAboutOk, 28, "OK"},
    {uitext::kTaskGroup, 29, "Task"},
    {uitext::kProgressOk, 39, "OK"},
    {uitext::kProgressCancel, 40, "Cancel"},
    {uitext::kRetainQuestion, 41,
     "How should Quillmarch handle your current addresses and system files?"},
    {uitext::kSaveDirectory, 47, "Save the entries in my Directory or Address Book"},
    {uitext::kSaveSystemSettings, 48, "Save my current system settings"},
    {uitext::kWizardCancel, 65, "Cancel"},
    {uitext::kCouldNotReconnect, 75,
     "Could not re-connect to system.\nPlease make sure system is operational."},
    {uitext::kQuillmarch, 76, "Quillmarch"},
    {uitext::kAboutTitle, 79, "About Quillmarch6"},
    {uitext::kProgressTitle, 81, "Progress Dialog"},
    {uitext::kWelcomeTitle, 84, "Tessary Quillmarch"},
    {uitext::kSystemLabel, 120, "System:"},
    {uitext::kBack, 121, "Back"},
    {uitext::kNext, 122, "Next"},
    {uitext::kChosenSystem, 123, "You have chosen this system to update."},
    {uitext::kClickNext, 124, "Click Next to continue."},
    {uitext::kUpdateSoftware, 127, "Update Software"},
    {uitext::kSelectUpdateMethod, 128, "Please select your preferred update method."},
    {uitext::kUsePassiveFtp, 144, "Use Passive FTP"},
    {uitext::kUsePassiveMode, 144, "Use Passive Mode"},
    {uitext::kTaskColumn, 167, "Task"},
    {uitext::kTasks, 167, "Tasks"},
    {uitext::kBytesColumn, 168, "Bytes"},
    {uitext::kTimeColumn, 169, "Time"},
    {uitext::kUpdateProgress, 170, "Update Progress"},
    {uitext::kDone, 171, "Done"},
    {uitext::kQuit, 172, "Quit"},
    {uitext::kRetainUserConfiguration, 173, " User Configuration"},
    {uitext::kRetainSystemFiles, 174, " System files"},
    {uitext::kRetainAddressBook, 175, " Address Book files"},
    {uitext::kBeingUpdated, 177, "Your system is in the process of being updated."},
    {uitext::kWaitingForReboot, 179, "Waiting for Reboot"},
    {uitext::kMainImage, 180, "Main Image"},
    {uitext::kUpdateMode, 181, "Update Mode"},
    {uitext::kStartingUpdate, 189, "Starting update"},
    {uitext::kFinishUpdate, 190, "Finish Update"},
    {uitext::kErrorOpeningLog, 191, "Error opening log file : "},
    {uitext::kFailure, 194, "Failure"},
    {uitext::kUnknownSystemType, 205,
     "Could not update system, do not know what type of system it is!"},
    {uitext::kDownloadAndTryAgain, 206, "download and try again"},
    {uitext::kRestoreFiles, 207, "Restore Files"},
    {uitext::kBackupFiles, 208, "Backup Files"},
    {uitext::kFtpControlFailed, 209, "Failed to create FTP control, please reboot and try again"},
    {uitext::kFileCorrupted, 210,
     "The file is corrupted. Please download the latest file from www.example.com and try again."},
    {uitext::kNotSystemFtpServer, 211, "Not a correct FTP server for system"},
    {uitext::kSelectTasks, 212, "Please select the tasks to be performed."},
    {uitext::kPasswordsDoNotMatch, 213,
     "The passwords you typed do not match. Please retype the new password in both boxes."},
    {uitext::kNotUpdatingImage, 215, "Not update the image"},
    {uitext::kSecurityModeOnNote, 216,
     "Please note that enabling security mode will only allow secured access to this system"},
    {uitext::kSecurityModeOffNote, 217,
     "Please note that disabling security mode will allow unsecured access to this system."},
    {uitext::kCouldNotPutImage, 218, "Could not put image to "},
    {uitext::kCouldNotGet, 219, "Could not get "},
    {uitext::kCallDetailReport, 220, "Call Detail Report"},
    {uitext::kFileVersionNotFound, 223, "File version not found"},
    {uitext::kUpdatingDone, 224, "Updating done"},
    {uitext::kCannotUpdateSystem, 225, "Can not update system"},
    {uitext::kCouldNotEnterUpdateMode, 226, "Could not put system into Quillmarch Mode"},
    {uitext::kTryingToConnect, 227, "Trying to connect to system"},
    {uitext::kInUpdateMode, 228, "System is update mode"},
    {uitext::kNotInUpdateMode, 229, "System not in update mode"},
    {uitext::kCouldNotConnectToOrbiscope, 230, "Could not connect to Orbiscope"},
    {uitext::kAlreadyInBootUi, 231, "System is already in bootui mode"},
    {uitext::kCannotUpdateThisType, 232,
     "Can not update date this type of system, not putting into put UI"},
    {uitext::kNoMainSoftware, 233, "Not putting any main software, why put in to Update mode!"},
    {uitext::kReturningToNormalMode, 234, "Trying to put make to normal mode"},
    {uitext::kPutImageSuccess, 236, "Put Image Success"},
    {uitext::kPutImageFailure, 237, "Put Image Failure"},
    {uitext::kCancelledInProgress, 238, "Got IDCANCEL from Progress Dlg"},
    {uitext::kSystemNotNotified, 239, "System NOT notified about update"},
    {uitext::kSystemNotified, 240, "System notified about update"},
    {uitext::kSaveSampleSites, 242, "Save the entries in my Directory or Address Book"},
    {uitext::kRetainSampleSites, 243, " Tessary Sample Sites"},
    {uitext::kRetaining, 244, "Retaining : "},
    {uitext::kRetainCallDetail, 245, " Call detail report"},
    {uitext::kTypical, 248, "Typical"},
    {uitext::kCustom, 249, "Custom"},
    {uitext::kChooseUpdateType, 250, "Please choose the update type."},
    {uitext::kChangeSystemSettings, 251, "Change System Settings"},
    {uitext::kEraseFlashTask, 252, "Erase Flash Memory"},
    {uitext::kEraseSystemFlash, 252, "Erase System Flash Memory"},
    {uitext::kSelectSettings, 253, "Please select the settings you wish to change."},
    {uitext::kLanProperties, 254, "LAN Properties"},
    {uitext::kEnableSecureMode, 255, "Enable Secure Mode"},
    {uitext::kDisplayProperties, 256, "Primary Display Properties"},
    {uitext::kSelectLanProperties, 257, "Please select LAN Properties"},
    {uitext::kAddressAutomatic, 258, "Obtain IP address automatically"},
    {uitext::kAddressManual, 259, "Enter IP address manually"},
    {uitext::kIpAddressLabel, 260, "IP Address:"},
    {uitext::kSubnetMaskLabel, 261, "Subnet Mask:"},
    {uitext::kDefaultGatewayLabel, 262, "Default Gateway:"},
    {uitext::kRoomPasswordLabel, 264, "Password:"},
    {uitext::kVerifyLabel, 265, "Verify"},
    {uitext::kVideoStandardWarning, 266,
     "Warning: \nChanging this setting may cause video malfunction.  Please make sure you attached "
     "same video standard camera."},
    {uitext::kSelectDisplayProperties, 267, "Select Primary Display Properties:"},
    {uitext::kVideoOutputLabel, 268, "Video Output:"},
    {uitext::kComposite, 269, "Composite"},
    {uitext::kSVideo, 270, "S-Video"},
    {uitext::kVga, 271, "VGA"},
    {uitext::kAspect4x3, 272, "4 X 3"},
    {uitext::kAspect16x9, 273, "16 X 9"},
    {uitext::kVideoStandardLabel, 274, "Video Standard:"},
    {uitext::kResolution800x600, 275, "800 X 600"},
    {uitext::kResolution1024x768, 276, "1024 X 768"},
    {uitext::kPal, 277, "PAL"},
    {uitext::kNtsc, 278, "NTSC"},
    {uitext::kResolutionLabel, 279, "Screen Resolution:"},
    {uitext::kAspectRatioLabel, 280, "Aspect Ratio:"},
    {uitext::kEnterAdminPassword, 283,
     "Please enter admin password.  Password should not be empty or default when secure mode is "
     "enabled."},
    {uitext::kRemotePasswordLabel, 284, "Password:"},
    {uitext::kAdvancedLog, 285, "Advanced Log"},
    {uitext::kUpdateModeRetry, 286, "Update Mode-Retry"},
    {uitext::kPutDummyFileSuccess, 288, "Put dummy file Success"},
    {uitext::kPutDummyFileFailure, 289, "Put dummy file Failure"},
    {uitext::kWrongPassword, 290, "Wrong Password"},
    {uitext::kConnectionRefused, 291, "Connection Refused"},
    {uitext::kUpdateModeFailedSteps, 292,
     "Failed to put system into update mode.\n\t- Hold '0' on the remote control\n\t- Reboot the "
     "system\n\t- Wait until system comes up in update mode\n\t- Release '0' on the remote "
     "control\n\t- Execute Quillmacrh again."},
    {uitext::kUnsupportedSystem, 294, "unsupported system"},
};

TEST(UiStrings, NamedTextsAnswerWhatTheirCallSitesGot) {
    for (const auto& c : kPinned) {
        for (int language : {0, 1, 2, -1}) {
            EXPECT_EQ(UiStrings::Load(language, c.text),
                      UiStrings::Load(language, c.id, c.fallback))
                << "id " << c.id << " (\"" << c.fallback << "\") language " << language;
        }
    }
}

TEST(UiStrings, NegativeIdPassesAnyTextThrough) {
    const std::string text = "run-time text with &*& inside\n";
    for (int language : {0, 1, 2, 5}) EXPECT_EQ(UiStrings::Load(language, -7, text), text);
}

TEST(UiStrings, ApplicationLooksUpInItsLanguage) {
    test::FakeClock clock;
    test::RecordingMessageBox box;
    RunContext app(clock, box);
    constexpr UiText kDoneProbe{171, "fallback"};
    constexpr UiText kTitleProbe{2, "fallback"};
    EXPECT_EQ(app.LoadUiString(kDoneProbe), "Done");
    app.Job().options.language = 2;
    EXPECT_EQ(app.LoadUiString(kTitleProbe), "g_Quillmarch");
    EXPECT_EQ(app.LoadUiString(kDoneProbe), "fallback");
    app.Job().options.language = 5;
    EXPECT_EQ(app.LoadUiString(kTitleProbe), "fallback");
}

}  // namespace
}  // namespace quillmarch
