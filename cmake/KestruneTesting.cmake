# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# How the test suites are registered. Included only when BUILD_TESTING is on,
# so a build without tests needs neither GoogleTest nor Qt Test.
#
# Labels, for `ctest -L` and `ctest -LE`:
#   sanitize  runs in the sanitizer pass of scripts/test.sh as well
#   e2e       drives the real program in its own X server (Xvfb)
#   package   checks an installed tree of the program
#   stress    long runs over large generated inputs
find_package(GTest REQUIRED)
include(GoogleTest)

# The programs an end-to-end script's X session needs (tests/e2e/xsession.sh).
set(KESTRUNE_X_SESSION_TOOLS Xvfb openbox xdotool xwininfo xprop setxkbmap)

# A Qt Test program of one source file, <name>.cpp, run by ctest on the
# offscreen platform, in the normal run and in the sanitizer pass.
#   kestrune_qt_test(<name> LIBRARIES <libraries...> [TIMEOUT <seconds>])
function(kestrune_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "LIBRARIES")
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS sanitize)
  if(arg_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()

# A test run by a script or program that needs tools outside the build.
#   kestrune_tool_test(<name> COMMAND <command...> [NEEDS <programs...>]
#                      [LABELS <labels...>] [TIMEOUT <seconds>] [RUN_SERIAL])
# The programs of NEEDS are looked for on PATH when the test runs; when one is
# missing the test is skipped (exit code 77), with the missing ones named.
# RUN_SERIAL keeps a test that times real windows away from the rest.
function(kestrune_tool_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "TIMEOUT" "COMMAND;NEEDS;LABELS")
  if(NOT arg_COMMAND)
    message(FATAL_ERROR "kestrune_tool_test(${name}): COMMAND is missing")
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/needs.sh ${arg_NEEDS} -- ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  if(arg_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# The environment that gives a test program one font family alone, as a
# machine with only that family installed would: a fontconfig file that
# names its one folder, written into the build tree.
#   kestrune_one_family_fonts(<variable> <folder under /usr/share/fonts/truetype>)
# DejaVu is taken as Debian installs it by default (fonts-dejavu-core):
# without the faces of fonts-dejavu-extra, so its italics are slanted by the
# renderer. The environment names the folder in KESTRUNE_FONT_FOLDER, so a
# test can skip a family that is not installed.
function(kestrune_one_family_fonts variable folder)
  set(fonts /usr/share/fonts/truetype/${folder})
  set(dir ${PROJECT_BINARY_DIR}/fonts/${folder})
  set(core_only)
  if(folder STREQUAL dejavu)
    string(CONCAT core_only "<selectfont><rejectfont><glob>*Oblique*</glob><glob>*Condensed*</glob>"
      "<glob>*ExtraLight*</glob><glob>*MathTeXGyre*</glob></rejectfont></selectfont>")
  endif()
  file(WRITE ${dir}/fonts.conf
    "<fontconfig><dir>${fonts}</dir>${core_only}<cachedir>${dir}/cache</cachedir></fontconfig>\n")
  set(${variable} "FONTCONFIG_FILE=${dir}/fonts.conf;KESTRUNE_FONT_FOLDER=${fonts}" PARENT_SCOPE)
endfunction()
