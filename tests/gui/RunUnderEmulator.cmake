# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a GUI test built for Windows through the emulator (wine). Two things differ there: wine
# passes no QT_* variable on, so the platform is named on the command line; and QtTest on
# Windows writes to the debugger rather than to a pipe, so its output goes to a file, printed
# here afterwards.
#
#   cmake -DEMULATOR="env|...|wine64" -DPROGRAM=test.exe -DOUTPUT=name.txt -P RunUnderEmulator.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${emulator} "${PROGRAM}" -platform offscreen -o "${OUTPUT},txt"
                RESULT_VARIABLE result)
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" text)
    message("${text}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
