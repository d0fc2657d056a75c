#!/usr/bin/env bash
# Runs a command with an X server of its own: Xvfb picks a free display number itself (-displayfd),
# so any number of these can start side by side without two claiming one display. The window tests
# run through it one test a process, each on its own screen, and so run in parallel. The server ends
# with the command; the command's exit status is this script's. The screen is 1280 x 1024 unless
# VENDREL_XVFB_SCREEN names another size (WIDTHxHEIGHT, e.g. 1000x700: the tests of a program's first
# start on a small screen, which RandR cannot make on a running Xvfb).
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 command [arguments...]" >&2
    exit 2
fi
screen=${VENDREL_XVFB_SCREEN:-1280x1024}
if ! [[ "$screen" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
    echo "$0: VENDREL_XVFB_SCREEN must be WIDTHxHEIGHT, not '$screen'" >&2
    exit 2
fi
fifo=$(mktemp -u "${TMPDIR:-/tmp}/with_xvfb.XXXXXX")
mkfifo "$fifo" || exit 2
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
display=""
# The server writes its display number once it accepts connections (or ends without one).
read -r -t 60 display <"$fifo"
rm -f "$fifo"
if [ -z "$display" ]; then
    echo "$0: the X server did not start" >&2
    kill "$server" 2>/dev/null
    exit 2
fi
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
DISPLAY=":$display" "$@"
