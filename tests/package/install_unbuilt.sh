#!/bin/sh
# cmake --install from a folder that was configured but not built (as
# ./play --web and win/build leave build/release) stops before it copies
# anything, with a message that names a missing file and the build command.
# Usage: install_unbuilt.sh SOURCE_DIR
set -u
source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$*" >&2; exit 1; }

cmake -S "$source_dir" -B "$tmp/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log" >&2; fail "the folder could not be configured"; }
if cmake --install "$tmp/tree" --prefix "$tmp/prefix" >"$tmp/out" 2>"$tmp/err"; then
    fail "cmake --install of a folder not built succeeded"
fi
# CMake wraps its messages across lines.
said=$(tr -s ' \n' '  ' <"$tmp/err")
case "$said" in
*"/linux/miravolt is not built: run cmake --build $tmp/tree first"*) ;;
*) fail "cmake --install did not say what to build; it said: $said" ;;
esac
[ ! -e "$tmp/prefix" ] || fail "cmake --install copied files before it stopped: $(find "$tmp/prefix" -type f)"
echo "refused, as it should be: $said"
