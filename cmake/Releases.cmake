# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The documents of the Debian package and of software centres, made from
# templates in packaging/ into ${BANDPASS_GENERATED_DIR}:
#   copyright                      Debian's machine-readable copyright file
#   changelog.gz                   Debian changelog, an entry for each release
#   bandpass.1.gz                  the manual page
#   <app id>.metainfo.xml          AppStream metainfo
# Every version number in them is project()'s or one of the earlier releases
# in packaging/releases.cmake. Needs BANDPASS_APP_ID and BANDPASS_MAINTAINER.

set(BANDPASS_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(_bandpass_releases "")

# Records one release of packaging/releases.cmake (see there).
function(bandpass_release)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "VERSION;DATE" "CHANGES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_DATE OR NOT arg_CHANGES)
    message(FATAL_ERROR "bandpass_release([VERSION v] DATE YYYY-MM-DD CHANGES text...): "
      "got ${ARGV}")
  endif()
  list(LENGTH _bandpass_releases index)
  if(index EQUAL 0)
    if(arg_VERSION)
      message(FATAL_ERROR "packaging/releases.cmake: the first release is the one being "
        "built and takes its version from project(); it must not name ${arg_VERSION}")
    endif()
    set(arg_VERSION ${PROJECT_VERSION})
  else()
    if(NOT arg_VERSION)
      message(FATAL_ERROR "packaging/releases.cmake: release ${index} (from the top) names no VERSION")
    endif()
    list(GET _bandpass_releases -1 newer)
    if(NOT newer VERSION_GREATER arg_VERSION)
      message(FATAL_ERROR "packaging/releases.cmake: ${arg_VERSION} is listed after ${newer}; "
        "newest first, and project()'s version must be above every earlier release")
    endif()
    list(GET _bandpass_release_dates -1 newer_date)
    if(newer_date STRLESS arg_DATE)
      message(FATAL_ERROR "packaging/releases.cmake: ${arg_VERSION} (${arg_DATE}) "
        "is dated after ${newer} (${newer_date})")
    endif()
  endif()
  if(NOT arg_DATE MATCHES "^(19|20)[0-9][0-9]-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$")
    message(FATAL_ERROR "packaging/releases.cmake: ${arg_VERSION}: date ${arg_DATE} is not YYYY-MM-DD")
  endif()
  list(APPEND _bandpass_releases ${arg_VERSION})
  list(APPEND _bandpass_release_dates ${arg_DATE})
  # CMake lists cannot hold semicolons; keep the changes as separate
  # variables, one list per release.
  set(_bandpass_release_changes_${index} "${arg_CHANGES}" PARENT_SCOPE)
  set(_bandpass_releases "${_bandpass_releases}" PARENT_SCOPE)
  set(_bandpass_release_dates "${_bandpass_release_dates}" PARENT_SCOPE)
endfunction()

# YYYY-MM-DD -> "Sat, 12 Dec 2026 12:00:00 +0000" (the date format of Debian
# changelogs). The weekday by Sakamoto's method.
function(_bandpass_changelog_date iso out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" unused "${iso}")
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(days Sun Mon Tue Wed Thu Fri Sat)
  math(EXPR i "${m} - 1")
  list(GET offsets ${i} offset)
  list(GET months ${i} month)
  set(yy ${y})
  if(m LESS 3)
    math(EXPR yy "${y} - 1")
  endif()
  math(EXPR w "(${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 + ${offset} + ${d}) % 7")
  list(GET days ${w} day)
  set(${out} "${day}, ${CMAKE_MATCH_3} ${month} ${y} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# Wraps text into lines of at most 78 columns: "  * " before the first and
# four blanks before the rest, as Debian changelogs list changes.
function(_bandpass_changelog_item text out)
  string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(line "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 78 AND NOT line MATCHES "^ +\\*?$")
      string(APPEND result "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

function(_bandpass_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

include(${PROJECT_SOURCE_DIR}/packaging/releases.cmake)
list(LENGTH _bandpass_releases _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "packaging/releases.cmake lists no release")
endif()
list(GET _bandpass_release_dates 0 BANDPASS_RELEASE_DATE)

set(_changelog "")
set(BANDPASS_APPSTREAM_RELEASES "")
math(EXPR _last "${_count} - 1")
foreach(_i RANGE ${_last})
  list(GET _bandpass_releases ${_i} _version)
  list(GET _bandpass_release_dates ${_i} _date)
  _bandpass_changelog_date(${_date} _when)
  if(_i GREATER 0)
    string(APPEND _changelog "\n")
  endif()
  string(APPEND _changelog "bandpass (${_version}) unstable; urgency=medium\n\n")
  string(APPEND BANDPASS_APPSTREAM_RELEASES
    "    <release version=\"${_version}\" date=\"${_date}\">\n"
    "      <description>\n        <ul>\n")
  foreach(_change IN LISTS _bandpass_release_changes_${_i})
    _bandpass_changelog_item("${_change}" _item)
    string(APPEND _changelog "${_item}")
    _bandpass_xml_escape("${_change}" _xml)
    string(APPEND BANDPASS_APPSTREAM_RELEASES "          <li>${_xml}</li>\n")
  endforeach()
  string(APPEND _changelog "\n -- ${BANDPASS_MAINTAINER}  ${_when}\n")
  string(APPEND BANDPASS_APPSTREAM_RELEASES "        </ul>\n      </description>\n    </release>")
  if(_i LESS _last)
    string(APPEND BANDPASS_APPSTREAM_RELEASES "\n")
  endif()
endforeach()

file(CONFIGURE OUTPUT ${BANDPASS_GENERATED_DIR}/changelog CONTENT "${_changelog}")

# The copyright template starts with a comment block that the Debian format
# has no place for.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/copyright)
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright _copyright)
string(FIND "${_copyright}" "\nFormat: " _start)
if(_start LESS 0)
  message(FATAL_ERROR "packaging/copyright has no Format: line")
endif()
math(EXPR _start "${_start} + 1")
string(SUBSTRING "${_copyright}" ${_start} -1 _copyright)
file(CONFIGURE OUTPUT ${BANDPASS_GENERATED_DIR}/copyright CONTENT "${_copyright}" @ONLY)

configure_file(${PROJECT_SOURCE_DIR}/packaging/${BANDPASS_APP_ID}.metainfo.xml.in
  ${BANDPASS_GENERATED_DIR}/${BANDPASS_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/bandpass.1.in
  ${BANDPASS_GENERATED_DIR}/bandpass.1 @ONLY)

# Debian wants the manual page and the changelog compressed at the highest
# level, without a name or time stamp in the gzip header.
find_program(BANDPASS_GZIP gzip REQUIRED)
set(_compressed "")
foreach(_doc bandpass.1 changelog)
  add_custom_command(OUTPUT ${BANDPASS_GENERATED_DIR}/${_doc}.gz
    COMMAND ${BANDPASS_GZIP} -9 -n -k -f ${_doc}
    DEPENDS ${BANDPASS_GENERATED_DIR}/${_doc}
    WORKING_DIRECTORY ${BANDPASS_GENERATED_DIR}
    COMMENT "Compressing ${_doc}"
    VERBATIM)
  list(APPEND _compressed ${BANDPASS_GENERATED_DIR}/${_doc}.gz)
endforeach()
add_custom_target(bandpass_docs ALL DEPENDS ${_compressed})
