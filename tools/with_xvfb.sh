#!/usr/bin/env bash
# Runs a command with an X server of its own: Xvfb picks a free display number itself (-displayfd),
# so any number of these can start side by side without two claiming one display. The window tests
# run through it one test a process, each on its own screen, and so run in parallel. The server ends
# with the command; the command's exit status is this script's.
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 command [arguments...]" >&2
    exit 2
fi
fifo=$(mktemp -u "${TMPDIR:-/tmp}/with_xvfb.XXXXXX")
mkfifo "$fifo" || exit 2
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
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
