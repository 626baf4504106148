# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The release history, newest first. The Debian changelog and the releases
# of the AppStream metainfo are made from it.
#
# The first entry is the release being built: it names no version, it takes
# the number from project() in the top-level CMakeLists.txt. Earlier releases
# keep the number they were released with. To make a release, raise the
# version in project(), write the number the previous release had into its
# entry (VERSION), and add a new first entry.
#
#   bandpass_release([VERSION <earlier version>] DATE <YYYY-MM-DD>
#                    CHANGES <one line per change>...)

bandpass_release(DATE 2026-12-12 CHANGES
  "First release: designs a Butterworth or Chebyschev passive LC band-pass ladder from its band edges and termination resistance, lists the four component values and plots the amplitude and phase of its frequency response."
  "Installs as a desktop program with a menu entry, an icon, AppStream metainfo and a manual page.")
