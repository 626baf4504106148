# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-compiling for 64-bit Windows with Debian's mingw-w64 tool chain. The
# "-posix" compilers use the POSIX thread model, which std::thread and Qt need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_bandpass_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_bandpass_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_bandpass_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_bandpass_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_bandpass_mingw})
# The static Qt for Windows lives outside that root; its prefix is handed in
# through CMAKE_PREFIX_PATH and must be searched as given.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
