# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The browser build (Qt for WebAssembly, see scripts/web.sh): the static page
# and its zip, and Qt's offscreen platform for the tests of the window, which
# run under node where there is no page. Included at the end of the
# top-level list in place of Install.cmake, once every target exists.

if(BANDPASS_BUILD_APP)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
endif()
foreach(program IN ITEMS app_tests e2e_checker click_bench)
  if(TARGET ${program})
    # Linking a static plugin's target imports it. Qt's WebAssembly code
    # calls into JavaScript through embind, which Qt 6.8 adds only to the
    # programs made with qt_add_executable.
    target_link_libraries(${program} PRIVATE Qt6::QOffscreenIntegrationPlugin embind)
  endif()
endforeach()

if(NOT TARGET bandpass)
  return()
endif()

# Qt's clipboard asks for permissions WebKit does not know, and never looks
# at the answers, which WebKit's console then reports as unhandled errors
# (packaging/web/clipboard_permissions.js).
set(clipboard_permissions ${PROJECT_SOURCE_DIR}/packaging/web/clipboard_permissions.js)
target_link_options(bandpass PRIVATE "SHELL:--pre-js ${clipboard_permissions}")
set_property(TARGET bandpass APPEND PROPERTY LINK_DEPENDS ${clipboard_permissions})
# A host's policy may forbid making code from text at run time
# (Content-Security-Policy without 'unsafe-eval'): embind then calls the
# program's functions without making a JavaScript function for each.
target_link_options(bandpass PRIVATE "SHELL:-s DYNAMIC_EXECUTION=0")

# The page (index.html, the program's own, with its loading indicator and
# its messages; its service worker and web app manifest; Qt's loader, the
# program's js and wasm, the icons, and the licences with a page that lists
# them), in build-web/page/ and packed into bandpass-web-<version>.zip.
# cmake/WebPage.cmake lays it out once the program is linked, with every file
# but index.html, sw.js and the manifest in a folder named after the build.
set(page_dir ${CMAKE_BINARY_DIR}/page)
set(configured_dir ${CMAKE_BINARY_DIR}/web)
set(WEB_APP_NAME bandpass)
# The window's controls reach 14895 twips across and 10050 down: 993 x 670
# logical pixels. A screen narrower than this gets a page that wide, which
# its browser scales to fit.
set(WEB_WINDOW_WIDTH 1000)
set(WEB_WINDOW_HEIGHT 680)
# Qt 6.4's loader draws into a canvas and fetches the program itself, and
# its compositor needs WebGL; from Qt 6.5 on, the program draws into an
# element of the page. start.js keeps the part for its Qt alone.
if(Qt6_VERSION VERSION_LESS 6.5)
  set(WEB_SCREEN_ELEMENT [=[<canvas id="qtcanvas"></canvas>]=])
  set(WEB_NEEDS_WEBGL true)
  set(loader_kept QT_6_4)
  set(loader_dropped QT_6_5)
else()
  set(WEB_SCREEN_ELEMENT [=[<div id="qtcanvas"></div>]=])
  set(WEB_NEEDS_WEBGL false)
  set(loader_kept QT_6_5)
  set(loader_dropped QT_6_4)
endif()
# Read here, not configured: a change to it must configure again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/web/start.js.in)
file(READ ${PROJECT_SOURCE_DIR}/packaging/web/start.js.in start_js)
string(REGEX REPLACE "// ${loader_dropped}_BEGIN.*// ${loader_dropped}_END\n" "" start_js "${start_js}")
string(REGEX REPLACE "// ${loader_kept}_(BEGIN|END)\n" "" start_js "${start_js}")
if(start_js MATCHES "QT_6_[45]_")
  message(FATAL_ERROR "start.js.in: the loader's parts are not marked as expected")
endif()
file(WRITE ${configured_dir}/start.js.in.chosen "${start_js}")
# The page's scripts and style sheet, which no build name is written into
# (they read it from the page): configured here, and copied into the
# build's folder as they are.
configure_file(${configured_dir}/start.js.in.chosen ${configured_dir}/start.js @ONLY)
foreach(file IN ITEMS page.js fit.js page.css)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/web/${file}.in ${configured_dir}/${file} @ONLY)
endforeach()
# The second pass leaves @WEB_BUILD@ and @WEB_PAGE_FILES@ to WebPage.cmake.
set(WEB_BUILD @WEB_BUILD@)
set(WEB_PAGE_FILES @WEB_PAGE_FILES@)
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/index.html.in ${configured_dir}/index.html.in @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/sw.js.in ${configured_dir}/sw.js.in @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/manifest.webmanifest.in ${configured_dir}/manifest.webmanifest.in @ONLY)

# The licences: the program's GPL, the LGPL of Qt (linked in statically, from
# Debian's qt6-base source of the version named in the notice) and the OFL of
# the face the program carries.
set(BANDPASS_LGPL_TEXT /usr/share/common-licenses/LGPL-3 CACHE FILEPATH "The LGPL-3.0 text shipped for Qt")
# Debian's copyright files of Qt and emscripten: every part compiled into the
# page (Qt's own copies of FreeType, HarfBuzz, PCRE2, libpng, zlib, ...;
# musl and libc++), each with its licence.
set(BANDPASS_QT_COPYRIGHT /usr/share/doc/qt6-base-dev/copyright CACHE FILEPATH "Debian's copyright file of Qt")
set(BANDPASS_EMSCRIPTEN_COPYRIGHT /usr/share/doc/emscripten/copyright CACHE FILEPATH "Debian's copyright file of emscripten")
# DejaVu's licence, the Bitstream Vera Fonts licence, is in no Debian
# licence folder; Debian's copyright file of the faces gives it.
set(BANDPASS_DEJAVU_COPYRIGHT /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH "Debian's copyright file of DejaVu")
if(NOT EXISTS "${BANDPASS_DEJAVU_COPYRIGHT}")
  message(FATAL_ERROR "The page gives DejaVu's licence from ${BANDPASS_DEJAVU_COPYRIGHT} (BANDPASS_DEJAVU_COPYRIGHT), "
    "which is not there: Debian's fonts-dejavu-core has it")
endif()
# The faces the page carries: cut to what each draws (app/CMakeLists.txt),
# or as Qt's platform plugin brings DejaVu.
get_property(faces_cut GLOBAL PROPERTY BANDPASS_WEB_FONTS)
if(faces_cut)
  string(CONCAT WEB_FACES_CUT "\n"
    "  The page carries them cut to their characters, without the hinting that\n"
    "  the browser build does not use, and renamed Bandpass Sans, as the licence\n"
    "  asks of a changed copy (bandpass's packaging/web/subset_fonts.py).")
  string(CONCAT WEB_DEJAVU_ORIGIN "\n"
    "  From Debian's fonts-dejavu-core, cut by the same script to the characters\n"
    "  that no face before them has.")
else()
  set(WEB_FACES_CUT "")
  set(WEB_DEJAVU_ORIGIN "\n  Qt's own copies, built into its platform plugin.")
endif()
set(BANDPASS_QT_SOURCE_VERSION "${Qt6_VERSION}" CACHE STRING "Debian's version of the qt6-base source Qt was built from")
# The patches scripts/web.sh applied to Qt's source (scripts/patches/qt6-base):
# the notice lists each one's purpose and the lines it changes, read from the
# patches themselves.
set(BANDPASS_QT_PATCHES "" CACHE STRING "The patch files applied to Qt's source for this build (set by scripts/web.sh)")
include(${PROJECT_SOURCE_DIR}/cmake/SourceOffer.cmake)
bandpass_qt_origin()
if(BANDPASS_QT_PATCHES STREQUAL "" AND NOT BANDPASS_QT_OWN)
  message(FATAL_ERROR "BANDPASS_QT_PATCHES is empty: build the page with scripts/web.sh, which says how Qt's source was changed")
endif()
if(NOT BANDPASS_QT_OWN)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BANDPASS_QT_PATCHES})
endif()
set(WEB_QT_CHANGES "The source is changed by these patches, from bandpass's scripts/patches/qt6-base:")
foreach(patch IN LISTS BANDPASS_QT_PATCHES)
  get_filename_component(name "${patch}" NAME)
  string(APPEND WEB_QT_CHANGES "\n    ${name}:")
  file(STRINGS "${patch}" lines)
  set(in_diff FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^--- ")
      set(in_diff TRUE)
    elseif(NOT in_diff AND NOT line MATCHES "^(SPDX-|Applies-)" AND NOT line STREQUAL "")
      string(APPEND WEB_QT_CHANGES "\n      ${line}")
    elseif(in_diff AND line MATCHES "^[+][+][+] b/(.*)")
      string(APPEND WEB_QT_CHANGES "\n      ${CMAKE_MATCH_1}")
    elseif(in_diff AND line MATCHES "^[-+]")
      string(APPEND WEB_QT_CHANGES "\n        ${line}")
    endif()
  endforeach()
endforeach()
# Where Qt's source is: Debian's qt6-base and the lines the patches change,
# or, for a Qt of one's own (BANDPASS_QT_PREFIX), what its builder says.
bandpass_web_qt_origin("${BANDPASS_QT_SOURCE_VERSION}" "${WEB_QT_CHANGES}")
# The commit is read again at every build: WebPage.cmake writes it in.
bandpass_source_revision_target()
foreach(name IN ITEMS BANDPASS_REVISION BANDPASS_REVISION_URL BANDPASS_REVISION_NOTE BANDPASS_REVISION_HTML)
  set(${name} @${name}@)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/NOTICE.txt.in ${configured_dir}/NOTICE.txt.in @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/licences.html.in ${configured_dir}/licences.html.in @ONLY)

set(web_zip ${CMAKE_BINARY_DIR}/bandpass-web-${PROJECT_VERSION}.zip)
set(web_templates
  ${PROJECT_SOURCE_DIR}/packaging/web/index.html.in ${PROJECT_SOURCE_DIR}/packaging/web/sw.js.in
  ${PROJECT_SOURCE_DIR}/packaging/web/page.js.in ${PROJECT_SOURCE_DIR}/packaging/web/fit.js.in
  ${PROJECT_SOURCE_DIR}/packaging/web/start.js.in ${PROJECT_SOURCE_DIR}/packaging/web/page.css.in
  ${PROJECT_SOURCE_DIR}/packaging/web/manifest.webmanifest.in ${PROJECT_SOURCE_DIR}/packaging/web/licences.html.in
  ${PROJECT_SOURCE_DIR}/packaging/web/NOTICE.txt.in)
add_custom_command(OUTPUT ${web_zip}
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DCONFIGURED_DIR=${configured_dir}
          -DPROGRAM_DIR=$<TARGET_FILE_DIR:bandpass>
          -DLGPL_TEXT=${BANDPASS_LGPL_TEXT} -DQT_COPYRIGHT=${BANDPASS_QT_COPYRIGHT}
          -DEMSCRIPTEN_COPYRIGHT=${BANDPASS_EMSCRIPTEN_COPYRIGHT} -DDEJAVU_COPYRIGHT=${BANDPASS_DEJAVU_COPYRIGHT}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DPROJECT_HOMEPAGE_URL=${PROJECT_HOMEPAGE_URL}
          -DREVISION_STAMP=${BANDPASS_REVISION_STAMP} -DPAGE_DIR=${page_dir}
          -DZIP=${web_zip} -DZIP_ROOT=bandpass-web-${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/WebPage.cmake
  DEPENDS bandpass ${PROJECT_SOURCE_DIR}/cmake/WebPage.cmake ${web_templates}
          ${configured_dir}/index.html.in ${configured_dir}/sw.js.in ${configured_dir}/page.js
          ${configured_dir}/fit.js ${configured_dir}/start.js ${configured_dir}/page.css
          ${configured_dir}/manifest.webmanifest.in ${configured_dir}/licences.html.in
          ${configured_dir}/NOTICE.txt.in ${BANDPASS_REVISION_STAMP} ${PROJECT_SOURCE_DIR}/cmake/SourceOffer.cmake
          ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt ${PROJECT_SOURCE_DIR}/LICENSES/OFL-1.1.txt
  COMMENT "Laying out the page in ${page_dir} and packing it into ${web_zip}"
  VERBATIM)
add_custom_target(web_zip ALL DEPENDS ${web_zip})
add_dependencies(web_zip source_revision)
