# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What the browser build links differently, included by app/CMakeLists.txt
# where Qt's imported targets are seen.

# Qt's style icons, the largest part of Qt's own resources besides its
# fonts, are PNGs that no compression shrinks; the window draws none of them
# (app/no_style_icons.cpp says why), so Qt 6.4's are left out of every
# program, the tests' included, which then draw what the page draws. Later
# Qt is untried without them and keeps them.
if(EMSCRIPTEN AND TARGET Qt6::Widgets AND TARGET Qt6::Widgets_resources_1 AND Qt6_VERSION VERSION_LESS 6.5)
  set_property(TARGET Qt6::Widgets_resources_1 PROPERTY IMPORTED_OBJECTS_RELEASE "")
  set_property(TARGET Qt6::Widgets_resources_1 PROPERTY IMPORTED_OBJECTS "")
  add_library(bandpass_no_style_icons STATIC ${PROJECT_SOURCE_DIR}/app/no_style_icons.cpp)
  target_link_libraries(bandpass_no_style_icons PRIVATE bandpass_flags)
  set_property(TARGET Qt6::Widgets APPEND PROPERTY INTERFACE_LINK_LIBRARIES bandpass_no_style_icons)
endif()

# Qt's platform plugin carries faces of its own (DejaVu Sans and DejaVu Sans
# Mono, and in Qt 6.4 Bitstream Vera Sans: 560 kB gzipped), which draw only
# what the window's face, Liberation Sans, lacks. The program carries its
# faces cut to that (packaging/web/subset_fonts.py, from Debian's
# fonts-dejavu-core) and Qt's copies are left out, where the program carries
# its face (app/CMakeLists.txt).
set(BANDPASS_WEB_FONTS OFF)
if(EMSCRIPTEN AND TARGET Qt6::QWasmIntegrationPlugin_resources_1)
  set(BANDPASS_WEB_FONTS ON)
  set(BANDPASS_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH "A Python with fontTools, which cuts the page's faces")
  set(BANDPASS_DEJAVU_SANS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "DejaVu Sans, whose characters the window's face lacks the page carries")
  set(BANDPASS_DEJAVU_SANS_MONO /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf CACHE FILEPATH "DejaVu Sans Mono, likewise")
  execute_process(COMMAND ${BANDPASS_FONT_PYTHON} -c "import fontTools.subset"
    RESULT_VARIABLE font_tools_missing OUTPUT_QUIET ERROR_QUIET)
  if(font_tools_missing)
    message(FATAL_ERROR "The browser build cuts its faces with fontTools (Debian's python3-fonttools), "
      "which ${BANDPASS_FONT_PYTHON} (BANDPASS_FONT_PYTHON) cannot import")
  endif()
  foreach(face BANDPASS_DEJAVU_SANS BANDPASS_DEJAVU_SANS_MONO)
    if(NOT EXISTS "${${face}}")
      message(FATAL_ERROR "The browser build carries the characters of ${${face}} (${face}) that "
        "Liberation Sans lacks, and it is not there: Debian's fonts-dejavu-core has it")
    endif()
  endforeach()
endif()
