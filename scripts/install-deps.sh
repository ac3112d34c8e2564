#!/usr/bin/env bash
# Installs every Debian package the build, the local database and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold time pkg-config git
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev qt6-tools-dev
  qt6-tools-dev-tools qt6-l10n-tools qt6-5compat-dev libgl-dev
  libpq-dev postgresql-15 postgresql-client-15
  libasio-dev libssl-dev libzip-dev zipcmp zipmerge ziptool
  libxlsxwriter-dev libfreexl-dev libpcsclite-dev libbson-dev libldap2-dev
  pcscd vsmartcard-vpcd python3-virtualsmartcard python3-pycryptodome
  libbenchmark-dev libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth poppler-utils fonts-dejavu-core locales python3
  # the window manager of the command walk under Xvfb (scripts/screens.sh), and
  # the X binding its window driver asks that manager through
  openbox libxcb1-dev
  # spreadsheet test oracle and the fixture generator of platform/spreadsheet
  # (openpyxl reads a sheet's pictures only with Pillow)
  libreoffice-calc-nogui python3-openpyxl python3-xlwt python3-xlrd python3-pil
  # report engine: QR codes; export oracles (Writer, odfpy) and the bar code reader
  libqrencode-dev libreoffice-writer-nogui python3-odf zbar-tools
  # metric-compatible Arial / Times New Roman faces for report layout tests
  fonts-liberation2
  # the updater's MySQL export is tested against a throwaway MariaDB server
  mariadb-server libmariadb-dev
  # libfaketime: the test cluster's clock starts on the tests' fixed moment;
  # scripts/clock-sweep.sh runs the suites at other moments
  faketime
  # the ODBC reader of platform/odbc; its tests use the SQLite ODBC driver
  unixodbc-dev odbcinst libsqliteodbc sqlite3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
