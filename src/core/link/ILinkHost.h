// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "core/ui/UiText.h"

namespace quillmarch {

// What a link and the system's web client need from the run they serve, and nothing more:
// where their records go, the run's texts in the operator's language, and where copies of the
// system's files may be made.
class ILinkHost {
public:
    virtual ~ILinkHost() = default;

    // One record of the run's log, at `level` (0 always written, 1 detail).
    virtual void WriteLog(const std::string& text, int level) = 0;
    // `text` in the run's language.
    virtual std::string LoadUiString(UiText text) const = 0;
    // A path whose folder may hold the run's copies of the system's files; empty for the
    // user's private data folder.
    virtual std::string WorkFolderHint() const = 0;
};

}  // namespace quillmarch
