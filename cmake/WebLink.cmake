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
