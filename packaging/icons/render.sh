#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders bandpass.svg into the PNG sizes the icon theme wants and writes them
# under hicolor/. The PNGs are committed, so only rerun this after editing the
# SVG. Needs rsvg-convert (Debian package librsvg2-bin): it draws each size
# straight from the vector, which keeps the small sizes sharper than
# rasterising once and scaling down.
set -euo pipefail
cd "$(dirname "$0")"
# 192 and 512: the icons of the web page's manifest.
for n in 16 24 32 48 64 128 192 256 512; do
  mkdir -p "hicolor/${n}x${n}/apps"
  rsvg-convert --width "$n" --height "$n" --output "hicolor/${n}x${n}/apps/bandpass.png" bandpass.svg
done
# The Windows icon (packaging/windows/bandpass.rc.in embeds it in bandpass.exe):
# the small sizes as bitmaps, 256 as PNG. Needs ImageMagick.
convert hicolor/{16x16,24x24,32x32,48x48,64x64,256x256}/apps/bandpass.png bandpass.ico
