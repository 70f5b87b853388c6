#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when they are all there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libssl-dev libxml2-dev libxml2-utils locales
  libsqlite3-dev libpq-dev postgresql postgresql-contrib
  libzip-dev libmuparser-dev libpugixml-dev
  unixodbc-dev libsqliteodbc odbc-postgresql
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libemf2svg-dev libwmf-dev libgl-dev fonts-dejavu-core fonts-liberation2 xvfb xauth x11-utils openbox x11-apps xdotool netpbm zbar-tools poppler-utils
  python3-stdnum
  libcurl4-openssl-dev python3-aiosmtpd qt6-pdf-dev openssl qt6-translations-l10n
  libespeak-ng-dev espeak-ng-data sox
  p7zip-full
  qt6-multimedia-dev
  libxlsxwriter-dev python3-openpyxl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installo i pacchetti mancanti: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || true
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# An Italian locale, so the tests can show that numbers are read and written whatever the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
  $sudo localedef -i it_IT -f UTF-8 it_IT.UTF-8 || echo "Locale it_IT.UTF-8 non disponibile: il test relativo sarà saltato."
fi
