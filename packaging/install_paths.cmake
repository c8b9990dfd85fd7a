# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Runs at install time, when the prefix is known (`cmake --install --prefix`
# may name another than the configured one): the link bin/kestrune to the
# program file, the manual pages, whose FILES sections name the folders the
# files are installed in, and the AppStream data, which names the installed
# screenshot. packaging/CMakeLists.txt sets the kestrune_*
# variables before this script runs.

function(kestrune_full_path variable dir)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  else()
    set(${variable} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
kestrune_full_path(KESTRUNE_FULL_BINDIR "${kestrune_bindir}")
kestrune_full_path(KESTRUNE_FULL_PROGRAM_DIR "${kestrune_program_dir}")
kestrune_full_path(full_mandir "${kestrune_mandir}")
kestrune_full_path(full_datadir "${kestrune_datadir}")

set(stage "${kestrune_stage}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")

# A relative link, so the installed tree can be moved whole; from an
# absolute bin folder it still leads to the program file.
file(RELATIVE_PATH link_target "${KESTRUNE_FULL_BINDIR}" "${KESTRUNE_FULL_PROGRAM_DIR}/kestrune")
file(CREATE_LINK "${link_target}" "${stage}/kestrune" SYMBOLIC)
file(INSTALL "${stage}/kestrune" DESTINATION "${KESTRUNE_FULL_BINDIR}")

# Compressed without a time stamp in the archive.
set(PROJECT_VERSION "${kestrune_version}")
set(KESTRUNE_RELEASE_DATE "${kestrune_release_date}")
set(pages)
foreach(page IN LISTS kestrune_manual_pages)
  get_filename_component(name "${page}" NAME_WLE)
  configure_file("${page}" "${stage}/${name}" @ONLY)
  execute_process(COMMAND gzip -n -9 -c "${stage}/${name}"
                  OUTPUT_FILE "${stage}/${name}.gz" COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND pages "${stage}/${name}.gz")
endforeach()
file(INSTALL ${pages} DESTINATION "${full_mandir}/man1"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The screenshot's size as the file has it (a PNG's header: width and height
# as 4-byte big-endian numbers at offsets 16 and 20).
file(READ "${kestrune_screenshot}" png_size OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${png_size}" 0 8 png_width)
string(SUBSTRING "${png_size}" 8 8 png_height)
math(EXPR KESTRUNE_SCREENSHOT_WIDTH "0x${png_width}")
math(EXPR KESTRUNE_SCREENSHOT_HEIGHT "0x${png_height}")
set(KESTRUNE_SCREENSHOT_PATH "${full_datadir}/kestrune/screenshot.png")
file(READ "${kestrune_releases}" KESTRUNE_RELEASES)
string(STRIP "${KESTRUNE_RELEASES}" KESTRUNE_RELEASES)
configure_file("${kestrune_metainfo}" "${stage}/example.tervanis.kestrune.metainfo.xml" @ONLY)
file(INSTALL "${stage}/example.tervanis.kestrune.metainfo.xml" DESTINATION "${full_datadir}/metainfo"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
