# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The commit a build is made from, for the notices that offer its source:
# writes STAMP (cmake -P, with -DSOURCE_DIR and -DSTAMP) as a list that sets
# BANDPASS_COMMIT (40 hex digits, or empty when it is not known) and
# BANDPASS_COMMIT_DIRTY (TRUE when tracked files differ from that commit,
# as "git describe --dirty" counts them). Run when CMake configures and again
# at every build (the source_revision target of SourceOffer.cmake); STAMP is
# written only when it changes, so that a build that changed nothing lays
# out nothing anew.
#
# The commit is known only when SOURCE_DIR is the top of a git checkout: a
# tarball's tree unpacked inside some other repository (a packaging one,
# say) must not be taken for a commit of that repository.
cmake_minimum_required(VERSION 3.25)

set(commit "")
set(dirty FALSE)
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(status EQUAL 0 AND NOT top STREQUAL "")
    file(REAL_PATH "${top}" top)
  endif()
  if(status EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --verify --quiet HEAD^{commit}
      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND head MATCHES "^[0-9a-f]+$")
      set(commit "${head}")
      # Without optional locks git status does not write the index: a build
      # must not take the lock a git command of the developer's may want.
      set(ENV{GIT_OPTIONAL_LOCKS} 0)
      execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes ERROR_QUIET RESULT_VARIABLE status)
      if(NOT status EQUAL 0 OR NOT changes STREQUAL "")
        set(dirty TRUE)
      endif()
    endif()
  endif()
endif()

set(content "set(BANDPASS_COMMIT \"${commit}\")\nset(BANDPASS_COMMIT_DIRTY ${dirty})\n")
set(old "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${STAMP}" "${content}")
endif()
