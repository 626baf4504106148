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

# A window program (no console), with the icon and version information.
set(BANDPASS_ICO ${PROJECT_SOURCE_DIR}/packaging/icons/bandpass.ico)
configure_file(${BANDPASS_WINDOWS_DIR}/bandpass.rc.in ${CMAKE_BINARY_DIR}/bandpass.rc @ONLY)
target_sources(bandpass PRIVATE ${CMAKE_BINARY_DIR}/bandpass.rc)
set_target_properties(bandpass PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(bandpass PRIVATE -s)  # no symbols in what users download

# The licence and the read-me with Windows line ends, for the setup program
# and the zip.
file(READ ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${CMAKE_BINARY_DIR}/windows/COPYING.txt "${licence}")
configure_file(${BANDPASS_WINDOWS_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/windows/README.txt @ONLY NEWLINE_STYLE CRLF)

set(BANDPASS_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/bandpass-${PROJECT_VERSION}-setup.exe)
set(BANDPASS_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/bandpass-${PROJECT_VERSION}-windows-x86_64.zip)

find_program(BANDPASS_MAKENSIS makensis)
if(BANDPASS_MAKENSIS)
  add_custom_command(OUTPUT ${BANDPASS_WINDOWS_SETUP}
    COMMAND ${BANDPASS_MAKENSIS} -V2 -NOCD
            -DVERSION=${PROJECT_VERSION}
            -DEXE=$<TARGET_FILE:bandpass>
            -DLICENSE=${CMAKE_BINARY_DIR}/windows/COPYING.txt
            -DICON=${BANDPASS_ICO}
            -DOUTFILE=${BANDPASS_WINDOWS_SETUP}
            ${BANDPASS_WINDOWS_DIR}/bandpass.nsi
    DEPENDS bandpass ${BANDPASS_WINDOWS_DIR}/bandpass.nsi ${CMAKE_BINARY_DIR}/windows/COPYING.txt ${BANDPASS_ICO}
    COMMENT "Writing the setup program bandpass-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(windows_setup ALL DEPENDS ${BANDPASS_WINDOWS_SETUP})
else()
  message(WARNING "makensis not found: no setup program (Debian package nsis)")
endif()

# The portable zip: one folder holding the exe, the licence and the read-me.
set(zip_folder bandpass-${PROJECT_VERSION})
add_custom_command(OUTPUT ${BANDPASS_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf windows/${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory windows/${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:bandpass> windows/COPYING.txt windows/README.txt
          windows/${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BANDPASS_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir windows
          ${CMAKE_COMMAND} -E tar cf ${BANDPASS_WINDOWS_ZIP} --format=zip ${zip_folder}
  DEPENDS bandpass ${CMAKE_BINARY_DIR}/windows/COPYING.txt ${CMAKE_BINARY_DIR}/windows/README.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Writing the portable zip bandpass-${PROJECT_VERSION}-windows-x86_64.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${BANDPASS_WINDOWS_ZIP})

if(BUILD_TESTING)
  # The exe alone: no DLL it needs beyond Windows' own, and the icon and
  # version inside; then the zip's contents.
  add_test(NAME windows_exe_self_contained
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/exe_test.sh
            $<TARGET_FILE:bandpass> ${BANDPASS_WINDOWS_ZIP} ${PROJECT_VERSION})
  if(BANDPASS_MAKENSIS)
    # Installs under Wine, starts the installed program, uninstalls.
    add_test(NAME windows_installer
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/installer_test.sh
              ${BANDPASS_WINDOWS_SETUP} ${PROJECT_VERSION} $<TARGET_FILE:bandpass>)
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 RUN_SERIAL ON)
  endif()
endif()
