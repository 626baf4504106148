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

# The page: index.html (the program's own, with its loading indicator),
# the program's js and wasm, Qt's loader, the icon and the licences, in
# build-web/page/ and packed into bandpass-web-<version>.zip.
set(page_dir ${CMAKE_BINARY_DIR}/page)
set(WEB_APP_NAME bandpass)
# Qt 6.4's loader draws into a canvas and fetches the program itself; from
# Qt 6.5 on, the program draws into an element of the page and the page
# loads the program's script.
if(Qt6_VERSION VERSION_LESS 6.5)
  set(WEB_SCREEN_ELEMENT [=[<canvas id="qtcanvas" oncontextmenu="event.preventDefault()"></canvas>]=])
  set(WEB_APP_SCRIPT "")
else()
  set(WEB_SCREEN_ELEMENT [=[<div id="qtcanvas" oncontextmenu="event.preventDefault()"></div>]=])
  set(WEB_APP_SCRIPT "\n    <script src=\"${WEB_APP_NAME}.js\"></script>")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/index.html.in ${CMAKE_BINARY_DIR}/web/index.html @ONLY)

# The licences: the program's GPL, the LGPL of Qt (linked in statically, from
# Debian's qt6-base source of the version named in the notice) and the OFL of
# the face the program carries.
set(web_licences
  ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt
  ${PROJECT_SOURCE_DIR}/LICENSES/OFL-1.1.txt)
set(BANDPASS_LGPL_TEXT /usr/share/common-licenses/LGPL-3 CACHE FILEPATH "The LGPL-3.0 text shipped for Qt")
# Debian's copyright files of Qt and emscripten: every part compiled into the
# page (Qt's own copies of FreeType, HarfBuzz, PCRE2, libpng, zlib, ...;
# musl and libc++), each with its licence.
set(BANDPASS_QT_COPYRIGHT /usr/share/doc/qt6-base-dev/copyright CACHE FILEPATH "Debian's copyright file of Qt")
set(BANDPASS_EMSCRIPTEN_COPYRIGHT /usr/share/doc/emscripten/copyright CACHE FILEPATH "Debian's copyright file of emscripten")
set(BANDPASS_QT_SOURCE_VERSION "${Qt6_VERSION}" CACHE STRING "Debian's version of the qt6-base source Qt was built from")
configure_file(${PROJECT_SOURCE_DIR}/packaging/web/NOTICE.txt.in ${CMAKE_BINARY_DIR}/web/NOTICE.txt @ONLY)

set(web_zip ${CMAKE_BINARY_DIR}/bandpass-web-${PROJECT_VERSION}.zip)
set(web_zip_root bandpass-web-${PROJECT_VERSION})
add_custom_command(OUTPUT ${web_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${page_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page_dir}/licences
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web/index.html
          $<TARGET_FILE_DIR:bandpass>/bandpass.js $<TARGET_FILE_DIR:bandpass>/bandpass.wasm
          $<TARGET_FILE_DIR:bandpass>/qtloader.js ${page_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/48x48/apps/bandpass.png ${page_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt ${page_dir}/licences/COPYING.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${BANDPASS_LGPL_TEXT} ${page_dir}/licences/LGPL-3.0.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSES/OFL-1.1.txt ${page_dir}/licences/OFL-1.1.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web/NOTICE.txt ${page_dir}/licences/NOTICE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${BANDPASS_QT_COPYRIGHT} ${page_dir}/licences/qt6-base-copyright.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${BANDPASS_EMSCRIPTEN_COPYRIGHT} ${page_dir}/licences/emscripten-copyright.txt
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip-root
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/zip-root
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${page_dir} ${CMAKE_BINARY_DIR}/zip-root/${web_zip_root}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip-root
          ${CMAKE_COMMAND} -E tar cf ${web_zip} --format=zip ${web_zip_root}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip-root
  DEPENDS bandpass ${CMAKE_BINARY_DIR}/web/index.html ${CMAKE_BINARY_DIR}/web/NOTICE.txt ${web_licences}
  COMMENT "Packing the page into ${web_zip}"
  VERBATIM)
add_custom_target(web_zip ALL DEPENDS ${web_zip})
