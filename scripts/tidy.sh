#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (.clang-tidy at the root) over the engine (src/core), the command line
# (src/cli) and the GUI (src/gui); fails on any finding. It configures a folder of its own
# (configure only, no compiling): the build folders compile in unity batches with precompiled
# headers (QUILLMARCH_FAST_BUILD), whose compile_commands.json names the batch files and GCC's
# .gch files, neither of which clang-tidy can read; this one lists every source by itself. The
# GUI's sources need no generated (moc) header to be analysed.
# Usage: scripts/tidy.sh [tidy-folder]   (default: build-tidy; configured without unity batches
# and precompiled headers, so not a build folder of your own)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tidy}
jobs=${TIDY_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMARCH_FAST_BUILD=OFF >/dev/null

# The GUI's sources are in the compile commands only when Qt was found (QUILLMARCH_GUI).
gui=""
grep -q '/src/gui/' "$build/compile_commands.json" && gui=src/gui

escape() { sed 's/[.[\*^$()+?{|]/\\&/g'; }

sources=()
headers=()
while IFS= read -r file; do
    case $file in
        *.cpp) sources+=("$PWD/$file") ;;
        *.h) headers+=("$PWD/$file") ;;
    esac
done < <(find src/core src/cli $gui -type f \( -name "*.cpp" -o -name "*.h" \) | sort)

# Findings in a header count only for the headers in scope, whichever file includes them.
header_filter="^($(printf '%s\n' "${headers[@]}" | escape | paste -sd '|'))\$"
file_regex="^($(printf '%s\n' "${sources[@]}" | escape | paste -sd '|'))\$"

# The compile commands may come from GCC, whose warning options clang does not all know.
# run-clang-tidy echoes every command it starts: keep its output aside and show the findings
# (or, when it failed without one, all of it).
output=$(mktemp)
trap 'rm -f "$output"' EXIT
if run-clang-tidy -quiet -j "$jobs" -p "$build" \
    -header-filter "$header_filter" \
    -extra-arg=-Wno-unknown-warning-option \
    "$file_regex" >"$output" 2>&1; then
    echo "tidy: no findings in ${#sources[@]} sources and ${#headers[@]} headers"
else
    grep -E -A3 '(warning|error): ' "$output" | grep -v 'warnings generated' || cat "$output"
    echo "tidy: findings above" >&2
    exit 1
fi
