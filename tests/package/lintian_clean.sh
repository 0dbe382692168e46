#!/bin/sh
# Debian's package checker on the package: no error and no warning. Its
# notes (I: lines) are shown but pass.
# Usage: lintian_clean.sh PACKAGE_DIR
set -u
set -- "$1"/miravolt_*.deb
[ -f "$1" ] || { echo "no package in $1" >&2; exit 1; }
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$1"
