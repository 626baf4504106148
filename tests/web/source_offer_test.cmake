# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Where the notices say the source is (cmake -P, with -DSOURCE_DIR, -DWORK
# and -DHOMEPAGE, project()'s HOMEPAGE_URL):
#   - the commit (cmake/SourceRevision.cmake) of a checkout, clean and with
#     a changed file; nothing for a tree that is no checkout, or that lies
#     inside another repository's; and the stamp left alone when nothing
#     changed;
#   - the notices and the licences page (the real templates, configured by
#     source_offer/CMakeLists.txt as the builds configure them) with that
#     commit and its link, or the sentence for an unknown one;
#   - with BANDPASS_QT_PREFIX, a Qt of one's own: configuring fails without
#     BANDPASS_QT_SOURCE, and with it the notices give the builder's words,
#     never Debian's qt6-base or bandpass's patches.
cmake_minimum_required(VERSION 3.25)

set(failures 0)
macro(expect condition what)
  cmake_language(EVAL CODE "if(${condition})\nset(holds TRUE)\nelse()\nset(holds FALSE)\nendif()")
  if(NOT holds)
    message(SEND_ERROR "FAIL: ${what}")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

find_program(GIT git REQUIRED)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
function(git repo)
  execute_process(COMMAND "${GIT}" -C "${repo}" -c user.name=test -c user.email=test@example.org
                          -c init.defaultBranch=main -c commit.gpgsign=false ${ARGN}
    OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN} in ${repo}: ${err}")
  endif()
  set(git_out "${out}" PARENT_SCOPE)
endfunction()
# The stamp of SOURCE: sets stamp_commit and stamp_dirty.
function(stamp_of source stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -DSTAMP=${stamp}
                          -P ${SOURCE_DIR}/cmake/SourceRevision.cmake RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "SourceRevision.cmake failed on ${source}")
  endif()
  include(${stamp})
  set(stamp_commit "${BANDPASS_COMMIT}" PARENT_SCOPE)
  set(stamp_dirty "${BANDPASS_COMMIT_DIRTY}" PARENT_SCOPE)
endfunction()

# --- the commit ----------------------------------------------------------------
set(repo "${WORK}/repo")
file(MAKE_DIRECTORY "${repo}/sub")
file(WRITE "${repo}/CMakeLists.txt" "one\n")
file(WRITE "${repo}/sub/file.txt" "two\n")
git("${WORK}" init -q repo)
git("${repo}" add CMakeLists.txt sub/file.txt)
git("${repo}" commit -q -m first)
git("${repo}" rev-parse HEAD)
set(head "${git_out}")

stamp_of("${repo}" "${WORK}/clean.cmake")
expect("stamp_commit STREQUAL head" "a clean checkout's commit is \"${stamp_commit}\", not ${head}")
expect("NOT stamp_dirty" "a clean checkout counts as changed")

file(WRITE "${repo}/untracked.txt" "not added\n")
stamp_of("${repo}" "${WORK}/untracked.cmake")
expect("stamp_commit STREQUAL head AND NOT stamp_dirty" "a file never added makes the tree count as changed")

file(APPEND "${repo}/sub/file.txt" "changed\n")
stamp_of("${repo}" "${WORK}/dirty.cmake")
expect("stamp_commit STREQUAL head AND stamp_dirty" "a changed tracked file: \"${stamp_commit}\", dirty ${stamp_dirty}")
git("${repo}" add sub/file.txt)
stamp_of("${repo}" "${WORK}/staged.cmake")
expect("stamp_dirty" "a change staged but not committed does not count")

file(MAKE_DIRECTORY "${WORK}/tarball")
file(WRITE "${WORK}/tarball/CMakeLists.txt" "one\n")
stamp_of("${WORK}/tarball" "${WORK}/tarball.cmake")
expect("stamp_commit STREQUAL \"\" AND NOT stamp_dirty" "a tree that is no checkout has commit \"${stamp_commit}\"")
# A tarball unpacked inside another repository (a packaging one): that
# repository's commit is not the source's.
stamp_of("${repo}/sub" "${WORK}/inside.cmake")
expect("stamp_commit STREQUAL \"\"" "a tree inside another checkout takes its commit ${stamp_commit}")

# A new commit is seen at once; the same one leaves the stamp untouched,
# so that what depends on it is not built again: its time, set back to
# 2001, stays.
git("${repo}" commit -q -m second)
git("${repo}" rev-parse HEAD)
set(second "${git_out}")
stamp_of("${repo}" "${WORK}/clean.cmake")
expect("stamp_commit STREQUAL second" "after a new commit the stamp says ${stamp_commit}, not ${second}")
execute_process(COMMAND touch -d 2001-01-01T00:00:00Z "${WORK}/clean.cmake" RESULT_VARIABLE status)
expect("status EQUAL 0" "touch could not set the stamp's time")
stamp_of("${repo}" "${WORK}/clean.cmake")
file(TIMESTAMP "${WORK}/clean.cmake" written "%Y" UTC)
expect("written STREQUAL 2001" "the stamp was written again (${written}) although the commit is the same")

# --- the notices ---------------------------------------------------------------
# configure_case(NAME STAMP [-D...]): configures source_offer/ into
# WORK/NAME; sets case_status and case_output, and reads the outputs into
# web_notice, web_page and windows_notice (CR LF made LF).
function(configure_case name stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/web/source_offer -B ${WORK}/${name}
                          -DBANDPASS_SOURCE_DIR=${SOURCE_DIR} -DHOMEPAGE=${HOMEPAGE} -DSTAMP=${stamp} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(case_status ${status} PARENT_SCOPE)
  set(case_output "${out}${err}" PARENT_SCOPE)
  foreach(file IN ITEMS web_notice:web/NOTICE.txt web_page:web/licences.html windows_notice:windows/NOTICE.txt)
    string(REPLACE ":" ";" file "${file}")
    list(GET file 0 variable)
    list(GET file 1 path)
    set(text "")
    if(EXISTS ${WORK}/${name}/${path})
      file(READ ${WORK}/${name}/${path} text)
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
  endforeach()
endfunction()
macro(expect_in variable text what)
  string(FIND "${${variable}}" "${text}" at)
  expect("at GREATER -1" "${what}: ${variable} lacks \"${text}\"")
endmacro()
macro(expect_not_in variable text what)
  string(FIND "${${variable}}" "${text}" at)
  expect("at EQUAL -1" "${what}: ${variable} holds \"${text}\"")
endmacro()

configure_case(debian "${WORK}/clean.cmake" -DBANDPASS_QT_PREFIX= -DBANDPASS_QT_SOURCE=)
expect("case_status EQUAL 0" "the scripts' Qt: configuring failed:\n${case_output}")
foreach(file IN ITEMS web_notice web_page windows_notice)
  expect_in(${file} "${HOMEPAGE}/commit/${second}" "a clean tree")
  expect_not_in(${file} "-dirty" "a clean tree")
  expect_not_in(${file} "@" "a clean tree's placeholders")
endforeach()
expect_in(web_notice "This page was built from commit ${second}:" "a clean tree")
expect_in(windows_notice "bandpass.exe was built from commit ${second}:" "a clean tree")
expect_in(web_page "commit <a href=\"${HOMEPAGE}/commit/${second}\"><code>${second}</code></a>" "a clean tree")
foreach(file IN ITEMS web_notice web_page windows_notice)
  expect_in(${file} "apt-get source qt6-base=6.4.2+dfsg-10" "the scripts' Qt")
endforeach()
expect_in(web_notice "changed by these patches" "the scripts' Qt")
expect_in(web_page "https://snapshot.debian.org/package/qt6-base/6.4.2+dfsg-10/" "the scripts' Qt")
expect_in(windows_notice "https://snapshot.debian.org/package/qt6-base/6.4.2%2Bdfsg-10/" "the scripts' Qt")

configure_case(dirty "${WORK}/dirty.cmake")
foreach(file IN ITEMS web_notice web_page windows_notice)
  expect_in(${file} "${HOMEPAGE}/commit/${head}" "a changed tree")
  expect_in(${file} "not committed" "a changed tree")
endforeach()
expect_in(web_notice "commit ${head}-dirty" "a changed tree")
expect_in(windows_notice "commit ${head}-dirty" "a changed tree")

configure_case(tarball "${WORK}/tarball.cmake")
foreach(file IN ITEMS web_notice web_page windows_notice)
  expect_in(${file} "so the commit it came from is not known" "no checkout")
  expect_not_in(${file} "/commit/" "no checkout")
endforeach()

# A Qt of one's own: the notices give the builder's words for its source.
configure_case(own-no-source "${WORK}/clean.cmake" -DBANDPASS_QT_PREFIX=/opt/my-qt -DBANDPASS_QT_SOURCE=)
expect("NOT case_status EQUAL 0" "a Qt of one's own without BANDPASS_QT_SOURCE configured")
string(REGEX REPLACE "[ \n]+" " " said "${case_output}")
expect_in(said "set BANDPASS_QT_SOURCE too" "a Qt of one's own without BANDPASS_QT_SOURCE: the message")
set(address "https://example.org/my-qt.tar.xz?v=6.4.2&patched=1")
configure_case(own-address "${WORK}/clean.cmake" -DBANDPASS_QT_PREFIX=/opt/my-qt "-DBANDPASS_QT_SOURCE=${address}")
expect("case_status EQUAL 0" "a Qt of one's own with an address: configuring failed:\n${case_output}")
foreach(file IN ITEMS web_notice web_page windows_notice)
  expect_not_in(${file} "apt-get source qt6-base" "a Qt of one's own")
  expect_not_in(${file} "snapshot.debian.org" "a Qt of one's own")
  expect_not_in(${file} "changed by these patches" "a Qt of one's own")
  expect_in(${file} "Qt of their own" "a Qt of one's own")
  expect_in(${file} "${HOMEPAGE}/commit/${second}" "a Qt of one's own")
endforeach()
expect_in(web_notice "they give as:\n    ${address}\n" "a Qt of one's own")
expect_in(windows_notice "they give as:\n\n  ${address}\n" "a Qt of one's own")
string(REPLACE "&" "&amp;" html_address "${address}")
expect_in(web_page "<a href=\"${html_address}\">${html_address}</a>" "a Qt of one's own, as a link")
set(words "the tarball <my-qt.tar.xz> I mail on request")
configure_case(own-words "${WORK}/clean.cmake" -DBANDPASS_QT_PREFIX=/opt/my-qt "-DBANDPASS_QT_SOURCE=${words}")
expect("case_status EQUAL 0" "a Qt of one's own in words: configuring failed:\n${case_output}")
expect_in(web_page "the tarball &lt;my-qt.tar.xz&gt; I mail on request" "a Qt of one's own in words, as HTML")
expect_not_in(web_page "<my-qt" "a Qt of one's own in words, as HTML")
expect_in(windows_notice "${words}" "a Qt of one's own in words")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the source offer's checks failed")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "PASS: the commit, the notices, the licences page and a Qt of one's own")
