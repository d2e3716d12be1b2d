// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace quillmarch {

// One numbered UI string: its id in the tables and the English text that stands in wherever the
// table in use has none (an id the English table does not list, an id outside the "f_" and "g_"
// tables, a language outside the three). Each id and its English text are written only here;
// callers name the constant.
struct UiText {
    int id;
    std::string_view english;
};

// The program's numbered texts, by id. Where the English text differs from the English table's,
// the table still wins in English; the text here shows in the other languages and as the
// fallback.
namespace uitext {
inline constexpr UiText kNoImage{0, "No Image."};
inline constexpr UiText kWelcomeIntro{1,
                                      "This program will update the software of your video "
                                      "conferencing system to the version shown below:"};
inline constexpr UiText kBeginQuillmarch{2, "Begin Quillmarch"};
inline constexpr UiText kConnectingToSystem{6, "Trying to connect to System"};
inline constexpr UiText kCallWillBeDisconnected{
    7,
    "Do you want to continue with update?\nCall will be disconnected if you continue with update!"};
inline constexpr UiText kSystemInCall{8, "System in call"};
inline constexpr UiText kCannotUpdate{9, "Quillmarch cannot update:"};
inline constexpr UiText kCouldNotConnect{10, "Could not connect to system"};
inline constexpr UiText kPassiveFtpMode{11, "Passive"};
inline constexpr UiText kNormalFtpMode{12, "Normal"};
inline constexpr UiText kOr{14, " or "};
inline constexpr UiText kSoftwareUpdate{15, "Software Update"};
inline constexpr UiText kDateLabel{16, "Date:"};
inline constexpr UiText kVersionLabel{17, "Version:"};
inline constexpr UiText kWhichSystem{21, "Which system do you want to update?"};
inline constexpr UiText kAddressLabel{22, "IP Address:"};
inline constexpr UiText kAdminPasswordLabel{23, "Admin Password:"};
inline constexpr UiText kBuildDate{26, "Build Date"};
inline constexpr UiText kCopyright{27, "Copyright (C) Tessary. All rights reserved."};
inline constexpr UiText kAboutOk{28, "OK"};
inline constexpr UiText kTaskGroup{29, "Task"};
inline constexpr UiText kProgressOk{39, "OK"};
inline constexpr UiText kProgressCancel{40, "Cancel"};
inline constexpr UiText kRetainQuestion{
    41, "How should Quillmarch handle your current addresses and system files?"};
inline constexpr UiText kSaveDirectory{47, "Save the entries in my Directory or Address Book"};
inline constexpr UiText kSaveSystemSettings{48, "Save my current system settings"};
inline constexpr UiText kWizardCancel{65, "Cancel"};
inline constexpr UiText kCouldNotReconnect{
    75, "Could not re-connect to system.\nPlease make sure system is operational."};
inline constexpr UiText kQuillmarch{76, "Quillmarch"};
inline constexpr UiText kAboutTitle{79, "About Quillmarch6"};
inline constexpr UiText kProgressTitle{81, "Progress Dialog"};
inline constexpr UiText kWelcomeTitle{84, "Tessary Quillmarch"};
inline constexpr UiText kSystemLabel{120, "System:"};
inline constexpr UiText kBack{121, "Back"};
inline constexpr UiText kNext{122, "Next"};
inline constexpr UiText kChosenSystem{123, "You have chosen this system to update."};
inline constexpr UiText kClickNext{124, "Click Next to continue."};
inline constexpr UiText kUpdateSoftware{127, "Update Software"};
inline constexpr UiText kSelectUpdateMethod{128, "Please select your preferred update method."};
// Three ids were given two English texts at their call sites. The English table answers both
// alike; the other languages have no text for them, so each shows its own.
// Id 144: the connection page's box and its menu entry.
inline constexpr UiText kUsePassiveFtp{144, "Use Passive FTP"};
inline constexpr UiText kUsePassiveMode{144, "Use Passive Mode"};
// Id 167: the progress window's task column and its task count.
inline constexpr UiText kTaskColumn{167, "Task"};
inline constexpr UiText kTasks{167, "Tasks"};
inline constexpr UiText kBytesColumn{168, "Bytes"};
inline constexpr UiText kTimeColumn{169, "Time"};
inline constexpr UiText kUpdateProgress{170, "Update Progress"};
inline constexpr UiText kDone{171, "Done"};
inline constexpr UiText kQuit{172, "Quit"};
inline constexpr UiText kRetainUserConfiguration{173, " User Configuration"};
inline constexpr UiText kRetainSystemFiles{174, " System files"};
inline constexpr UiText kRetainAddressBook{175, " Address Book files"};
inline constexpr UiText kBeingUpdated{177, "Your system is in the process of being updated."};
inline constexpr UiText kWaitingForReboot{179, "Waiting for Reboot"};
inline constexpr UiText kMainImage{180, "Main Image"};
inline constexpr UiText kUpdateMode{181, "Update Mode"};
inline constexpr UiText kStartingUpdate{189, "Starting update"};
inline constexpr UiText kFinishUpdate{190, "Finish Update"};
inline constexpr UiText kErrorOpeningLog{191, "Error opening log file : "};
inline constexpr UiText kFailure{194, "Failure"};
inline constexpr UiText kUnknownSystemType{
    205, "Could not update system, do not know what type of system it is!"};
inline constexpr UiText kDownloadAndTryAgain{206, "download and try again"};
inline constexpr UiText kRestoreFiles{207, "Restore Files"};
inline constexpr UiText kBackupFiles{208, "Backup Files"};
inline constexpr UiText kFtpControlFailed{
    209, "Failed to create FTP control, please reboot and try again"};
inline constexpr UiText kFileCorrupted{
    210,
    "The file is corrupted. Please download the latest file from www.example.com and try again."};
inline constexpr UiText kNotSystemFtpServer{211, "Not a correct FTP server for system"};
inline constexpr UiText kSelectTasks{212, "Please select the tasks to be performed."};
inline constexpr UiText kPasswordsDoNotMatch{
    213, "The passwords you typed do not match. Please retype the new password in both boxes."};
inline constexpr UiText kNotUpdatingImage{215, "Not update the image"};
inline constexpr UiText kSecurityModeOnNote{
    216, "Please note that enabling security mode will only allow secured access to this system"};
inline constexpr UiText kSecurityModeOffNote{
    217, "Please note that disabling security mode will allow unsecured access to this system."};
inline constexpr UiText kCouldNotPutImage{218, "Could not put image to "};
inline constexpr UiText kCouldNotGet{219, "Could not get "};
inline constexpr UiText kCallDetailReport{220, "Call Detail Report"};
inline constexpr UiText kFileVersionNotFound{223, "File version not found"};
inline constexpr UiText kUpdatingDone{224, "Updating done"};
inline constexpr UiText kCannotUpdateSystem{225, "Can not update system"};
inline constexpr UiText kCouldNotEnterUpdateMode{226, "Could not put system into Quillmarch Mode"};
inline constexpr UiText kTryingToConnect{227, "Trying to connect to system"};
inline constexpr UiText kInUpdateMode{228, "System is update mode"};
inline constexpr UiText kNotInUpdateMode{229, "System not in update mode"};
inline constexpr UiText kCouldNotConnectToOrbiscope{230, "Could not connect to Orbiscope"};
inline constexpr UiText kAlreadyInBootUi{231, "System is already in bootui mode"};
inline constexpr UiText kCannotUpdateThisType{
    232, "Can not update date this type of system, not putting into put UI"};
inline constexpr UiText kNoMainSoftware{
    233, "Not putting any main software, why put in to Update mode!"};
inline constexpr UiText kReturningToNormalMode{234, "Trying to put make to normal mode"};
inline constexpr UiText kPutImageSuccess{236, "Put Image Success"};
inline constexpr UiText kPutImageFailure{237, "Put Image Failure"};
inline constexpr UiText kCancelledInProgress{238, "Got IDCANCEL from Progress Dlg"};
inline constexpr UiText kSystemNotNotified{239, "System NOT notified about update"};
inline constexpr UiText kSystemNotified{240, "System notified about update"};
inline constexpr UiText kSaveSampleSites{242, "Save the entries in my Directory or Address Book"};
inline constexpr UiText kRetainSampleSites{243, " Tessary Sample Sites"};
inline constexpr UiText kRetaining{244, "Retaining : "};
inline constexpr UiText kRetainCallDetail{245, " Call detail report"};
inline constexpr UiText kTypical{248, "Typical"};
inline constexpr UiText kCustom{249, "Custom"};
inline constexpr UiText kChooseUpdateType{250, "Please choose the update type."};
inline constexpr UiText kChangeSystemSettings{251, "Change System Settings"};
// Id 252: the run's erase task and the wizard's erase choice.
inline constexpr UiText kEraseFlashTask{252, "Erase Flash Memory"};
inline constexpr UiText kEraseSystemFlash{252, "Erase System Flash Memory"};
inline constexpr UiText kSelectSettings{253, "Please select the settings you wish to change."};
inline constexpr UiText kLanProperties{254, "LAN Properties"};
inline constexpr UiText kEnableSecureMode{255, "Enable Secure Mode"};
inline constexpr UiText kDisplayProperties{256, "Primary Display Properties"};
inline constexpr UiText kSelectLanProperties{257, "Please select LAN Properties"};
inline constexpr UiText kAddressAutomatic{258, "Obtain IP address automatically"};
inline constexpr UiText kAddressManual{259, "Enter IP address manually"};
inline constexpr UiText kIpAddressLabel{260, "IP Address:"};
inline constexpr UiText kSubnetMaskLabel{261, "Subnet Mask:"};
inline constexpr UiText kDefaultGatewayLabel{262, "Default Gateway:"};
inline constexpr UiText kRoomPasswordLabel{264, "Password:"};
inline constexpr UiText kVerifyLabel{265, "Verify"};
inline constexpr UiText kVideoStandardWarning{
    266,
    "Warning: \nChanging this setting may cause video malfunction.  Please make sure you attached "
    "same video standard camera."};
inline constexpr UiText kSelectDisplayProperties{267, "Select Primary Display Properties:"};
inline constexpr UiText kVideoOutputLabel{268, "Video Output:"};
inline constexpr UiText kComposite{269, "Composite"};
inline constexpr UiText kSVideo{270, "S-Video"};
inline constexpr UiText kVga{271, "VGA"};
inline constexpr UiText kAspect4x3{272, "4 X 3"};
inline constexpr UiText kAspect16x9{273, "16 X 9"};
inline constexpr UiText kVideoStandardLabel{274, "Video Standard:"};
inline constexpr UiText kResolution800x600{275, "800 X 600"};
inline constexpr UiText kResolution1024x768{276, "1024 X 768"};
inline constexpr UiText kPal{277, "PAL"};
inline constexpr UiText kNtsc{278, "NTSC"};
inline constexpr UiText kResolutionLabel{279, "Screen Resolution:"};
inline constexpr UiText kAspectRatioLabel{280, "Aspect Ratio:"};
inline constexpr UiText kEnterAdminPassword{283,
                                            "Please enter admin password.  Password should not be "
                                            "empty or default when secure mode is enabled."};
inline constexpr UiText kRemotePasswordLabel{284, "Password:"};
inline constexpr UiText kAdvancedLog{285, "Advanced Log"};
inline constexpr UiText kUpdateModeRetry{286, "Update Mode-Retry"};
inline constexpr UiText kPutDummyFileSuccess{288, "Put dummy file Success"};
inline constexpr UiText kPutDummyFileFailure{289, "Put dummy file Failure"};
inline constexpr UiText kWrongPassword{290, "Wrong Password"};
inline constexpr UiText kConnectionRefused{291, "Connection Refused"};
inline constexpr UiText kUpdateModeFailedSteps{
    292,
    "Failed to put system into update mode.\n\t- Hold '0' on the remote control\n\t- Reboot the "
    "system\n\t- Wait until system comes up in update mode\n\t- Release '0' on the remote "
    "control\n\t- Execute Quillmacrh again."};
inline constexpr UiText kUnsupportedSystem{294, "unsupported system"};
}  // namespace uitext

}  // namespace quillmarch
