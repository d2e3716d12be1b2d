// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/RunPassword.h"

#include <cstdlib>

#include "cli/fleet/PasswordSource.h"
#include "core/job/RunContext.h"

namespace quillmarch {

Status RunPassword::Resolve(RunContext& app) {
    UpdateJob& job = app.Job();
    const Result<std::optional<std::string>> found = Find(job);
    if (!found) return Failure{found.Error()};
    if (found.Value()) job.target.password = *found.Value();
    return {};
}

// The password from the file, the environment or the operator; none when the command line gave
// it or there is no one to ask.
Result<std::optional<std::string>> RunPassword::Find(const UpdateJob& job) {
    const std::string& file = job.options.passwordFile;
    if (job.options.passwordOnCommandLine) {
        if (file.empty()) return std::optional<std::string>();
        return Failure{"-p: and --password-file both give a password; give it one way"};
    }
    using fleet::PasswordSource;
    Result<std::string> password = Failure{};
    if (!file.empty())
        password = PasswordSource::ReadFile(file);
    else if (std::getenv(PasswordSource::kEnvironmentVariable) != nullptr)
        password = PasswordSource::Resolve("", nullptr);
    // A quiet run asks nothing; without a terminal there is no one to ask.
    else if (job.options.quiet || !PasswordSource::CanAsk())
        return std::optional<std::string>();
    else
        password =
            PasswordSource::Ask("Password for " + job.target.address + " (none: Enter): ", true);
    if (!password) return Failure{password.Error()};
    return std::optional<std::string>(std::move(password).Value());
}

}  // namespace quillmarch
