# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installing bandpass as a desktop program, and packing that install into a
# Debian package with CPack. Included at the end of the top-level list, after
# app/ has defined the bandpass target.

include(GNUInstallDirs)

set(BANDPASS_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(BANDPASS_ICON_SIZES 16 24 32 48 64 128 256)

if(TARGET bandpass)
  # qt_standard_project_setup() gives executables an install RPATH of
  # $ORIGIN and $ORIGIN/../lib for libraries shipped next to them. We ship
  # none: everything comes from the system, so the installed program carries
  # no RPATH at all.
  set_target_properties(bandpass PROPERTIES INSTALL_RPATH "")
  install(TARGETS bandpass RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  install(FILES ${BANDPASS_PACKAGING_DIR}/bandpass.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${BANDPASS_PACKAGING_DIR}/icons/bandpass.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS BANDPASS_ICON_SIZES)
    install(FILES ${BANDPASS_PACKAGING_DIR}/icons/hicolor/${size}x${size}/apps/bandpass.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  if(BUILD_TESTING)
    add_test(NAME install_tree
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh
              ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${BANDPASS_ICON_SIZES})
  endif()
endif()

# Debian package: bandpass_<version>_<arch>.deb, installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bandpass)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "bandpass developers <dev@bandpass.local>")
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
# which fontconfig replaces with Liberation Sans, so that font comes too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
include(CPack)
