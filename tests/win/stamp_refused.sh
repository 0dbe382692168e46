#!/bin/sh
# stamp_refused.sh SOURCE WORK NATIVE: the Windows cross build, configured
# with a SOURCE_DATE_EPOCH past what the .exe's 32-bit stamp holds, fails at
# once and says which time it refused; the same configure with the last time
# that fits goes through, so the refusal is the time's and nothing else's.
set -u
source=$1 work=$2 native=$3
rm -rf "$work"
mkdir -p "$work"
configure() {
    SOURCE_DATE_EPOCH=$1 sh "$source/scripts/cross-build" --configure-only \
        "$work/$1.log" windows "$work/$1" "$native" 2>&1
}
if out=$(configure 4294967296); then
    echo "FAIL: a stamp past 2106 was taken"; exit 1
fi
if ! printf '%s\n' "$out" | grep -q "SOURCE_DATE_EPOCH is '4294967296'"; then
    echo "FAIL: the refusal does not name the time:"; printf '%s\n' "$out" | tail -5; exit 1
fi
if ! out=$(configure 4294967295); then
    echo "FAIL: the last time a stamp holds was refused:"; printf '%s\n' "$out" | tail -5; exit 1
fi
rm -rf "$work"
echo "ok    a stamp past 2106 refused at configuring, the last one taken"
