// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace quillmarch {

class RunContext;

// Logs on to the system as the administrator and works out which model it is.
class SystemConnector {
public:
    explicit SystemConnector(RunContext& app) : m_app(app) {}
    // Logs on to the job's system with the job's password; the composition root (command line,
    // wizard, fleet) put them there, and nothing here writes them back. True when the link is
    // logged on at the end.
    [[nodiscard]] bool Connect();
    // Leaves the system; nothing happens without a link.
    void Disconnect();
    // There is a link to work with.
    [[nodiscard]] bool HasLink() const;
    // The link's last error in words; empty without a link.
    [[nodiscard]] std::string LastErrorText() const;
    // Asks the link for the other FTP mode; the job's flag follows only a change the link
    // accepted. Answers whether the link now transfers in passive mode.
    [[nodiscard]] bool TogglePassive();
    // Whether the link transfers in passive mode; false without a link.
    [[nodiscard]] bool IsPassive() const;

private:
    // Folds a lower-cased text into the job's system type.
    void Identify(const std::string& text);

    RunContext& m_app;
};

}  // namespace quillmarch
