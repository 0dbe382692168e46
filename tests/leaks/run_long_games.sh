#!/bin/sh
# Plays the long script on the headless driver in a fresh scratch folder (the
# script saves its frames there) and fails on any error or leak report.
# Usage: run_long_games.sh DRIVER SCRIPT
set -u
driver=$1
script=$2
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
"$driver" <"$script" >out 2>err
status=$?
cat err >&2
[ "$status" -eq 0 ] || { echo "driver ended with status $status" >&2; exit 1; }
[ -s title.png ] && [ -s over.png ] || { echo "the frames were not written" >&2; exit 1; }
[ "$(grep -c '^state ' out)" -eq 6 ] || { echo "the script did not play to its end" >&2; exit 1; }
