#!/bin/sh
# Installs the Debian 12 packages Velmora needs to build, test and run.
# Only missing packages are installed; as a normal user it asks sudo.
set -eu

PACKAGES="g++ cmake ninja-build ccache lld pkg-config
qt6-base-dev libqt6sql6-psql libgl-dev libpq-dev postgresql
libjpeg62-turbo-dev libxlsxwriter-dev libfreexl-dev zlib1g-dev
fonts-wqy-microhei xvfb xauth poppler-utils python3
qt6-translations-l10n libqt6svg6 papirus-icon-theme openbox"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# The server package must not need a running init system to install.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
