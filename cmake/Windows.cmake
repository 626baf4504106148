# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows build (cross-built with mingw-w64 and a static Qt, see
# scripts/windows.sh): one self-contained bandpass.exe with its icon and
# version, the test programs run under Wine, the setup program and the
# portable zip. Included at the end of the top-level list in place of
# Install.cmake, once every target exists. Every program of the build links
# statically; the top-level list says so before any program is defined.

enable_language(RC)

set(BANDPASS_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)

# Qt's plugin targets are seen only where Qt was looked for.
if(BANDPASS_BUILD_APP)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
endif()
# Qt's offscreen platform, for the tests of the window (the program itself
# gets Qt's Windows platform, which a static Qt links by default).
foreach(program IN ITEMS app_tests e2e_checker)
  if(TARGET ${program})
    # Linking a static plugin's target imports it.
    target_link_libraries(${program} PRIVATE Qt6::QOffscreenIntegrationPlugin)
  endif()
endforeach()

if(NOT TARGET bandpass)
  return()
endif()

# A window program (no console), with the icon, the version information and
# the application manifest (packaging/windows/bandpass.rc.in says what it
# holds).
set(BANDPASS_ICO ${PROJECT_SOURCE_DIR}/packaging/icons/bandpass.ico)
set(BANDPASS_MANIFEST ${CMAKE_BINARY_DIR}/bandpass.manifest)
configure_file(${BANDPASS_WINDOWS_DIR}/bandpass.manifest.in ${BANDPASS_MANIFEST} @ONLY)
configure_file(${BANDPASS_WINDOWS_DIR}/bandpass.rc.in ${CMAKE_BINARY_DIR}/bandpass.rc @ONLY)
target_sources(bandpass PRIVATE ${CMAKE_BINARY_DIR}/bandpass.rc)
# windres does not see the manifest as a dependency of the resource file.
set_property(SOURCE ${CMAKE_BINARY_DIR}/bandpass.rc APPEND PROPERTY OBJECT_DEPENDS
  ${BANDPASS_MANIFEST} ${BANDPASS_ICO})
set_target_properties(bandpass PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(bandpass PRIVATE -s)  # no symbols in what users download

# A text for Windows users: Windows line ends.
function(bandpass_windows_text text to)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()
# The text of a file that must exist on the build machine (Debian's).
function(bandpass_read_debian_file from variable)
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing: the Windows build ships it among its licences "
      "(scripts/windows.sh installs the Debian packages that hold it)")
  endif()
  file(READ ${from} text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# A field of an installed Debian package (Version, source:Version, ...),
# "unknown" without dpkg.
function(bandpass_debian_field package field variable)
  execute_process(COMMAND dpkg-query -W -f=\${${field}} ${package}
    OUTPUT_VARIABLE version ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR version STREQUAL "")
    set(version unknown)
  endif()
  set(${variable} ${version} PARENT_SCOPE)
endfunction()

# The licence and the read-me, for the setup program and the zip.
file(READ ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt gpl)
bandpass_windows_text("${gpl}" ${CMAKE_BINARY_DIR}/windows/COPYING.txt)
configure_file(${BANDPASS_WINDOWS_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/windows/README.txt @ONLY NEWLINE_STYLE CRLF)

# The licences of everything bandpass.exe is made of, into licences\ of the
# zip and of the install: bandpass's GPL, Qt's LGPL, the GCC run-time's
# exception, mingw-w64's licences, the font's OFL, and a notice saying which
# is which and where each source is. The texts that are not of files in this
# repository are taken from Debian's copies on this machine, at configure
# time.
set(BANDPASS_LICENCES_DIR ${CMAKE_BINARY_DIR}/windows/licences)
file(REMOVE_RECURSE ${BANDPASS_LICENCES_DIR})
bandpass_windows_text("${gpl}" ${BANDPASS_LICENCES_DIR}/GPL-3.0.txt)
bandpass_read_debian_file(/usr/share/common-licenses/LGPL-3 text)
bandpass_windows_text("${text}" ${BANDPASS_LICENCES_DIR}/LGPL-3.0.txt)
file(READ ${PROJECT_SOURCE_DIR}/LICENSES/OFL-1.1.txt text)
bandpass_windows_text("${text}" ${BANDPASS_LICENCES_DIR}/OFL-1.1.txt)
# Debian's copyright file of mingw-w64 (the C run-time, winpthreads).
bandpass_read_debian_file(/usr/share/doc/mingw-w64-common/copyright text)
bandpass_windows_text("${text}" ${BANDPASS_LICENCES_DIR}/mingw-w64.txt)
# Debian's copyright file of Qt (the host's Qt: scripts/windows.sh builds
# the Windows Qt of the very same version).
bandpass_read_debian_file(/usr/share/doc/qt6-base-dev/copyright text)
bandpass_windows_text("${text}" ${BANDPASS_LICENCES_DIR}/Qt-copyright.txt)
# The GCC Runtime Library Exception 3.1, as Debian's copyright file of the
# mingw-w64 GCC quotes it.
bandpass_read_debian_file(/usr/share/doc/gcc-mingw-w64-base/copyright text)
string(FIND "${text}" "GCC RUNTIME LIBRARY EXCEPTION" from)
set(last "requirements of the license of GCC.")
string(FIND "${text}" "${last}" to)
if(from EQUAL -1 OR to LESS from)
  message(FATAL_ERROR "the GCC Runtime Library Exception is not in /usr/share/doc/gcc-mingw-w64-base/copyright")
endif()
string(LENGTH "${last}" length)
math(EXPR length "${to} + ${length} - ${from}")
string(SUBSTRING "${text}" ${from} ${length} text)
bandpass_windows_text("${text}\n" ${BANDPASS_LICENCES_DIR}/GCC-exception-3.1.txt)
# The notice. The Debian version of the static Qt is the name of its cache
# folder (scripts/windows.sh passes it too).
set(BANDPASS_QT_DEBIAN_VERSION "" CACHE STRING "The Debian version of the qt6-base source the Windows Qt was built from")
set(qt_debian_version "${BANDPASS_QT_DEBIAN_VERSION}")
if(qt_debian_version STREQUAL "")
  get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
  get_filename_component(qt_debian_version "${qt_prefix}" NAME)
  if(NOT qt_debian_version MATCHES "^${Qt6_VERSION}[+~-]")
    bandpass_debian_field(qt6-base-dev source:Version qt_debian_version)
  endif()
endif()
set(BANDPASS_QT_DEBIAN_VERSION "${qt_debian_version}")
string(REPLACE "+" "%2B" BANDPASS_QT_DEBIAN_VERSION_URL "${qt_debian_version}")
# Where Qt's source is: Debian's qt6-base, or, for a Qt of one's own
# (BANDPASS_QT_PREFIX), what its builder says.
include(${PROJECT_SOURCE_DIR}/cmake/SourceOffer.cmake)
bandpass_qt_origin()
bandpass_windows_qt_origin("${BANDPASS_QT_DEBIAN_VERSION}" "${BANDPASS_QT_DEBIAN_VERSION_URL}")
# The GCC and mingw-w64 source packages of the tool chain: GCC's version is
# the start of the binary package's ("12.2.0-14+deb12u1+25.2+b1").
bandpass_debian_field(gcc-mingw-w64-base Version gcc_binary_version)
string(REGEX REPLACE "-.*" "" BANDPASS_GCC_VERSION "${gcc_binary_version}")
string(REGEX REPLACE "[.].*" "" BANDPASS_GCC_MAJOR "${BANDPASS_GCC_VERSION}")
bandpass_debian_field(gcc-mingw-w64-base source:Version BANDPASS_GCC_DEBIAN_VERSION)
# and the gcc-N source it builds: "12.2.0-14+deb12u1" of the above.
string(FIND "${gcc_binary_version}" "+${BANDPASS_GCC_DEBIAN_VERSION}" at)
if(at GREATER 0)
  string(SUBSTRING "${gcc_binary_version}" 0 ${at} BANDPASS_GCC_SOURCE_VERSION)
else()
  set(BANDPASS_GCC_SOURCE_VERSION "${gcc_binary_version}")
endif()
bandpass_debian_field(mingw-w64-common source:Version BANDPASS_MINGW_DEBIAN_VERSION)
string(LENGTH "bandpass ${PROJECT_VERSION} for Windows: licences and notices" length)
string(REPEAT "=" ${length} BANDPASS_NOTICE_RULE)
# The commit is read again at every build and written into the notice then.
bandpass_source_revision_target()
foreach(name IN ITEMS BANDPASS_REVISION BANDPASS_REVISION_URL BANDPASS_REVISION_NOTE BANDPASS_REVISION_HTML)
  set(${name} @${name}@)
endforeach()
configure_file(${BANDPASS_WINDOWS_DIR}/NOTICE.txt.in ${CMAKE_BINARY_DIR}/windows/NOTICE.txt.in @ONLY)
add_custom_command(OUTPUT ${BANDPASS_LICENCES_DIR}/NOTICE.txt
  COMMAND ${CMAKE_COMMAND}
          -DIN=${CMAKE_BINARY_DIR}/windows/NOTICE.txt.in -DOUT=${BANDPASS_LICENCES_DIR}/NOTICE.txt
          -DNEWLINES=CRLF -DSTAMP=${BANDPASS_REVISION_STAMP} -DWHAT=bandpass.exe
          -DVERSION=${PROJECT_VERSION} -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
          -P ${PROJECT_SOURCE_DIR}/cmake/RevisionNotice.cmake
  DEPENDS ${CMAKE_BINARY_DIR}/windows/NOTICE.txt.in ${BANDPASS_REVISION_STAMP}
          ${PROJECT_SOURCE_DIR}/cmake/RevisionNotice.cmake ${PROJECT_SOURCE_DIR}/cmake/SourceOffer.cmake
  COMMENT "Writing the notice with the source's commit"
  VERBATIM)
add_custom_target(windows_notice ALL DEPENDS ${BANDPASS_LICENCES_DIR}/NOTICE.txt)
add_dependencies(windows_notice source_revision)
set(BANDPASS_LICENCE_FILES NOTICE.txt GPL-3.0.txt LGPL-3.0.txt GCC-exception-3.1.txt mingw-w64.txt Qt-copyright.txt OFL-1.1.txt)
list(TRANSFORM BANDPASS_LICENCE_FILES PREPEND ${BANDPASS_LICENCES_DIR}/ OUTPUT_VARIABLE licence_paths)
# What the setup installs, for the tests: one path a line.
list(JOIN BANDPASS_LICENCE_FILES "\nlicences/" installed)
file(WRITE ${CMAKE_BINARY_DIR}/windows/installed-files.txt
  "COPYING.txt\nbandpass.exe\nlicences/${installed}\nuninstall.exe\n")
# The setup and the uninstaller remove the licence texts by name, never the
# licences folder with whatever else it holds: an install folder chosen with
# /D= may be one of the user's own.
set(remove_licences "!macro RemoveLicences\n")
foreach(file IN LISTS BANDPASS_LICENCE_FILES)
  string(APPEND remove_licences "  Delete \"$INSTDIR\\licences\\${file}\"\n")
endforeach()
string(APPEND remove_licences "  RMDir \"$INSTDIR\\licences\"\n!macroend\n")
set(BANDPASS_REMOVE_LICENCES ${CMAKE_BINARY_DIR}/windows/remove_licences.nsh)
file(WRITE ${BANDPASS_REMOVE_LICENCES} "${remove_licences}")

set(BANDPASS_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/bandpass-${PROJECT_VERSION}-setup.exe)
set(BANDPASS_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/bandpass-${PROJECT_VERSION}-windows-x86_64.zip)

find_program(BANDPASS_MAKENSIS makensis)
if(BANDPASS_MAKENSIS)
  # The setup program for a version: bandpass_windows_setup(VERSION OUTFILE).
  function(bandpass_windows_setup version outfile)
    add_custom_command(OUTPUT ${outfile}
      COMMAND ${BANDPASS_MAKENSIS} -V2 -NOCD
              -DVERSION=${version}
              -DEXE=$<TARGET_FILE:bandpass>
              -DLICENSE=${CMAKE_BINARY_DIR}/windows/COPYING.txt
              -DLICENCES=${BANDPASS_LICENCES_DIR}
              -DREMOVE_LICENCES=${BANDPASS_REMOVE_LICENCES}
              -DICON=${BANDPASS_ICO}
              -DOUTFILE=${outfile}
              ${BANDPASS_WINDOWS_DIR}/bandpass.nsi
      DEPENDS bandpass ${BANDPASS_WINDOWS_DIR}/bandpass.nsi ${CMAKE_BINARY_DIR}/windows/COPYING.txt
              ${BANDPASS_REMOVE_LICENCES}
              ${licence_paths} ${BANDPASS_ICO}
      COMMENT "Writing the setup program ${outfile}"
      VERBATIM)
  endfunction()
  bandpass_windows_setup(${PROJECT_VERSION} ${BANDPASS_WINDOWS_SETUP})
  add_custom_target(windows_setup ALL DEPENDS ${BANDPASS_WINDOWS_SETUP})
  add_dependencies(windows_setup windows_notice)
  if(BUILD_TESTING)
    # The same setup as an earlier version, for the upgrade test.
    set(BANDPASS_WINDOWS_OLD_VERSION 0.9.0)
    set(BANDPASS_WINDOWS_OLD_SETUP ${CMAKE_BINARY_DIR}/tests/windows/bandpass-${BANDPASS_WINDOWS_OLD_VERSION}-setup.exe)
    bandpass_windows_setup(${BANDPASS_WINDOWS_OLD_VERSION} ${BANDPASS_WINDOWS_OLD_SETUP})
    add_custom_target(windows_old_setup ALL DEPENDS ${BANDPASS_WINDOWS_OLD_SETUP})
    add_dependencies(windows_old_setup windows_notice)
  endif()
elseif(BANDPASS_WERROR)
  # Under CI the setup's install, upgrade and uninstall tests must not vanish.
  message(FATAL_ERROR "makensis not found: no setup program (Debian package nsis)")
else()
  message(WARNING "makensis not found: no setup program (Debian package nsis)")
endif()

# The portable zip: one folder holding the exe, the licence, the read-me and
# the licences folder.
set(zip_folder bandpass-${PROJECT_VERSION})
add_custom_command(OUTPUT ${BANDPASS_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf windows/${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory windows/${zip_folder}/licences
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:bandpass> windows/COPYING.txt windows/README.txt
          windows/${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${licence_paths} windows/${zip_folder}/licences
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BANDPASS_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir windows
          ${CMAKE_COMMAND} -E tar cf ${BANDPASS_WINDOWS_ZIP} --format=zip ${zip_folder}
  DEPENDS bandpass ${CMAKE_BINARY_DIR}/windows/COPYING.txt ${CMAKE_BINARY_DIR}/windows/README.txt ${licence_paths}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Writing the portable zip bandpass-${PROJECT_VERSION}-windows-x86_64.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${BANDPASS_WINDOWS_ZIP})
add_dependencies(windows_zip windows_notice)

if(BUILD_TESTING)
  # The exe alone: no DLL it needs beyond Windows' own, and the icon and
  # version inside; then the zip's contents, the licences among them.
  set(qt_source)
  if(BANDPASS_QT_OWN)
    set(qt_source "${BANDPASS_QT_ORIGIN_SOURCE}")
  endif()
  add_test(NAME windows_exe_self_contained
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/exe_test.sh
            $<TARGET_FILE:bandpass> ${BANDPASS_WINDOWS_ZIP} ${PROJECT_VERSION}
            ${CMAKE_BINARY_DIR}/windows/installed-files.txt
            ${PROJECT_SOURCE_DIR} ${PROJECT_HOMEPAGE_URL} ${qt_source})
  # The notices' texts of where the source is, for each kind of tree and Qt.
  add_test(NAME windows_source_offer_notices
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/tests/source-offer
            -DHOMEPAGE=${PROJECT_HOMEPAGE_URL} -P ${PROJECT_SOURCE_DIR}/tests/web/source_offer_test.cmake)
  # Under Wine, a program that fails in silence is not started again.
  add_executable(silent_status ${PROJECT_SOURCE_DIR}/tests/windows/silent_status.cpp)
  target_link_libraries(silent_status PRIVATE bandpass_flags)
  add_test(NAME windows_wine_run_no_retry
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/wine_run_test.sh
            ${PROJECT_SOURCE_DIR}/tests/windows/wine_run.sh $<TARGET_FILE:silent_status>)
  # The manifests of the exe and of the setup program.
  set(setup_for_manifest)
  if(BANDPASS_MAKENSIS)
    set(setup_for_manifest ${BANDPASS_WINDOWS_SETUP})
  endif()
  add_test(NAME windows_manifest
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/windows/manifest_test.py
            $<TARGET_FILE:bandpass> ${setup_for_manifest})
  if(BANDPASS_MAKENSIS)
    # Installs under Wine, starts the installed program, uninstalls.
    add_test(NAME windows_installer
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/installer_test.sh
              ${BANDPASS_WINDOWS_SETUP} ${PROJECT_VERSION} $<TARGET_FILE:bandpass>
              ${CMAKE_BINARY_DIR}/windows/installed-files.txt)
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 RUN_SERIAL ON)
    # An earlier version's setup, then this one over it, then the uninstall.
    add_test(NAME windows_upgrade
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/upgrade_test.sh
              ${BANDPASS_WINDOWS_OLD_SETUP} ${BANDPASS_WINDOWS_OLD_VERSION}
              ${BANDPASS_WINDOWS_SETUP} ${PROJECT_VERSION}
              ${CMAKE_BINARY_DIR}/windows/installed-files.txt)
    set_tests_properties(windows_upgrade PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
  endif()
endif()
