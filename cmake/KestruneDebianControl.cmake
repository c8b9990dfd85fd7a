# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# debian/control is the one list of the binary packages: dpkg-buildpackage
# reads it, and the CPack packages of scripts/package.sh are made from it
# here. Each binary package is the CMake install component of the same name.
#
# kestrune_read_debian_control(<file>) sets, in the caller's scope:
#   KESTRUNE_DEB_PACKAGES                 the binary packages, in file order
#   KESTRUNE_DEB_SOURCE_<field>           a field of the source stanza
#   KESTRUNE_DEB_<package>_<field>        a field of a binary stanza
# Fields are named as in the file (Depends, Description, ...); a folded
# field's lines are joined by newlines, its leading blank kept.

function(kestrune_read_debian_control file)
  file(READ ${file} text)
  # One list element per line; a ';' in the text must not split an element.
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(APPEND lines "")  # ends the last stanza
  set(packages)
  set(stanza_fields)
  set(field)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*$")
      if(stanza_fields)
        if(DEFINED stanza_Package)
          set(prefix KESTRUNE_DEB_${stanza_Package})
          list(APPEND packages ${stanza_Package})
        elseif(DEFINED stanza_Source)
          set(prefix KESTRUNE_DEB_SOURCE)
        else()
          message(FATAL_ERROR "${file}: a stanza has neither Source nor Package")
        endif()
        foreach(name IN LISTS stanza_fields)
          set(${prefix}_${name} "${stanza_${name}}" PARENT_SCOPE)
          unset(stanza_${name})
        endforeach()
        set(stanza_fields)
        set(field)
      endif()
    elseif(line MATCHES "^[ \t]")
      if(NOT field)
        message(FATAL_ERROR "${file}: a continuation line before any field: '${line}'")
      endif()
      string(APPEND stanza_${field} "\n${line}")
    elseif(line MATCHES "^([A-Za-z0-9-]+):[ \t]*(.*)$")
      set(field ${CMAKE_MATCH_1})
      set(stanza_${field} "${CMAKE_MATCH_2}")
      list(APPEND stanza_fields ${field})
    else()
      message(FATAL_ERROR "${file}: not a field: '${line}'")
    endif()
  endforeach()
  if(NOT packages)
    message(FATAL_ERROR "${file} names no binary package")
  endif()
  set(KESTRUNE_DEB_PACKAGES ${packages} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()

# kestrune_deb_relations(<variable> <field text> <version>)
# A Depends-like field as CPack writes it: folded onto one line, the version
# put in for ${binary:Version} and ${source:Version}, and ${shlibs:Depends}
# and ${misc:Depends} left out (CPack's dpkg-shlibdeps call gives the library
# ones; the other stands for debhelper's own). Any other substitution
# variable is a build error, so it is never passed through as text.
function(kestrune_deb_relations variable field version)
  string(REGEX REPLACE "[ \t]*\n[ \t]*" " " field "${field}")
  string(REPLACE "\${binary:Version}" "${version}" field "${field}")
  string(REPLACE "\${source:Version}" "${version}" field "${field}")
  set(relations)
  string(REPLACE "," ";" items "${field}")
  foreach(item IN LISTS items)
    string(STRIP "${item}" item)
    if(item STREQUAL "" OR item STREQUAL "\${shlibs:Depends}" OR item STREQUAL "\${misc:Depends}")
      continue()
    endif()
    if(item MATCHES "\\$\\{")
      message(FATAL_ERROR "debian/control: CPack has no value for '${item}'; "
                          "give it in cmake/KestruneDebianControl.cmake")
    endif()
    list(APPEND relations "${item}")
  endforeach()
  list(JOIN relations ", " relations)
  set(${variable} "${relations}" PARENT_SCOPE)
endfunction()
