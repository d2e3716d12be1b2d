# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Compile-time savings for the many-file targets (QUILLMARCH_FAST_BUILD): CI builds the tree
# four times on two cores, and most of each build is parsing the same headers again.
#  - Unity batches: a target's sources are compiled a few at a time in one translation unit, so
#    the standard library, libcurl, nlohmann/json, gtest and Qt are parsed once per batch
#    instead of once per file. File-local helpers (anonymous namespaces) therefore need names
#    distinct within their target.
#  - Precompiled headers for the one-file QtTest executables, which each parse <QtTest> and the
#    widgets, built once and reused.
# scripts/tidy.sh analyses a configuration of its own without either, file by file.

# Sources per batch: large enough that header parsing stops dominating, small enough that two
# cores stay busy on the libraries and an edit recompiles a handful of files.
set(QUILLMARCH_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch (QUILLMARCH_FAST_BUILD)")

# Compiles target's sources in unity batches.
function(quillmarch_unity target)
    if(QUILLMARCH_FAST_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_MODE BATCH
            UNITY_BUILD_BATCH_SIZE ${QUILLMARCH_UNITY_BATCH_SIZE})
    endif()
endfunction()

# Precompiles the given headers for target (PRIVATE, so dependants do not inherit them).
function(quillmarch_precompile target)
    if(QUILLMARCH_FAST_BUILD)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# target uses the headers precompiled for source_target (same compiler options).
function(quillmarch_precompile_reuse target source_target)
    if(QUILLMARCH_FAST_BUILD)
        target_precompile_headers(${target} REUSE_FROM ${source_target})
    endif()
endfunction()
