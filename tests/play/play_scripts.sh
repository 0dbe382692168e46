#!/bin/sh
# The scripts a new user runs first, run on a copy of themselves with cmake
# and python3 standing in for the build and the server: ./play and
# ./play --web say in one line that they are building and where the log is,
# ./play without a display and ./play --web on a taken port say so in one
# line before building, ./play --web takes any spelling of a port from 1 to
# 65535 and nothing else, and scripts/ensure-packages, for a user with
# neither root nor sudo, says in one line what to install and how.
# ./check answers --help with its usage and the tiers, and an unknown
# argument with the usage and status 2, before installing anything.
# Usage: play_scripts.sh SOURCE_DIR play|web-ports|no-sudo|check
set -u
source_dir=$1 check=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "$*" >&2; failed=1; }

# The copy, and the stand-ins: cmake makes the program, which says how it
# was run; python3 says how it was run, but runs the one-line programs
# (-c) that look at the port.
mkdir -p "$tmp/tree/scripts" "$tmp/tree/web" "$tmp/bin"
cp "$source_dir/play" "$source_dir/check" "$tmp/tree/"
cp "$source_dir/web/play.sh" "$tmp/tree/web/"
cp "$source_dir/scripts/ensure-packages" "$source_dir/scripts/build-step" "$source_dir/scripts/cross-build" \
    "$source_dir/scripts/package-sets" "$tmp/tree/scripts/"
cat >"$tmp/bin/cmake" <<'STUB'
#!/bin/sh
mkdir -p build/release/linux
printf '#!/bin/sh\necho "miravolt $*"\n' >build/release/linux/miravolt
chmod +x build/release/linux/miravolt
echo "cmake $*"
STUB
printf '#!/bin/sh\n[ "$1" != -c ] || exec %s "$@"\necho "python3 $*"\n' "$(command -v python3)" >"$tmp/bin/python3"
chmod +x "$tmp/bin/cmake" "$tmp/bin/python3"

# run WANT_STATUS SCRIPT ARGS...: output in $tmp/out and $tmp/err.
run() {
    want=$1; shift
    PATH="$tmp/bin:$PATH" sh "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
    [ "$status" -eq "$want" ] || fail "$*: status $status, not $want; stderr: $(cat "$tmp/err")"
}

# one_line FILE TEXT...: FILE holds one line, and it holds each TEXT.
one_line() {
    file=$1; shift
    [ "$(wc -l <"$file")" -eq 1 ] || fail "expected one line, got: $(cat "$file")"
    for text in "$@"; do grep -qF -- "$text" "$file" || fail "the line does not say '$text': $(cat "$file")"; done
}

case "$check" in
play)
    # No display: one line, and no build.
    unset DISPLAY WAYLAND_DISPLAY
    run 1 "$tmp/tree/play"
    one_line "$tmp/err" "no display found"
    [ ! -e "$tmp/tree/build" ] || fail "./play built without a display"
    run 1 "$tmp/tree/play" --fullscreen
    one_line "$tmp/err" "no display found"
    export DISPLAY=:99
    run 0 "$tmp/tree/play" --fullscreen
    [ "$(cat "$tmp/out")" = "miravolt --fullscreen" ] || fail "./play did not run the program: $(cat "$tmp/out")"
    unset DISPLAY
    # The questions need none.
    run 0 "$tmp/tree/play" --version
    one_line "$tmp/err" "building" "$tmp/tree/build/release.log"
    [ -f "$tmp/tree/build/release.log" ] || fail "./play left no log at build/release.log"
    [ "$(cat "$tmp/out")" = "miravolt --version" ] || fail "./play did not run the program: $(cat "$tmp/out")"
    run 0 "$tmp/tree/play" --web
    one_line "$tmp/err" "building the page" "$tmp/tree/build/web.log"
    [ -f "$tmp/tree/build/web.log" ] || fail "./play --web left no log at build/web.log"
    ;;
web-ports)
    for spelling in 8094:8094 18094:18094 00000018094:18094 1:1 65535:65535 0065535:65535; do
        run 0 "$tmp/tree/play" --web --port "${spelling%%:*}"
        grep -qx "python3 web/serve.py build/web/web/page ${spelling#*:}" "$tmp/out" ||
            fail "--port ${spelling%%:*}: the server was not started on port ${spelling#*:}: $(cat "$tmp/out")"
    done
    run 0 "$tmp/tree/play" --web
    grep -qx "python3 web/serve.py build/web/web/page 8094" "$tmp/out" || fail "the port is not 8094 by default"
    # A port another server holds: one line, and no build.
    python3 -c 'import socket, sys, time
s = socket.create_server(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
time.sleep(60)' >"$tmp/held" &
    holder=$!
    while [ ! -s "$tmp/held" ]; do sleep 0.1; done
    held=$(cat "$tmp/held")
    run 1 "$tmp/tree/play" --web --port "$held"
    kill "$holder"
    one_line "$tmp/err" "port $held on 127.0.0.1 is taken"
    [ ! -s "$tmp/out" ] || fail "a taken port went on: $(cat "$tmp/out")"
    for port in 0 000 65536 0065536 99999999999999999999 -1 +80 8O '' ' 80' 1e3 0x50; do
        run 2 "$tmp/tree/play" --web --port "$port"
        one_line "$tmp/err" "port '$port' is not a number from 1 to 65535"
        [ ! -s "$tmp/out" ] || fail "--port '$port' went on: $(cat "$tmp/out")"
    done
    ;;
no-sudo)
    # Everything the script runs, and no sudo; as a user, not root; a set
    # of one missing and one installed package.
    printf '# a probe\n[probe]\nmiravolt-no-such-package\n\ndash  # installed\n[other]\nmiravolt-other\n' \
        >"$tmp/tree/scripts/package-sets"
    mkdir -p "$tmp/nosudo"
    for tool in sh dpkg-query grep id apt-get awk dirname; do ln -s "$(command -v "$tool")" "$tmp/nosudo/$tool"; done
    chmod -R a+rX "$tmp"
    as_user=""
    [ "$(id -u)" -ne 0 ] || as_user="$(command -v setpriv) --reuid=65534 --regid=65534 --clear-groups"
    # shellcheck disable=SC2086
    env PATH="$tmp/nosudo" $as_user sh "$tmp/tree/scripts/ensure-packages" probe \
        >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ "$status" -eq 1 ] || fail "ensure-packages without sudo: status $status, not 1"
    one_line "$tmp/err" "miravolt-no-such-package" "as root" "apt-get install miravolt-no-such-package"
    ! grep -q " dash" "$tmp/err" || fail "an installed package is named as missing: $(cat "$tmp/err")"
    ! grep -q "miravolt-other" "$tmp/err" || fail "a package of another set is named: $(cat "$tmp/err")"
    [ ! -s "$tmp/out" ] || fail "ensure-packages wrote to stdout: $(cat "$tmp/out")"
    run 2 "$tmp/tree/scripts/ensure-packages" probe miravolt-no-such-set
    one_line "$tmp/err" "no set 'miravolt-no-such-set'"
    ;;
check)
    run 0 "$tmp/tree/check" --help
    grep -q '^usage: ./check \[--help\] \[TIER...\]$' "$tmp/out" || fail "./check --help gave no usage: $(cat "$tmp/out")"
    grep -q '^  unit  ' "$tmp/out" || fail "./check --help does not offer the quick tier: $(cat "$tmp/out")"
    for arg in --bogus units -L; do
        run 2 "$tmp/tree/check" unit "$arg"
        head -n 1 "$tmp/err" | grep -qxF "check: unknown argument '$arg'" || fail "./check $arg: $(cat "$tmp/err")"
        grep -q '^usage: ./check' "$tmp/err" || fail "./check $arg gave no usage: $(cat "$tmp/err")"
        [ ! -s "$tmp/out" ] && [ ! -e "$tmp/tree/build" ] || fail "./check $arg went on"
    done
    ;;
*)
    fail "unknown check $check"
    ;;
esac
exit $failed
