# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Headers are included by their path from the repository root
# ("response/sweep.h"), but no target sees the repository root itself. Each
# folder gets an include root of its own in the build tree, a directory that
# holds that folder alone (a symbolic link to it), and each target is given
# the root of its own folder and, through what it links, those of the layers
# below. A header of a layer that a target does not link is then not found,
# whether it is included with quotes or angle brackets.
#
# A folder may lie deeper ("tests/app"): its root then holds that folder
# alone under its full path, so a test program given the roots of its own
# folder and of tests/support finds the headers of no other test folder.
#
#   bandpass_include_root(<target> PUBLIC|PRIVATE <folder>)

function(bandpass_include_root target scope folder)
  string(REPLACE "/" "-" name "${folder}")
  set(root "${PROJECT_BINARY_DIR}/include-roots/${name}")
  if(NOT EXISTS "${root}/${folder}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
