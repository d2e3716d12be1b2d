# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the CI and build scripts: stage_time NAME adds the seconds since the last stage
# (or since sourcing) to $QUILLMARCH_STAGE_TIMES, the file .ci/run prints at its end; without
# that file it only starts the next stage's clock.
mark=$SECONDS
stage_time() {
    [ -z "${QUILLMARCH_STAGE_TIMES:-}" ] || printf '%s\t%d\n' "$1" $((SECONDS - mark)) >>"$QUILLMARCH_STAGE_TIMES"
    mark=$SECONDS
}
