#!/bin/sh
# Builds the Debian package into a temporary folder, unpacks it without root
# and checks that every file sits where a desktop looks for it: the program
# on the PATH, the menu entry pointing at it and at an installed icon, the
# icon at four sizes with the same picture, and the metadata naming the entry.
# Usage: check_deb.sh CPACK CPACK_CONFIG APP_ID
set -eu
cpack=$1 config=$2 id=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$*" >&2; exit 1; }

if ! "$cpack" -G DEB --config "$config" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    fail "cpack failed"
fi
set -- "$tmp"/out/miravolt_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one miravolt_*.deb, found: $*"
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = miravolt ] || fail "package name is not miravolt"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
# Worked out from the program, so the window library must be among them.
echo "$depends" | grep -q 'libsdl2-2\.0-0' || fail "Depends lacks the SDL library: $depends"

root=$tmp/root
dpkg -x "$deb" "$root"
usr=$root/usr
[ -x "$usr/bin/miravolt" ] || fail "usr/bin/miravolt is missing or not executable"

desktop=$usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "menu entry $id.desktop is missing"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$usr/bin/${exec_line%% *}" ] || fail "menu entry runs '$exec_line', which the package does not install"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "menu entry does not name the icon $id"

metainfo=$usr/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "metadata $id.metainfo.xml is missing"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metadata does not launch $id.desktop"

icons=$usr/share/icons/hicolor
small=$icons/32x32/apps/$id.png
for size in 32 64 128 256; do
    png=$icons/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "icon ${size}x$size is missing"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "icon ${size}x$size is: $(file -b "$png")"
    # Every enlargement, sampled back to 32 pixels, must be the small icon.
    convert "$png" -sample 32x32 -depth 8 rgb:"$tmp/sampled" &&
        convert "$small" -depth 8 rgb:"$tmp/small" &&
        cmp -s "$tmp/sampled" "$tmp/small" || fail "icon ${size}x$size is not the 32-pixel art enlarged"
done
# The art is green on black and nothing else.
colours=$(convert "$small" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
[ "$colours" = "#000000 #00FF00 " ] || fail "icon colours are $colours, not green on black"
