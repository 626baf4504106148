# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installing bandpass as a desktop program, and packing that install into a
# Debian package with CPack. Included at the end of the top-level list, after
# app/ has defined the bandpass target.
#
# The version is project()'s; the manual page, the Debian changelog and the
# AppStream releases take it from there (packaging/releases.cmake holds the
# dates and changes).

include(GNUInstallDirs)

set(BANDPASS_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(BANDPASS_ICON_SIZES 16 24 32 48 64 128 256)
# The AppStream id (reverse DNS of the project's home) names the desktop
# entry and the metainfo file; app/main.cpp gives it to Qt as well.
set(BANDPASS_APP_ID io.github.bandpass.bandpass CACHE INTERNAL "")

# The Debian package's Maintainer. The default is a placeholder at a domain
# reserved for examples; a packager puts their own name and address here.
set(BANDPASS_MAINTAINER_DEFAULT "The bandpass developers <bandpass@example.org>"
  CACHE INTERNAL "")
set(BANDPASS_MAINTAINER "${BANDPASS_MAINTAINER_DEFAULT}"
  CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
if(NOT BANDPASS_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "BANDPASS_MAINTAINER must read \"Name <user@host.domain>\", "
    "not \"${BANDPASS_MAINTAINER}\"")
endif()

if(TARGET bandpass)
  # The manual page, copyright, changelog and metainfo.
  include(${CMAKE_CURRENT_LIST_DIR}/Releases.cmake)

  # qt_standard_project_setup() gives executables an install RPATH of
  # $ORIGIN and $ORIGIN/../lib for libraries shipped next to them. We ship
  # none: everything comes from the system, so the installed program carries
  # no RPATH at all.
  set_target_properties(bandpass PROPERTIES INSTALL_RPATH "")
  # Hardened like Debian's own programs: relocations read-only after start
  # and every symbol bound at start (lintian's hardening-no-relro and
  # hardening-no-bindnow).
  target_link_options(bandpass PRIVATE LINKER:-z,relro LINKER:-z,now)
  install(TARGETS bandpass RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (CPack strips) also drops the compilers' version
  # notes in .comment, as Debian's own packages do.
  if(CMAKE_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/bandpass\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()

  install(FILES ${BANDPASS_PACKAGING_DIR}/${BANDPASS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${BANDPASS_GENERATED_DIR}/${BANDPASS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${BANDPASS_GENERATED_DIR}/bandpass.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${BANDPASS_GENERATED_DIR}/copyright ${BANDPASS_GENERATED_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${BANDPASS_PACKAGING_DIR}/icons/bandpass.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS BANDPASS_ICON_SIZES)
    install(FILES ${BANDPASS_PACKAGING_DIR}/icons/hicolor/${size}x${size}/apps/bandpass.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  if(BUILD_TESTING)
    add_test(NAME install_tree
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh
              ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${BANDPASS_APP_ID} ${BANDPASS_ICON_SIZES})
  endif()
endif()

# Debian package: bandpass_<version>_<arch>.deb, installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bandpass)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BANDPASS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BANDPASS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "passive LC band-pass filter designer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this and indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"bandpass designs a Butterworth or Chebyschev passive LC band-pass ladder
(shunt L2||C2, series L1+C1, shunt L2||C2, terminated in R at both ends)
from its band edges and termination resistance, lists the component values
and plots the amplitude (dB) and phase of its frequency response.")
# dpkg-shlibdeps works out the run-time libraries from what the program
# links (Qt 6, the C and C++ libraries). The window asks for MS Sans Serif,
# which fontconfig on Debian maps only to the generic sans-serif (DejaVu
# Sans); the program's own substitution (app/application_setup.cpp) picks
# Liberation Sans, which must therefore come too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
include(CPack)
