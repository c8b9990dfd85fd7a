# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Version resources of program files. versiongen (tools/versiongen) writes
# a resource from its description; kestrune_embed_version adds it to an
# executable as the section .kestrune_version, which platform/versioninfo.h
# reads back from the file on disk. The section is not loaded into memory.

set(KESTRUNE_VERSION_SECTION .kestrune_version)

# The project's version as a header, kestrune_version.h, defining
# KESTRUNE_VERSION (the newest release of NEWS), for programs that print it; link the
# interface target kestrune_version to include it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrune_version.h.in
               ${PROJECT_BINARY_DIR}/generated/kestrune_version.h @ONLY)
add_library(kestrune_version INTERFACE)
target_include_directories(kestrune_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
# The program's own resource, written by platform/CMakeLists.txt.
set(KESTRUNE_VERSION_BLOB ${PROJECT_BINARY_DIR}/platform/kestrune_version.bin)

# The binutils one whatever the compiler: the fixtures use its generic ELF
# output formats, which llvm-objcopy lacks.
find_program(KESTRUNE_OBJCOPY objcopy REQUIRED)

# kestrune_version_blob(<output> <description> [TRANSLATION <8 hex digits>])
# Writes the resource of <description> to <output>; TRANSLATION stores the
# strings under that translation in place of the description's own.
function(kestrune_version_blob output description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TRANSLATION" "")
  set(translation)
  if(arg_TRANSLATION)
    set(translation --translation ${arg_TRANSLATION})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND versiongen ${description} ${output} ${translation}
    DEPENDS versiongen ${description}
    COMMENT "Writing version resource ${output}"
    VERBATIM)
endfunction()

# kestrune_embed_version(<target> <blob-file>)
# After every link of the executable <target>, puts <blob-file> into it as
# its version resource (replacing one already there); a changed blob relinks.
function(kestrune_embed_version target blob)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${KESTRUNE_OBJCOPY}
            --remove-section ${KESTRUNE_VERSION_SECTION}
            --add-section ${KESTRUNE_VERSION_SECTION}=${blob}
            --set-section-flags ${KESTRUNE_VERSION_SECTION}=noload,readonly
            $<TARGET_FILE:${target}>
    COMMENT "Adding version resource to ${target}"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${blob})
  add_dependencies(${target} kestrune_version_blobs)
endfunction()
