// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/job/RunModeOptions.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "core/job/UpdateJob.h"
#include "core/util/TextUtil.h"

namespace quillmarch {

namespace {

// Marks in `seen` for "given already"; upper case, so they never meet the letters of -p: -f: -t:.
constexpr char kCheck = 'C';
constexpr char kVerify = 'V';
constexpr char kTimeout = 'W';
constexpr char kReport = 'R';
constexpr char kNoVerify = 'N';
constexpr char kPasswordFile = 'P';
constexpr char kInCall = 'K';
constexpr char kInCallTimeout = 'L';

using Taken = RunModeOptions::Taken;

// --no-verify against --verify or --verify-timeout: whichever comes second is refused.
Status Agrees(const std::string& seen, bool noVerify) {
    const char verifying[] = {kVerify, kTimeout, '\0'};
    const bool clash = noVerify ? seen.find_first_of(verifying) != std::string::npos
                                : seen.find(kNoVerify) != std::string::npos;
    if (clash)
        return Failure{
            "option \"--no-verify\" cannot be given with \"--verify\" or "
            "\"--verify-timeout\""};
    return {};
}

Status Once(std::string& seen, char mark, const std::string& name) {
    if (seen.find(mark) != std::string::npos)
        return Failure{"option \"" + name + "\" is given twice"};
    seen += mark;
    return {};
}

// The value after "=" in the same argument, or the next argument.
Result<std::string> Value(const std::vector<std::string>& args, std::size_t& i,
                          std::size_t nameLength, const std::string& name) {
    const std::string& arg = args[i];
    if (arg.size() > nameLength) return arg.substr(nameLength + 1);
    if (i + 1 < args.size()) return args[++i];
    return Failure{"option \"" + name + "\" needs a value"};
}

// Once, then the value: the option's name is given once, with a value.
Result<std::string> OnceWithValue(const std::vector<std::string>& args, std::size_t& i,
                                  std::string& seen, char mark, const std::string& name) {
    const Status once = Once(seen, mark, name);
    if (!once) return Failure{once.Error()};
    return Value(args, i, name.size(), name);
}

bool ParseTimeout(const std::string& text, int& seconds) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    seconds = std::stoi(text);
    return seconds >= 1 && seconds <= RunModeOptions::kMaxVerifySeconds;
}

// True when `lower` is `name` or `name=...`.
bool Names(const std::string& lower, std::string_view name) {
    return lower.rfind(name, 0) == 0 && (lower.size() == name.size() || lower[name.size()] == '=');
}

Result<Taken> TakeTimeout(UpdateJob& job, const std::vector<std::string>& args, std::size_t& i,
                          std::string& seen) {
    const std::string name = "--verify-timeout";
    const Status agrees = Agrees(seen, false);
    if (!agrees) return Failure{agrees.Error()};
    const Result<std::string> value = OnceWithValue(args, i, seen, kTimeout, name);
    if (!value) return Failure{value.Error()};
    if (!ParseTimeout(value.Value(), job.options.verifyTimeoutSeconds)) {
        return Failure{"option \"" + name + "\" needs a number of seconds from 1 to " +
                       std::to_string(RunModeOptions::kMaxVerifySeconds)};
    }
    job.options.verify = true;
    return Taken::kTaken;
}

Result<Taken> TakeReport(UpdateJob& job, const std::vector<std::string>& args, std::size_t& i,
                         std::string& seen) {
    const std::string name = "--report";
    Result<std::string> value = OnceWithValue(args, i, seen, kReport, name);
    if (!value) return Failure{value.Error()};
    // "-x" is far likelier a forgotten file name than a file of that name.
    const std::string& path = value.Value();
    if (path.empty() || (path[0] == '-' && path != "-"))
        return Failure{"option \"" + name + "\" needs a file name, or - for standard output"};
    job.options.reportPath = std::move(value).Value();
    return Taken::kTaken;
}

// --password-file FILE: the password stays off the command line, where others could read it.
Result<Taken> TakePasswordFile(UpdateJob& job, const std::vector<std::string>& args, std::size_t& i,
                               std::string& seen) {
    const std::string name = "--password-file";
    Result<std::string> value = OnceWithValue(args, i, seen, kPasswordFile, name);
    if (!value) return Failure{value.Error()};
    if (value.Value().empty() || value.Value()[0] == '-')
        return Failure{"option \"" + name + "\" needs a file name"};
    job.options.passwordFile = std::move(value).Value();
    return Taken::kTaken;
}

Result<Taken> TakeInCall(UpdateJob& job, const std::vector<std::string>& args, std::size_t& i,
                         std::string& seen) {
    const std::string name = "--in-call";
    const Result<std::string> value = OnceWithValue(args, i, seen, kInCall, name);
    if (!value) return Failure{value.Error()};
    if (!RunModeOptions::ParseCallPolicy(value.Value(), job.options.inCall))
        return Failure{"option \"" + name + "\" needs skip, wait or break"};
    return Taken::kTaken;
}

Result<Taken> TakeInCallTimeout(UpdateJob& job, const std::vector<std::string>& args,
                                std::size_t& i, std::string& seen) {
    const std::string name = "--in-call-timeout";
    const Result<std::string> value = OnceWithValue(args, i, seen, kInCallTimeout, name);
    if (!value) return Failure{value.Error()};
    if (!ParseTimeout(value.Value(), job.options.inCallTimeoutSeconds)) {
        return Failure{"option \"" + name + "\" needs a number of seconds from 1 to " +
                       std::to_string(RunModeOptions::kMaxInCallSeconds)};
    }
    return Taken::kTaken;
}

}  // namespace

bool RunModeOptions::ParseCallPolicy(const std::string& word, CallPolicy& out) {
    const std::string lower = text::Lower(word);
    if (lower == "skip")
        out = CallPolicy::kSkip;
    else if (lower == "wait")
        out = CallPolicy::kWait;
    else if (lower == "break")
        out = CallPolicy::kBreak;
    else
        return false;
    return true;
}

const char* RunModeOptions::CallPolicyName(CallPolicy policy) {
    switch (policy) {
        case CallPolicy::kSkip:
            return "skip";
        case CallPolicy::kWait:
            return "wait";
        case CallPolicy::kBreak:
            break;
    }
    return "break";
}

Result<RunModeOptions::Taken> RunModeOptions::Take(UpdateJob& job,
                                                   const std::vector<std::string>& args,
                                                   std::size_t& i, std::string& seen) {
    const std::string lower = text::Lower(args[i]);
    if (lower == "--check") {
        const Status once = Once(seen, kCheck, "--check");
        if (!once) return Failure{once.Error()};
        job.options.checkOnly = true;
        return Taken::kTaken;
    }
    if (lower == "--verify" || lower == "--no-verify") {
        const bool no = lower == "--no-verify";
        Status given = Agrees(seen, no);
        if (given) given = Once(seen, no ? kNoVerify : kVerify, lower);
        if (!given) return Failure{given.Error()};
        job.options.verify = !no;
        return Taken::kTaken;
    }
    if (Names(lower, "--verify-timeout")) return TakeTimeout(job, args, i, seen);
    if (Names(lower, "--report")) return TakeReport(job, args, i, seen);
    if (Names(lower, "--password-file")) return TakePasswordFile(job, args, i, seen);
    if (Names(lower, "--in-call-timeout")) return TakeInCallTimeout(job, args, i, seen);
    if (Names(lower, "--in-call")) return TakeInCall(job, args, i, seen);
    return Taken::kNotMine;
}

}  // namespace quillmarch
