# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash

# Shared by scripts/windows.sh and scripts/web.sh, which both build a static
# Qt from Debian's own qt6-base source of the machine's Qt version (and
# web.sh Google Benchmark from Debian's benchmark source). A source package
# is downloaded once into a cache folder of its own and unpacked from there
# by each build.
#
# Sourced, not run. Defines:
#   bandpass_cache_dir NAME        prints the cache folder for NAME
#   qt_read_version                sets qt_version_full from qt6-base-dev
#   qt_source_unpack INTO          unpacks Qt's patched source into INTO/src
#   debian_source_unpack PACKAGE VERSION INTO
#                                  the same for any source package
#   qt_lean_features               the Qt features the program does not use
#   qt_add_lean_options KEEP...    appends -no-feature-<name> for each of
#                                  them but KEEP to qt_configure_options

bandpass_cache_dir() {
  if [ "$(id -u)" -eq 0 ]; then
    echo "/var/cache/$1"
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/$1"
  fi
}

# The Debian version of the machine's Qt, "" while qt6-base-dev is missing;
# read again once the packages are installed.
qt_read_version() {
  qt_version_full=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
}
qt_read_version
qt_source_cache=${BANDPASS_QT_SOURCE_CACHE:-$(bandpass_cache_dir bandpass-qt-source)}

# Two builds side by side (CI builds both Qts at once) download a package
# once: the second waits for the first (they share apt's folders too).
debian_source_download() {
  mkdir -p "$qt_source_cache"
  (
    flock 9
    debian_source_fetch "$@"
  ) 9>"$qt_source_cache/.lock"
}

# A private apt configuration that knows the deb-src twins of the machine's
# Debian entries; the system's sources stay untouched.
debian_source_fetch() {
  local package=$1 version=$2
  local into=$qt_source_cache/$package-$version
  if [ -f "$into/.complete" ]; then return; fi
  local apt_dir=$qt_source_cache/apt
  rm -rf "$apt_dir" "$into"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # One stanza per paragraph: keep the Debian ones, with "deb-src" types.
    awk 'BEGIN { RS=""; ORS="\n\n" }
         /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  : >"$apt_dir/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$f" >>"$apt_dir/sources.list"
  done
  local apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache::Archives="$apt_dir/archives"
    -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache=""
    -o Debug::NoLocking=1
  )
  apt-get "${apt_opts[@]}" update -q ||
    { echo "qt source: apt-get update of the deb-src entries failed" >&2; return 1; }
  mkdir -p "$into"
  (cd "$into" && apt-get "${apt_opts[@]}" source --download-only -q "$package=$version") ||
    { echo "qt source: could not download the source of $package $version" >&2; return 1; }
  rm -rf "$apt_dir"
  touch "$into/.complete"
}

debian_source_unpack() {
  local package=$1 version=$2 into=$3
  debian_source_download "$package" "$version"
  rm -rf "$into/src"
  mkdir -p "$into"
  # Unpacking applies Debian's patches (security fixes among them).
  dpkg-source --no-check -x "$qt_source_cache/$package-$version"/*.dsc "$into/src" >/dev/null
}

# Parts of Core, Gui and Widgets that neither the window nor its tests use,
# switched off in both static builds of Qt 6.4: a sixth fewer files to
# compile. The window needs labels, line edits, push buttons and a combo box
# (with its list view, item model and popup), the native and Fusion styles,
# rich-text labels, the clipboard, accessibility and touch input. Qt 6.4's
# own sources include the headers of the main window, tool and menu bars,
# message and input boxes and text edits unconditionally, so those stay.
qt_lean_features=(
  # widgets and dialogs
  mdiarea dockwidget toolbox statusbar splitter splashscreen tabwidget
  tabbar formlayout calendarwidget datetimeedit progressbar lcdnumber dial
  fontcombobox keysequenceedit commandlinkbutton textbrowser
  syntaxhighlighter graphicsview scroller whatsthis systemtrayicon
  colordialog filedialog fontdialog progressdialog wizard
  errormessage
  # item views and models beyond the combo box's list
  treewidget tablewidget listwidget treeview tableview columnview undoview
  datawidgetmapper filesystemmodel fscompleter sortfilterproxymodel
  identityproxymodel transposeproxymodel concatenatetablesproxymodel
  # documents, images and services
  undocommand undostack undogroup textodfwriter textmarkdownreader
  textmarkdownwriter pdf picture movie imageformat_xbm
  imageio-text-loading sessionmanager desktopservices
  # Core
  mimetype process filesystemwatcher translation sharedmemory
  systemsemaphore commandlineparser jalalicalendar hijricalendar
  islamiccivilcalendar
)

qt_add_lean_options() {
  local feature
  for feature in "${qt_lean_features[@]}"; do
    [[ " $* " == *" $feature "* ]] || qt_configure_options+=("-no-feature-$feature")
  done
}

qt_source_unpack() {
  if [ -z "$qt_version_full" ]; then
    echo "qt source: qt6-base-dev is not installed" >&2
    return 1
  fi
  debian_source_unpack qt6-base "$qt_version_full" "$1"
}
