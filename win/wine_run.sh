#!/bin/sh
# wine_run.sh DIR PROGRAM [ARG...]: runs a Windows program under Debian's
# Wine (64-bit, no 32-bit part needed) with everything Wine writes inside DIR:
# the prefix in DIR/prefix, and a home of its own in DIR/home for whatever
# Wine keeps beside it. The prefix is made on first use (9 to 14 s).
# No Mono or Gecko installer dialogs (mscoree, mshtml), no menu entries or
# file associations written for the desktop (winemenubuilder), and Wine's
# own messages off unless WINEDEBUG says otherwise. The wine server's socket
# folder goes to DIR/tmp, through TMPDIR.
# The program's exit status is this script's. PROGRAM "wineserver" runs
# Wine's server for this prefix instead (wineserver -k ends everything
# running in it, -w waits for that).
set -eu
[ $# -ge 2 ] || { echo "usage: wine_run.sh DIR PROGRAM [ARG...]" >&2; exit 2; }
dir=$1
shift
mkdir -p "$dir/home" "$dir/tmp"
dir=$(cd "$dir" && pwd)
export WINEPREFIX="$dir/prefix"
export WINEARCH=win64
export HOME="$dir/home" TMPDIR="$dir/tmp"
export XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache" XDG_DATA_HOME="$dir/home/.local/share"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe,winebus.sys=d"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINELOADER=/usr/lib/wine/wine64
if [ "$1" = wineserver ]; then
    shift
    exec /usr/lib/wine/wineserver "$@"
fi
exec /usr/lib/wine/wine64 "$@"
