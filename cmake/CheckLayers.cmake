# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a file of the core, its tests or the fuzz targets includes a
# header by a path with "..". The compiler keeps every other include within
# the layers (see IncludeRoots.cmake), but a path that climbs out of the
# including file's folder ("../app/twips.h") or out of an include root is
# found all the same, so it is refused here.
#
#   cmake -DSOURCE_DIR=<repository root> -P cmake/CheckLayers.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: pass -DSOURCE_DIR=<repository root>")
endif()

set(problems "")
foreach(folder design response tests/design tests/response tests/support fuzz)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "[\"<][^\">]*\\.\\.[^\">]*[\">]")
        string(APPEND problems "  ${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes by a path that climbs out of its folder (write the path from the "
                      "repository root, within the layers design -> response -> app):\n${problems}")
endif()
