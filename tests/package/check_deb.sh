#!/bin/sh
# Unpacks the Debian package without root and checks that every file sits
# where a desktop and Debian look for it: the program in /usr/games and
# answering for itself, its manual page, the changelog, the menu entry
# pointing at the program and at an installed icon, the icon at four sizes
# with the same picture, and the metadata naming the entry.
# Usage: check_deb.sh PACKAGE_DIR APP_ID VERSION
set -eu
dir=$1 id=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$*" >&2; exit 1; }

set -- "$dir"/miravolt_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one miravolt_*.deb, found: $*"
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = miravolt ] || fail "package name is not miravolt"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
# Worked out from the program, so the window's libraries must be among them;
# SDL, loaded only for a game pad, is recommended, never depended on.
for lib in libx11-6 libwayland-client0 libxkbcommon0; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
echo "$depends" | grep -q 'libsdl2' && fail "Depends names SDL, which only a game pad needs: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = libsdl2-2.0-0 ] ||
    fail "Recommends is not the pads' SDL library: $(dpkg-deb -f "$deb" Recommends)"

root=$tmp/root
dpkg -x "$deb" "$root"
usr=$root/usr
program=$usr/games/miravolt
[ -x "$program" ] || fail "usr/games/miravolt is missing or not executable"
[ "$(env -u DISPLAY "$program" --version)" = "miravolt $version" ] ||
    fail "the packaged program does not answer --version with miravolt $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"

for doc in man/man6/miravolt.6.gz doc/miravolt/changelog.gz; do
    gzip -t "$usr/share/$doc" 2>/dev/null || fail "usr/share/$doc is missing or not gzip"
done
# The manual page covers what a player needs.
for part in NAME SYNOPSIS KEYS OPTIONS 'EXIT STATUS' ENVIRONMENT; do
    zcat "$usr/share/man/man6/miravolt.6.gz" | grep -qx "\.SH $part" || fail "the manual page has no $part section"
done
# ... and every word --help gives: the short option and the variables.
for word in '\-h' MIRAVOLT_DISPLAY; do
    zcat "$usr/share/man/man6/miravolt.6.gz" | grep -qF -- "$word" || fail "the manual page does not name $word"
done
zcat "$usr/share/doc/miravolt/changelog.gz" | head -n 1 | grep -q "^miravolt ($version) " ||
    fail "the changelog does not start with version $version"

desktop=$usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "menu entry $id.desktop is missing"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$usr/games/${exec_line%% *}" ] || fail "menu entry runs '$exec_line', which the package does not install"
[ "$(sed -n 's/^StartupWMClass=//p' "$desktop")" = miravolt ] || fail "menu entry does not name the window class miravolt"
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
