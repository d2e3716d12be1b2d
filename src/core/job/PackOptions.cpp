// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/job/PackOptions.h"

#include <string_view>

#include "core/job/UpdateJob.h"
#include "core/util/TextUtil.h"

namespace quillmarch {

namespace {

using Taken = RunModeOptions::Taken;

// Marks in `seen` for "given already" (upper case, apart from the other options' marks).
constexpr char kImages = 'I';
constexpr char kRequireSigned = 'S';

bool NamesPackOption(const std::string& lower, std::string_view name) {
    return lower.rfind(name, 0) == 0 && (lower.size() == name.size() || lower[name.size()] == '=');
}

// The value after "=" or the next argument; a value starting with "-" is a forgotten one.
Result<std::string> TakePackValue(const std::vector<std::string>& args, std::size_t& i,
                                  std::string_view name) {
    const std::string& arg = args[i];
    std::string value;
    if (arg.size() > name.size()) {
        value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
        value = args[++i];
    }
    if (value.empty() || value[0] == '-' || value.size() > 4096) {
        return Failure{"option \"" + std::string(name) + "\" needs a " +
                       (name == "--images" ? "folder" : "file")};
    }
    return value;
}

Status PackOptionOnce(std::string& seen, char mark, std::string_view name) {
    if (seen.find(mark) != std::string::npos)
        return Failure{"option \"" + std::string(name) + "\" is given twice"};
    seen += mark;
    return {};
}

}  // namespace

Result<Taken> PackOptions::Take(UpdateJob& job, const std::vector<std::string>& args,
                                std::size_t& i, std::string& seen) {
    const std::string lower = text::Lower(args[i]);
    PackRequest& pack = job.pack;
    if (lower == "--require-signed") {
        const Status once = PackOptionOnce(seen, kRequireSigned, lower);
        if (!once) return Failure{once.Error()};
        pack.requireSigned = true;
        return Taken::kTaken;
    }
    if (NamesPackOption(lower, "--images")) {
        const Status once = PackOptionOnce(seen, kImages, "--images");
        if (!once) return Failure{once.Error()};
        Result<std::string> folder = TakePackValue(args, i, "--images");
        if (!folder) return Failure{folder.Error()};
        pack.folder = std::move(folder).Value();
        return Taken::kTaken;
    }
    if (NamesPackOption(lower, "--trusted-key")) {
        Result<std::string> file = TakePackValue(args, i, "--trusted-key");
        if (!file) return Failure{file.Error()};
        if (pack.trustedKeyFiles.size() >= kMaxTrustedKeys)
            return Failure{"more than " + std::to_string(kMaxTrustedKeys) + " trusted keys"};
        pack.trustedKeyFiles.push_back(std::move(file).Value());
        return Taken::kTaken;
    }
    return Taken::kNotMine;
}

}  // namespace quillmarch
