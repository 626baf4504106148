# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a file includes a header from a layer above its own. The layers
# are design, then response, then app: design includes only design/ headers,
# response only design/ and response/ ones, and neither includes any Qt
# header. Their tests and the fuzz targets keep to the same rules, but for the
# window's target (fuzz/window_*), which stands on app/ like the program. Headers
# are included by their path from the repository root ("design/x.h"); any
# other quoted include in these folders is reported as well.
#
#   cmake -DSOURCE_DIR=<repository root> -P cmake/CheckLayers.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: pass -DSOURCE_DIR=<repository root>")
endif()

# Each folder and the folders whose headers it may include.
set(allowed_design "design")
set(allowed_response "design;response")
set(allowed_tests/design "design;tests/design")
set(allowed_tests/response "design;response;tests/response")
set(allowed_fuzz "design;response")

set(problems "")
foreach(folder design response tests/design tests/response fuzz)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    if(name MATCHES "^fuzz/window_")
      continue()  # the window's fuzz target drives the window: it stands on app/
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<[Qq]")
        string(APPEND problems "  ${name}: ${line} (no Qt below app/)\n")
      elseif(line MATCHES "\"([^\"]*)\"")
        set(header "${CMAKE_MATCH_1}")
        set(permitted FALSE)
        foreach(allowed IN LISTS allowed_${folder})
          string(FIND "${header}" "${allowed}/" at)
          if(at EQUAL 0)
            set(permitted TRUE)
          endif()
        endforeach()
        if(header MATCHES "\\.\\.")
          set(permitted FALSE)  # "design/../app/x.h"
        endif()
        if(NOT permitted)
          list(JOIN allowed_${folder} "/, " shown)
          string(APPEND problems "  ${name}: ${line} (${folder}/ may include ${shown}/ only)\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes against the layering design -> response -> app:\n${problems}")
endif()
