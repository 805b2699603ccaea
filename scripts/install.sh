#!/usr/bin/env bash
# Installs what is missing, builds Kelvane (Release) and installs both programs, the
# desktop entry and the icon under PREFIX: /usr/local as root, ~/.local otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then default=/usr/local; else default="$HOME/.local"; fi
prefix="${1:-$default}"
./scripts/setup.sh
# Debian's python3 reads a user's modules from its user site folder under ~/.local
# (lib/python3.X/site-packages) and, under other prefixes, from lib/python3.X/dist-packages.
if [ "$prefix" = "$HOME/.local" ]; then
  pythondir=$(/usr/bin/python3 -c 'import os, site; print(os.path.relpath(site.getusersitepackages(), site.getuserbase()))')
else
  pythondir=$(/usr/bin/python3 -c 'import sys; print("lib/python3.%d/dist-packages" % sys.version_info[1])')
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANE_BUILD_TESTS=OFF \
  -DKELVANE_PYTHON_INSTALL_DIR="$pythondir"
cmake --build build/release
cmake --install build/release --prefix "$prefix"
# Let the desktop see the new entry and icon at once (both tools are optional).
command -v update-desktop-database > /dev/null && update-desktop-database -q "$prefix/share/applications" || true
command -v gtk-update-icon-cache > /dev/null && gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
echo "Kelvane is installed in $prefix (programs in $prefix/bin)."
