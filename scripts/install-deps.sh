#!/usr/bin/env bash
# Installs every Debian package Quillon needs to build, test and run.
# Idempotent and non-interactive; safe to run on a machine that has them all.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6printsupport6 libgl-dev fonts-dejavu-core oxygen-icon-theme
  fonts-droid-fallback  # a CJK fallback font: printed Chinese in the tests
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils  # pdftotext and pdftoppm read printed PDFs in the tests
  qpdf  # checks the structure of printed PDFs in the tests
  hledger ledger  # independent tools: journal cross-check in tests, report benchmark
  xdg-utils  # xdg-email: documents sent by e-mail open in the desktop's mail program
  openssl  # makes the certificate of the mail tests' TLS server
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
echo "install-deps: all packages present"
