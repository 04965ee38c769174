#!/usr/bin/env bash
# Installs the built reader into a temporary prefix and builds its Debian package, then checks what a
# user gets: the installed reader shows the bundled library from any folder, the desktop entry and
# AppStream metadata validate, the package holds every file and its reader runs once extracted, and
# uninstalling removes everything the install put there.
# Usage: install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() { # check NAME COMMAND...
  local name=$1; shift
  if "$@" >"$work/out.txt" 2>&1; then
    passed=$((passed + 1)); echo "PASS: $name"
  else
    failed=$((failed + 1)); echo "FAIL: $name"; sed 's/^/    /' "$work/out.txt" | tail -20
  fi
}
shows_library() { # shows_library EXECUTABLE PNG: a picture of the desktop table from the root folder
  local log
  log=$(cd / && QT_QPA_PLATFORM=offscreen timeout 120 "$1" --screenshot "$2" 2>&1) || { echo "$log"; return 1; }
  echo "$log"
  grep -q "Screenshot saved to $2" <<<"$log" && [ -s "$2" ] && ! grep -q "Error" <<<"$log"
}
has_all_files() { # has_all_files ROOT
  for f in bin/quilloras bin/quilloras-window share/applications/org.quilloras.Quilloras.desktop \
           share/metainfo/org.quilloras.Quilloras.metainfo.xml \
           share/icons/hicolor/scalable/apps/org.quilloras.Quilloras.svg \
           share/icons/hicolor/48x48/apps/org.quilloras.Quilloras.png \
           share/icons/hicolor/256x256/apps/org.quilloras.Quilloras.png \
           share/quilloras/samples/site/books/data/books/books.json \
           share/quilloras/dictionary/quilloras-bundled.sqlite \
           share/quilloras/screenshots/desktop.png; do
    [ -f "$1/$f" ] || { echo "missing: $f"; return 1; }
  done
}

prefix="$work/prefix"
check "install into a temporary prefix" "$source/scripts/install.sh" --no-build --prefix "$prefix"
check "installed files" has_all_files "$prefix"
check "installed reader shows the bundled library from /" shows_library "$prefix/bin/quilloras" "$work/installed.png"
looks_up_offline() { # looks_up_offline EXECUTABLE: the bundled dictionary answers from the root folder
  local out
  out=$(cd / && "$1" --lookup धर्मक्षेत्र 2>&1) || { echo "$out"; return 1; }
  echo "$out"
  grep -q "Quilloras" <<<"$out"
}
check "installed reader looks words up in the bundled dictionary" looks_up_offline "$prefix/bin/quilloras"
check "desktop entry validates" desktop-file-validate "$prefix/share/applications/org.quilloras.Quilloras.desktop"
check "AppStream metadata validates" appstreamcli validate --no-net "$prefix/share/metainfo/org.quilloras.Quilloras.metainfo.xml"
check "uninstall" "$source/scripts/install.sh" --uninstall --prefix "$prefix"
check "uninstall leaves nothing behind" test -z "$(find "$prefix" -mindepth 1 -print -quit 2>/dev/null)"

check "Debian package builds" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package"
deb=$(ls "$work"/package/quilloras_*.deb 2>/dev/null | head -1)
check "package depends on its QML modules and fonts" sh -c "dpkg-deb -f '$deb' Depends | grep -q 'qml6-module-qtquick-controls' && dpkg-deb -f '$deb' Depends | grep -q 'fonts-noto-core' && dpkg-deb -f '$deb' Depends | grep -q 'libqt6core6'"
mkdir -p "$work/extracted"
check "package extracts" dpkg-deb -x "$deb" "$work/extracted"
check "package holds every file" has_all_files "$work/extracted/usr"
check "packaged reader shows the bundled library from /" shows_library "$work/extracted/usr/bin/quilloras" "$work/packaged.png"
check "packaged reader looks words up in the bundled dictionary" looks_up_offline "$work/extracted/usr/bin/quilloras"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
