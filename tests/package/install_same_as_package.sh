#!/bin/sh
# cmake --install from a built Release tree, into a prefix whose name has a
# space, installs exactly the files of the Debian package made from the same
# tree: no more, no fewer, each under the same name.
# Usage: install_same_as_package.sh TREE (with one miravolt_*.deb in TREE/package)
set -eu
tree=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$*" >&2; exit 1; }

set -- "$tree"/package/miravolt_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one miravolt_*.deb in $tree/package, found: $*"
prefix="$tmp/a prefix"
cmake --install "$tree" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install $tree failed"; }
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed"
dpkg-deb --fsys-tarfile "$1" | tar -t | sed -n 's|^\./usr/\(.*[^/]\)$|\1|p' | sort >"$tmp/packaged"
[ -s "$tmp/packaged" ] || fail "the package lists no files under /usr"
diff -u "$tmp/packaged" "$tmp/installed" >&2 || fail "the install and the package differ (- package, + install)"
echo "cmake --install put the package's $(wc -l <"$tmp/installed") files under '$prefix'"
