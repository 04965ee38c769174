#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the reader needs.
# Idempotent: when everything is present it returns at once without touching apt.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config lld sqlite3
  qt6-base-dev qt6-declarative-dev qt6-tools-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtqml-workerscript qml6-module-qt-labs-qmlmodels qml6-module-qtcore
  qml6-module-qttest qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
  qcoro-qt6-dev libsimdjson-dev libxlsxwriter-dev libsqlite3-dev
  fonts-noto-core fonts-noto-color-emoji python3 python3-openpyxl
  libicu-dev icu-devtools desktop-file-utils appstream dpkg-dev file
  zlib1g-dev dictfmt dictzip python3-pyglossary libfontconfig-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
