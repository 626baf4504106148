# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What the notices of the cross builds (the page's, cmake/Web.cmake, and the
# Windows program's, cmake/Windows.cmake) and the page's licences page say
# about where the exact source of a build is: bandpass's commit, and Qt's
# source. Included when CMake configures (bandpass_source_revision_target,
# bandpass_qt_origin) and by the scripts that write the notices at build
# time (bandpass_revision_texts).

# The commit of the source tree, written into BANDPASS_REVISION_STAMP now
# and again at every build (cmake/SourceRevision.cmake), so that a notice
# never names a commit the tree has left. What reads the stamp depends on
# it and on the source_revision target.
function(bandpass_source_revision_target)
  set(stamp ${CMAKE_BINARY_DIR}/source-revision.cmake)
  set(write_stamp ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
                  -P ${PROJECT_SOURCE_DIR}/cmake/SourceRevision.cmake)
  if(NOT TARGET source_revision)
    execute_process(COMMAND ${write_stamp} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cmake/SourceRevision.cmake could not write ${stamp}")
    endif()
    add_custom_target(source_revision ALL COMMAND ${write_stamp} BYPRODUCTS ${stamp} VERBATIM)
  endif()
  set(BANDPASS_REVISION_STAMP ${stamp} PARENT_SCOPE)
endfunction()

# Text as HTML's content or attribute.
function(bandpass_html_escape text variable)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# After the stamp is included (BANDPASS_COMMIT, BANDPASS_COMMIT_DIRTY): what
# a notice says of the commit, for a build named WHAT ("This page"), of
# VERSION, whose repository is HOMEPAGE:
#   BANDPASS_REVISION       the commit, with "-dirty" when the tree had
#                           changes not committed; "unknown" without one
#   BANDPASS_REVISION_URL   the commit's page, else the repository's
#   BANDPASS_REVISION_NOTE  a paragraph of plain text, lines of at most 72
#   BANDPASS_REVISION_HTML  the same for the licences page, after "version
#                           VERSION"
macro(bandpass_revision_texts what version homepage)
  if(BANDPASS_COMMIT STREQUAL "")
    set(BANDPASS_REVISION unknown)
    set(BANDPASS_REVISION_URL "${homepage}")
    set(BANDPASS_REVISION_NOTE
      "${what} was built from a copy of the source that was not a git\ncheckout (a tarball, say), so the commit it came from is not known;\nit is version ${version} of ${homepage}.")
    set(BANDPASS_REVISION_HTML
      ", built from a copy of the source that was not a git checkout (a tarball, say), so the commit it came from is not known")
  else()
    set(BANDPASS_REVISION_URL "${homepage}/commit/${BANDPASS_COMMIT}")
    set(BANDPASS_REVISION_HTML
      ", commit <a href=\"${BANDPASS_REVISION_URL}\"><code>${BANDPASS_COMMIT}</code></a>")
    if(BANDPASS_COMMIT_DIRTY)
      set(BANDPASS_REVISION "${BANDPASS_COMMIT}-dirty")
      set(BANDPASS_REVISION_NOTE
        "${what} was built from commit ${BANDPASS_REVISION}:\nthe tree had changes to that commit's files that were not committed,\nso the commit alone is not the exact source of this build.\n  ${BANDPASS_REVISION_URL}")
      string(APPEND BANDPASS_REVISION_HTML
        " (<code>-dirty</code>: the tree had changes to that commit's files that were not committed, so the commit alone is not the exact source of this build)")
    else()
      set(BANDPASS_REVISION "${BANDPASS_COMMIT}")
      set(BANDPASS_REVISION_NOTE "${what} was built from commit ${BANDPASS_REVISION}:\n  ${BANDPASS_REVISION_URL}")
    endif()
  endif()
endmacro()

# IN with the texts above in place of their @NAMES@, into OUT with NEWLINES
# (LF or CRLF). Only those names: the rest of IN is configured already, and
# its quotes of Qt's patches may hold anything.
function(bandpass_write_revision_texts in out newlines)
  file(READ "${in}" text)
  foreach(name IN ITEMS BANDPASS_REVISION BANDPASS_REVISION_URL BANDPASS_REVISION_NOTE BANDPASS_REVISION_HTML)
    string(REPLACE "@${name}@" "${${name}}" text "${text}")
  endforeach()
  string(REPLACE "\r\n" "\n" text "${text}")
  if(newlines STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE "${out}" "${text}")
endfunction()

# Where the build's Qt came from, for its notices: Debian's qt6-base source
# of DEBIAN_VERSION, as the scripts build it, or, with BANDPASS_QT_PREFIX (a
# Qt of one's own), whatever its builder gives as BANDPASS_QT_SOURCE, which
# that case requires: a notice must name the exact source of what it ships.
# Sets BANDPASS_QT_OWN (TRUE with the prefix), BANDPASS_QT_ORIGIN_SOURCE and
# BANDPASS_QT_ORIGIN_SOURCE_HTML (the builder's words, and as HTML: a link
# when they are one address).
function(bandpass_qt_origin)
  set(BANDPASS_QT_PREFIX "" CACHE PATH
    "A Qt of one's own the build uses (the scripts' BANDPASS_QT_PREFIX); empty for the Qt the scripts build from Debian's source")
  set(BANDPASS_QT_SOURCE "" CACHE STRING
    "Where the exact source of the Qt in BANDPASS_QT_PREFIX is, in the words the notices give (required with it)")
  if(BANDPASS_QT_PREFIX STREQUAL "")
    set(BANDPASS_QT_OWN FALSE PARENT_SCOPE)
    return()
  endif()
  string(STRIP "${BANDPASS_QT_SOURCE}" source)
  if(source STREQUAL "")
    message(FATAL_ERROR
      "BANDPASS_QT_PREFIX names a Qt of your own (${BANDPASS_QT_PREFIX}), and the notice shipped with the build "
      "must say where that Qt's exact source is: set BANDPASS_QT_SOURCE too, to its address or to a sentence "
      "(\"BANDPASS_QT_SOURCE=https://example.org/my-qt-6.4.2.tar.xz\"). The notice says that this Qt is yours, "
      "not Debian's qt6-base, and gives its source in your words.")
  endif()
  bandpass_html_escape("${source}" html)
  if(source MATCHES "^https?://[^ \t\n\"<>]+$")
    set(html "<a href=\"${html}\">${html}</a>")
  endif()
  set(BANDPASS_QT_OWN TRUE PARENT_SCOPE)
  set(BANDPASS_QT_ORIGIN_SOURCE "${source}" PARENT_SCOPE)
  set(BANDPASS_QT_ORIGIN_SOURCE_HTML "${html}" PARENT_SCOPE)
endfunction()

# After bandpass_qt_origin: the page's texts of where its Qt's source is,
# WEB_QT_ORIGIN for the notice (in its list, after the sentence on the
# LGPL) and WEB_QT_ORIGIN_HTML for the licences page (after "Qt X: "), from
# Debian's qt6-base of DEBIAN_VERSION changed as CHANGES says, or the
# builder's words.
function(bandpass_web_qt_origin debian_version changes)
  set(snapshot "https://snapshot.debian.org/package/qt6-base/${debian_version}/")
  if(BANDPASS_QT_OWN)
    set(WEB_QT_ORIGIN "It is not the
  Qt bandpass's scripts build from Debian's qt6-base source: whoever built
  this page built it with a Qt of their own (BANDPASS_QT_PREFIX), whose
  exact source they give as:
    ${BANDPASS_QT_ORIGIN_SOURCE}" PARENT_SCOPE)
    set(WEB_QT_ORIGIN_HTML "whoever built this page built it with a Qt of their own
        (<code>BANDPASS_QT_PREFIX</code>), not the one bandpass's scripts build from Debian's qt6-base source;
        they give its exact source as: ${BANDPASS_QT_ORIGIN_SOURCE_HTML}" PARENT_SCOPE)
  else()
    set(WEB_QT_ORIGIN "It is built from
  Debian's qt6-base source package, version ${debian_version}:
    apt-get source qt6-base=${debian_version}
  or ${snapshot}
  ${changes}" PARENT_SCOPE)
    set(WEB_QT_ORIGIN_HTML "Debian's qt6-base source package, version
        <code>${debian_version}</code>, as <code>apt-get source qt6-base=${debian_version}</code>
        or from <a href=\"${snapshot}\">${snapshot}</a>;
        the lines of it changed for this build are in <a href=\"licences/NOTICE.txt\">the notice</a>." PARENT_SCOPE)
  endif()
endfunction()

# After bandpass_qt_origin: the Windows notice's paragraph on Qt's source,
# BANDPASS_QT_ORIGIN, from Debian's qt6-base of DEBIAN_VERSION (VERSION_URL
# as a URL's path has it), or the builder's words.
function(bandpass_windows_qt_origin debian_version version_url)
  if(BANDPASS_QT_OWN)
    set(BANDPASS_QT_ORIGIN "This Qt is not the one bandpass's scripts build from Debian's qt6-base
source: whoever built this bandpass.exe built it with a Qt of their own
(BANDPASS_QT_PREFIX), whose exact source they give as:

  ${BANDPASS_QT_ORIGIN_SOURCE}" PARENT_SCOPE)
  else()
    set(BANDPASS_QT_ORIGIN "This Qt was built from Debian's qt6-base source package, version
${debian_version}, which is Qt's own source with Debian's patches.
Its exact source:

  apt-get source qt6-base=${debian_version}
  https://snapshot.debian.org/package/qt6-base/${version_url}/" PARENT_SCOPE)
  endif()
endfunction()
