// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/progress/ProgressWindowBridge.h"

#include "gui/progress/DisplayLoss.h"
#include "gui/progress/GuiThreadCall.h"
#include "gui/progress/ProgressDialog.h"

namespace quillmarch {

ProgressWindowBridge::ProgressWindowBridge(ProgressDialog* dialog) : m_dialog(dialog) {
    if (!dialog) {
        m_gone->store(true);
        return;
    }
    m_state = dialog->PublishedState();
    QObject::connect(dialog, &QObject::destroyed, [gone = m_gone] { gone->store(true); });
}

ProgressState ProgressWindowBridge::Answer() const {
    if (DisplayLoss::Lost()) return ProgressState::Lost;
    if (WindowGone() || !m_state) return ProgressState::Gone;
    return m_state->load();
}

ProgressState ProgressWindowBridge::Send(WindowPost call) {
    if (DisplayLoss::Lost()) return ProgressState::Lost;
    if (WindowGone()) return ProgressState::Gone;
    if (OnGuiThread()) {
        if (m_dialog) call(*m_dialog);
    } else if (!PostToGuiThread([dialog = m_dialog, call = std::move(call)] {
                   if (dialog) call(*dialog);
               })) {
        return ProgressState::Gone;
    }
    return Answer();
}

ProgressState ProgressWindowBridge::Caption(const std::string& caption) {
    return Send([caption](ProgressDialog& dialog) { static_cast<void>(dialog.Caption(caption)); });
}

ProgressState ProgressWindowBridge::RunStarted(std::int64_t taskCount, std::int64_t parentWindow) {
    return Send([taskCount, parentWindow](ProgressDialog& dialog) {
        static_cast<void>(dialog.RunStarted(taskCount, parentWindow));
    });
}

ProgressState ProgressWindowBridge::TaskStarted(const std::optional<std::string>& name,
                                                std::int64_t totalBytes) {
    return Send([name, totalBytes](ProgressDialog& dialog) {
        static_cast<void>(dialog.TaskStarted(name, totalBytes));
    });
}

ProgressState ProgressWindowBridge::Percent(std::int64_t percent,
                                            const std::optional<std::string>& taskName) {
    return Send([percent, taskName](ProgressDialog& dialog) {
        static_cast<void>(dialog.Percent(percent, taskName));
    });
}

ProgressState ProgressWindowBridge::TaskDone() {
    return Send([](ProgressDialog& dialog) { static_cast<void>(dialog.TaskDone()); });
}

ProgressState ProgressWindowBridge::RunEnded() {
    return Send([](ProgressDialog& dialog) { static_cast<void>(dialog.RunEnded()); });
}

// A window told to close answers Closed, as the window itself does.
ProgressState ProgressWindowBridge::Close() {
    const ProgressState state =
        Send([](ProgressDialog& dialog) { static_cast<void>(dialog.Close()); });
    return state == ProgressState::Running ? ProgressState::Closed : state;
}

// Asks only whether the window is still there: a stopped window answers Running too.
ProgressState ProgressWindowBridge::Ping() {
    const ProgressState state = Answer();
    return state == ProgressState::Closed ? ProgressState::Running : state;
}

void ProgressWindowBridge::Bytes(std::int64_t bytesSoFar) {
    Post([bytesSoFar](ProgressDialog& dialog) { dialog.Bytes(bytesSoFar); });
}

void ProgressWindowBridge::PostClose() {
    Post([](ProgressDialog& dialog) { dialog.PostClose(); });
}

void ProgressWindowBridge::Post(WindowPost call) {
    if (WindowGone()) return;
    PostToGuiThread([dialog = m_dialog, call = std::move(call)] {
        if (dialog) call(*dialog);
    });
}

}  // namespace quillmarch
