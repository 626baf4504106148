# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Lays out the page in PAGE_DIR and packs it into ZIP (cmake -P, run by the
# web_zip target of cmake/Web.cmake once the program is linked):
#
#   index.html              the page, fetched fresh (the service worker asks
#                           the server first)
#   sw.js                   the service worker, registered as sw.js?v=BUILD
#   manifest.webmanifest    fetched as manifest.webmanifest?v=BUILD
#   BUILD/                  everything else: Qt's loader, the program's js
#                           and wasm, the icons, the licences page and the
#                           licences
#
# BUILD is the version and a digest of every file of the page, so that a page
# never runs with the program of another build, even of the same version: a
# cached bandpass.js of one build with the bandpass.wasm of another fails to
# link. The service worker's cache is named after it too.
#
# Inputs (-D): SOURCE_DIR, CONFIGURED_DIR (index.html.in, sw.js.in,
# manifest.webmanifest.in, licences.html.in and NOTICE.txt.in, configured but
# for @WEB_BUILD@, @WEB_PAGE_FILES@ and the commit's texts), PROGRAM_DIR
# (bandpass.js, bandpass.wasm, qtloader.js), LGPL_TEXT, QT_COPYRIGHT,
# EMSCRIPTEN_COPYRIGHT, DEJAVU_COPYRIGHT, PROJECT_VERSION, PROJECT_HOMEPAGE_URL,
# REVISION_STAMP (cmake/SourceRevision.cmake's), PAGE_DIR, ZIP, ZIP_ROOT.
cmake_minimum_required(VERSION 3.25)

# The commit the page is built from, in the notice and the licences page:
# part of the digest, as two builds of one version may differ.
include("${REVISION_STAMP}")
include("${SOURCE_DIR}/cmake/SourceOffer.cmake")
bandpass_revision_texts("This page" "${PROJECT_VERSION}" "${PROJECT_HOMEPAGE_URL}")
bandpass_write_revision_texts("${CONFIGURED_DIR}/NOTICE.txt.in" "${CONFIGURED_DIR}/NOTICE.txt" LF)

# Where each versioned file comes from, as "NAME|SOURCE".
set(versioned
  "qtloader.js|${PROGRAM_DIR}/qtloader.js"
  "bandpass.js|${PROGRAM_DIR}/bandpass.js"
  "bandpass.wasm|${PROGRAM_DIR}/bandpass.wasm"
  "bandpass-48.png|${SOURCE_DIR}/packaging/icons/hicolor/48x48/apps/bandpass.png"
  "bandpass-192.png|${SOURCE_DIR}/packaging/icons/hicolor/192x192/apps/bandpass.png"
  "bandpass-512.png|${SOURCE_DIR}/packaging/icons/hicolor/512x512/apps/bandpass.png"
  "licences/COPYING.txt|${SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt"
  "licences/LGPL-3.0.txt|${LGPL_TEXT}"
  "licences/OFL-1.1.txt|${SOURCE_DIR}/LICENSES/OFL-1.1.txt"
  "licences/NOTICE.txt|${CONFIGURED_DIR}/NOTICE.txt"
  "licences/qt6-base-copyright.txt|${QT_COPYRIGHT}"
  "licences/emscripten-copyright.txt|${EMSCRIPTEN_COPYRIGHT}"
  "licences/fonts-dejavu-copyright.txt|${DEJAVU_COPYRIGHT}")
set(templates index.html sw.js manifest.webmanifest licences.html)

# The digest: of each file's name and content, the templates' included.
set(digests "")
foreach(entry IN LISTS versioned)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 source)
  file(SHA256 "${source}" digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
foreach(name IN LISTS templates)
  file(SHA256 "${CONFIGURED_DIR}/${name}.in" digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 10 digest)
set(WEB_BUILD "${PROJECT_VERSION}-${digest}")

file(REMOVE_RECURSE "${PAGE_DIR}")
file(MAKE_DIRECTORY "${PAGE_DIR}/${WEB_BUILD}/licences")
# What the service worker keeps: the page, as its folder's address, and every
# file it fetches.
set(page_files "'./'" "'manifest.webmanifest?v=${WEB_BUILD}'" "'${WEB_BUILD}/licences.html'")
foreach(entry IN LISTS versioned)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 source)
  file(COPY_FILE "${source}" "${PAGE_DIR}/${WEB_BUILD}/${name}")
  list(APPEND page_files "'${WEB_BUILD}/${name}'")
endforeach()
list(JOIN page_files ",\n  " WEB_PAGE_FILES)

configure_file("${CONFIGURED_DIR}/index.html.in" "${PAGE_DIR}/index.html" @ONLY)
configure_file("${CONFIGURED_DIR}/sw.js.in" "${PAGE_DIR}/sw.js" @ONLY)
configure_file("${CONFIGURED_DIR}/manifest.webmanifest.in" "${PAGE_DIR}/manifest.webmanifest" @ONLY)
configure_file("${CONFIGURED_DIR}/licences.html.in" "${PAGE_DIR}/${WEB_BUILD}/licences.html" @ONLY)

# The zip holds the page in a folder named after the version.
get_filename_component(zip_parent "${ZIP}" DIRECTORY)
set(zip_work "${zip_parent}/zip-root")
file(REMOVE_RECURSE "${zip_work}")
file(MAKE_DIRECTORY "${zip_work}")
file(COPY "${PAGE_DIR}/" DESTINATION "${zip_work}/${ZIP_ROOT}")
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${ZIP_ROOT}"
  WORKING_DIRECTORY "${zip_work}" RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not pack ${ZIP}")
endif()
file(REMOVE_RECURSE "${zip_work}")
message(STATUS "The page's build: ${WEB_BUILD}")
