# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes a notice with the commit of the build in it (cmake -P, at build
# time): IN, configured but for the commit's texts (cmake/SourceOffer.cmake),
# into OUT with NEWLINES (LF or CRLF). Inputs (-D): IN, OUT, NEWLINES,
# STAMP (cmake/SourceRevision.cmake's), WHAT (the build, as the notice's
# sentence starts: "bandpass.exe"), VERSION, HOMEPAGE.
cmake_minimum_required(VERSION 3.25)

include("${STAMP}")
include("${CMAKE_CURRENT_LIST_DIR}/SourceOffer.cmake")
bandpass_revision_texts("${WHAT}" "${VERSION}" "${HOMEPAGE}")
bandpass_write_revision_texts("${IN}" "${OUT}" "${NEWLINES}")
