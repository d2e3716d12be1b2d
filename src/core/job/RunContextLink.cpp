// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

// RunContext::CreateLink lives apart from the rest of the application so that the
// application's own file does not depend on the link implementations.
#include "core/job/RunContext.h"
#include "core/link/FtpSession.h"
#include "core/link/LinkFactory.h"
#include "core/ui/HelpFile.h"
#include "core/ui/UiText.h"

namespace quillmarch {

bool RunContext::CreateLink(bool secure) {
    m_link.reset();  // closes the old connection first
    m_link = m_linkFactory ? m_linkFactory(*this, secure) : MakeComponentLink(*this, secure);
    if (!m_link) {
        // Shown in every run mode: without a link nothing can work.
        m_messageBox.Show(LoadUiString(uitext::kFtpControlFailed), "Quillmarch",
                          MB_OK | MB_ICONERROR);
        return false;
    }
    m_link->SetPassive(m_job.target.passiveMode);
    // A real link stops its transfers when the operator asks the run to stop or presses Cancel
    // (never inside a critical section), and says so when
    // it turns away a data connection from another host.
    if (auto* component = dynamic_cast<FtpSession*>(m_link.get())) {
        component->SetCancelHook([this] { return m_interrupt.TransferShouldStop(); });
        component->SetNoticeHook([this](const std::string& text) { WriteLog(text, 0); });
    }
    m_job.options.provision.clear();
    return true;
}

// An installed help page's folder is never written: the link then uses the user's private
// data folder. Any other help path names a folder of the caller's own (an embedding program,
// a test).
std::string RunContext::WorkFolderHint() const {
    return HelpFile::IsInstalledPage(m_helpFilePath) ? std::string() : m_helpFilePath;
}

SystemWebClient RunContext::WebClient() {
    return SystemWebClient(*this, m_link.get(), m_job.target.address, m_job.target.password);
}

}  // namespace quillmarch
