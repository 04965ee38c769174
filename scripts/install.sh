#!/usr/bin/env bash
# Builds the reader and installs it system-wide (or under --prefix P), or removes what it installed.
#
#   scripts/install.sh                   build, then install into /usr/local
#   scripts/install.sh --prefix P        the same into P
#   scripts/install.sh --no-build ...    install what build/ holds already, without building
#   scripts/install.sh --uninstall [--prefix P]
#                                        remove every file the install put there; the reader's stored
#                                        preferences stay in the user's own folders
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=/usr/local
uninstall=0
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --prefix=*) prefix="${1#--prefix=}"; shift ;;
    --uninstall) uninstall=1; shift ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "Unknown argument: $1" >&2; exit 2 ;;
  esac
done
manifest="$prefix/share/quilloras/installed-files.txt"

# Caches that menus and icon lookups read are brought up to date where they exist (a stale icon
# cache hides a new icon); none is made where there was none.
refresh_desktop_caches() {
  if [ -f "$prefix/share/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
  fi
  if [ -f "$prefix/share/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" || true
  fi
}

if [ "$uninstall" -eq 1 ]; then
  if [ ! -f "$manifest" ]; then
    echo "Nothing to remove: no installation of the reader under $prefix." >&2
    exit 1
  fi
  mapfile -t files < "$manifest"
  for file in "${files[@]}"; do
    [ -n "$file" ] && rm -f -- "$file"
  done
  rm -f -- "$manifest"
  # The folders the install made, once nothing else is left in them (never the prefix itself).
  for file in "${files[@]}" "$manifest"; do
    dir=$(dirname -- "$file")
    while [ "$dir" != "$prefix" ] && [ "${dir#"$prefix"/}" != "$dir" ] && rmdir -- "$dir" 2>/dev/null; do
      dir=$(dirname -- "$dir")
    done
  done
  refresh_desktop_caches
  echo "Removed the reader from $prefix."
  exit 0
fi

if [ "$build" -eq 1 ]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target quilloras
fi
cmake --install build --prefix "$prefix" --strip
mkdir -p "$(dirname "$manifest")"
cp build/install_manifest.txt "$manifest"
refresh_desktop_caches
echo "Installed the reader into $prefix (run: $prefix/bin/quilloras)."
