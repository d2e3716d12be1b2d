// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/platform/FileLock.h"
#include "core/run/SystemFactsReader.h"
#include "core/util/Result.h"
#include "core/util/RunInterrupt.h"

namespace quillmarch {

class RunContext;

// One update job from start to end, in its fixed order: settings, then the software update or
// the flash erase, then the final restart. Every step's result, and every answer of the
// progress window, is folded into one outcome.
class UpdateRun {
public:
    explicit UpdateRun(RunContext& app) : m_app(app) {}

    // parentWindow: the window the progress window reports its end to, 0 for none.
    [[nodiscard]] bool RunUpdate(std::int64_t parentWindow);
    [[nodiscard]] bool RunUpdateNoParent() { return RunUpdate(0); }
    [[nodiscard]] int CountTasks() const;

private:
    [[nodiscard]] bool AnyRetained() const;
    [[nodiscard]] bool SendsPassword() const;
    void RemoveSettingsFileAfterRestart();
    // The steps below return whether they succeeded. `goOn` is false once the progress window
    // stopped answering: the work that changes the system is then skipped, the endings are not.
    [[nodiscard]] bool RunTasks(bool goOn);
    [[nodiscard]] bool SendsImage() const;
    [[nodiscard]] bool ChangeSettings();
    [[nodiscard]] bool UpdateSoftware(bool goOn);
    void NotifyUpdate();
    [[nodiscard]] bool SwitchToUpdateMode();
    void NoteImageSent(bool sent);
    [[nodiscard]] bool SendImage();
    [[nodiscard]] bool SendOlderGroupImage();
    void NoteUnchecked();
    [[nodiscard]] bool EraseFlash(bool goOn);
    [[nodiscard]] bool RunTask(const std::string& name, const std::function<void()>& work);
    [[nodiscard]] bool Erase();
    void RefuseErase();
    [[nodiscard]] bool LoggedOn();
    // One run per system at a time: false (and the reason logged and shown) when another run
    // holds the system's lock. Held until this object goes.
    [[nodiscard]] bool LockSystem();
    [[nodiscard]] bool RefuseEraseWithUpdate();
    // Empty, with `why` naming the folder and the fix, when no private place for it exists.
    Result<std::string> LockPath() const;
    [[nodiscard]] bool Restart();
    // False when the system could not be reached or refused RSWU or BOOT.
    [[nodiscard]] bool ReturnToNormalMode();
    [[nodiscard]] bool Finish(bool result, bool announceEnd = false);

    RunContext& m_app;
    platform::FileLock m_systemLock;
    // Update mode was asked for and the system has not taken an image (nor been sent back).
    bool m_returnToNormal = false;
    // What the system said about itself when the run began (a value of the run, not the job's).
    SystemFacts m_before;
    std::optional<RunInterrupt::ExitHold> m_exitHold;
};

}  // namespace quillmarch
