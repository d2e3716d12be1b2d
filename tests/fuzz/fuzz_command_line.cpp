// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The arguments an operator or a script passes (NUL-separated in the input, as argv holds them).
#include "core/catalogue/ModelCatalogue.h"
#include "core/job/CommandLine.h"
#include "tests/fuzz/FuzzInput.h"

using namespace quillmarch;

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> args;
    std::string::size_type from = 0;
    for (auto nul = text.find('\0'); nul != std::string::npos; nul = text.find('\0', from)) {
        args.push_back(text.substr(from, nul - from));
        from = nul + 1;
    }
    args.push_back(text.substr(from));
    return args;
}

// The same arguments with every password replaced by one of the same length.
std::vector<std::string> WithOtherPasswords(std::vector<std::string> args) {
    for (auto& arg : args) {
        if (arg.size() > 3 && (arg.rfind("-p:", 0) == 0 || arg.rfind("-P:", 0) == 0))
            arg = arg.substr(0, 3) + std::string(arg.size() - 3, 'x');
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ModelCatalogue models = [] {
        ModelCatalogue built;
        built.Build();
        return built;
    }();
    const std::vector<std::string> args = Split(fuzz::Text(data, size));
    const Result<ParsedCommandLine> parsed = CommandLine::Parse(args);
    // Nothing shown of a command line may depend on what the password is.
    const std::vector<std::string> other = WithOtherPasswords(args);
    const Result<ParsedCommandLine> otherParsed = CommandLine::Parse(other);
    fuzz::Require(otherParsed.Ok() == parsed.Ok());
    fuzz::Require(parsed.Error() == otherParsed.Error());
    fuzz::Require(CommandLine::MaskedText(args) == CommandLine::MaskedText(other));
    if (parsed) {
        const UpdateJob& job = parsed.Value().job;
        fuzz::Require(job.target.password.size() <= CommandLine::kMaxPassword);
        fuzz::Require(job.target.address.empty() || CommandLine::IsAddress(job.target.address));
        fuzz::Require(job.options.commandLine == otherParsed.Value().job.options.commandLine);
        fuzz::Require(parsed.Value().logPath == otherParsed.Value().logPath);
        fuzz::Require(CommandLine::OptionDump(job, models) ==
                      CommandLine::OptionDump(otherParsed.Value().job, models));
    } else {
        fuzz::Require(!parsed.Error().empty());
    }
    return 0;
}
