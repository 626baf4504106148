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
#   BUILD/                  everything else: the page's scripts and style
#                           sheet, Qt's loader, the program's js
#                           and wasm, the icons, the licences page and the
#                           licences, and in source/ the page's own source
#
# BUILD is the version and a digest of every file of the page, so that a page
# never runs with the program of another build, even of the same version: a
# cached bandpass.js of one build with the bandpass.wasm of another fails to
# link. The service worker's cache is named after it too.
#
# Inputs (-D): SOURCE_DIR, CONFIGURED_DIR (index.html.in, sw.js.in,
# manifest.webmanifest.in, licences.html.in and NOTICE.txt.in, configured but
# for @WEB_BUILD@, @WEB_PAGE_FILES@ and the commit's texts; page.js, fit.js,
# start.js and page.css, configured), PROGRAM_DIR
# (bandpass.js, bandpass.wasm, qtloader.js), LGPL_TEXT, QT_COPYRIGHT,
# EMSCRIPTEN_COPYRIGHT, DEJAVU_COPYRIGHT, PROJECT_VERSION, PROJECT_HOMEPAGE_URL,
# REVISION_STAMP (cmake/SourceRevision.cmake's), PAGE_DIR, ZIP, ZIP_ROOT.
cmake_minimum_required(VERSION 3.25)

# The commit the page is built from, in the notice and the licences page:
# part of the digest, as two builds of one version may differ.
include("${REVISION_STAMP}")
include("${SOURCE_DIR}/cmake/SourceOffer.cmake")
bandpass_revision_texts("This page" "${PROJECT_VERSION}" "${PROJECT_HOMEPAGE_URL}")

# The page carries its own source: the commit's tree as git archive gives
# it, and where the tree had changes not committed, their diff against the
# commit, in BUILD/source/, beside the licences and named in the notice. The
# service worker does not keep them: they are fetched only when asked for.
set(source_files "")
if(NOT BANDPASS_COMMIT STREQUAL "")
  find_program(GIT_PROGRAM git REQUIRED)
  string(SUBSTRING "${BANDPASS_COMMIT}" 0 12 short)
  set(source_work "${PAGE_DIR}.source")
  file(REMOVE_RECURSE "${source_work}")
  file(MAKE_DIRECTORY "${source_work}")
  set(archive "bandpass-${PROJECT_VERSION}-${short}.tar.gz")
  execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" archive --format=tar.gz
                          "--prefix=bandpass-${PROJECT_VERSION}-${short}/" -o "${source_work}/${archive}" "${BANDPASS_COMMIT}"
    RESULT_VARIABLE archived)
  if(NOT archived EQUAL 0)
    message(FATAL_ERROR "git archive could not pack commit ${BANDPASS_COMMIT}")
  endif()
  list(APPEND source_files "source/${archive}|${source_work}/${archive}")
  set(source_note "\nIts exact source comes with the page, in the folder source/ beside\nlicences/: ${archive},\nthe commit's tree (git archive)")
  set(source_html " Its exact source is in this page: <a href=\"source/${archive}\"><code>source/${archive}</code></a>, the commit's tree (<code>git archive</code>)")
  if(BANDPASS_COMMIT_DIRTY)
    set(diff "bandpass-${PROJECT_VERSION}-${short}-dirty.diff")
    set(ENV{GIT_OPTIONAL_LOCKS} 0)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" diff --binary "${BANDPASS_COMMIT}"
      OUTPUT_FILE "${source_work}/${diff}" RESULT_VARIABLE diffed)
    if(NOT diffed EQUAL 0)
      message(FATAL_ERROR "git diff could not write the tree's changes")
    endif()
    list(APPEND source_files "source/${diff}|${source_work}/${diff}")
    string(APPEND source_note ", and\n${diff},\nthe changes the tree had (apply it to that tree with \"git apply\"\nor \"patch -p1\")")
    string(APPEND source_html ", and <a href=\"source/${diff}\"><code>source/${diff}</code></a>, the changes the tree had (apply it to that tree with <code>git apply</code> or <code>patch -p1</code>)")
  endif()
  string(APPEND BANDPASS_REVISION_NOTE "${source_note}.")
  string(APPEND BANDPASS_REVISION_HTML ".${source_html}")
endif()
bandpass_write_revision_texts("${CONFIGURED_DIR}/NOTICE.txt.in" "${CONFIGURED_DIR}/NOTICE.txt" LF)

# Where each versioned file comes from, as "NAME|SOURCE".
set(versioned
  "page.css|${CONFIGURED_DIR}/page.css"
  "fit.js|${CONFIGURED_DIR}/fit.js"
  "page.js|${CONFIGURED_DIR}/page.js"
  "start.js|${CONFIGURED_DIR}/start.js"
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
foreach(entry IN LISTS versioned source_files)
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
file(MAKE_DIRECTORY "${PAGE_DIR}/${WEB_BUILD}/licences" "${PAGE_DIR}/${WEB_BUILD}/source")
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
foreach(entry IN LISTS source_files)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 source)
  file(COPY_FILE "${source}" "${PAGE_DIR}/${WEB_BUILD}/${name}")
endforeach()
if(DEFINED source_work)
  file(REMOVE_RECURSE "${source_work}")
endif()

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
