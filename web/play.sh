#!/bin/sh
# ./play --web [--port N]: builds the browser page (Release) and serves its
# folder on http://127.0.0.1:8094/ (or port N) until Ctrl-C. Installs what
# is missing. The glyph baker and the icon maker run on this machine, so the
# native Release build makes them first.
set -eu
cd "$(dirname "$0")/.."

usage="usage: ./play --web [--port N]"
port=8094
while [ $# -gt 0 ]; do
    case "$1" in
    --port)
        [ $# -ge 2 ] || { echo "play: --port needs a number; $usage" >&2; exit 2; }
        port=$2
        shift 2 ;;
    *)
        echo "play: unknown argument '$1'; $usage" >&2
        exit 2 ;;
    esac
done
# Any spelling in decimal digits, leading zeros too, of a number from 1 to
# 65535; the server is given the plain number.
digits=$(printf '%s' "$port" | sed 's/^0*//')
case "$port" in
'' | *[!0-9]*) bad=1 ;;
*) if [ "${#digits}" -gt 5 ] || [ "${digits:-0}" -lt 1 ] || [ "$digits" -gt 65535 ]; then bad=1; else bad=0; fi ;;
esac
if [ "$bad" = 1 ]; then
    echo "play: port '$port' is not a number from 1 to 65535" >&2
    exit 2
fi
port=$digits

sh scripts/ensure-packages build page
# The port must be free before a build, not after it; serve.py binds the same way.
if ! python3 -c 'import socket, sys; socket.create_server(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null; then
    echo "play: port $port on 127.0.0.1 is taken (by another server?); choose another with --port N" >&2
    exit 1
fi
echo "play: building the page (slow only the first time); the log is in $PWD/build/web.log" >&2
sh scripts/build-step build/web.log build/release --target miravolt-bake-glyphs --target miravolt-make-icon \
    -- -DCMAKE_BUILD_TYPE=Release
sh scripts/cross-build --append build/web.log page build/web build/release
exec python3 web/serve.py build/web/web/page "$port"
