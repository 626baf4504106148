# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The built page names the commit of the tree it was built from, as git
# tells it now, in its notice and its licences page, with a link to it
# (cmake -P, with -DPAGE, the page's folder, -DSOURCE_DIR and -DHOMEPAGE,
# project()'s HOMEPAGE_URL). A commit made or a file changed since the
# last build leaves it stale, and the test fails until the next build.
cmake_minimum_required(VERSION 3.25)

file(READ "${PAGE}/index.html" index)
if(NOT index MATCHES "<meta name=\"bandpass-build\" content=\"([^\"]+)\">")
  message(FATAL_ERROR "${PAGE}/index.html names no build")
endif()
set(build "${CMAKE_MATCH_1}")
file(READ "${PAGE}/${build}/licences/NOTICE.txt" notice)
file(READ "${PAGE}/${build}/licences.html" licences)

find_program(GIT git)
set(commit "")
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(status EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(ENV{GIT_OPTIONAL_LOCKS} 0)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes)
    set(changed 0)
    if(NOT changes STREQUAL "")
      set(changed 1)
    endif()
  endif()
endif()

set(problems "")
macro(expect text where what)
  string(FIND "${${where}}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND problems "\n  the ${where} does not hold ${what}: \"${text}\"")
  endif()
endmacro()
if(commit STREQUAL "")
  expect("so the commit it came from is not known" notice "that the commit is not known")
  expect("so the commit it came from is not known" licences "that the commit is not known")
else()
  set(shown "${commit}")
  if(NOT changed EQUAL 0)
    set(shown "${commit}-dirty")
  endif()
  expect("built from commit ${shown}:" notice "the tree's commit")
  expect("${HOMEPAGE}/commit/${commit}" notice "the link to the commit")
  expect("<a href=\"${HOMEPAGE}/commit/${commit}\"><code>${commit}</code></a>" licences "the link to the commit")
  if(NOT changed EQUAL 0)
    expect("<code>-dirty</code>" licences "that the tree had changes")
  endif()
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "the page's build ${build}:${problems}")
endif()
message(STATUS "PASS: build ${build} names commit ${shown}")
