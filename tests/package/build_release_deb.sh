#!/bin/sh
# Builds the Debian package the way the install steps do, from a Release
# tree of its own (kept between runs, so a second run only rebuilds what
# changed), and leaves exactly one miravolt_*.deb in TREE/package.
# Usage: build_release_deb.sh SOURCE TREE
set -eu
source=$1 tree=$2
mkdir -p "$tree"
log=$tree/build.log
if ! { cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$tree" -j2 &&
       rm -rf "$tree/package" &&
       cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$tree/package"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "building the Release package failed" >&2
    exit 1
fi
set -- "$tree"/package/miravolt_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one miravolt_*.deb, found: $*" >&2; exit 1; }
