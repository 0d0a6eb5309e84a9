#!/usr/bin/env bash
# Runs one test program on an X server of its own: with_own_display.sh <program> [args...]
# Xvfb picks a free display number itself and reports it on a descriptor
# (-displayfd), so any number of these can start at once; xvfb-run -a guesses
# a number from the lock files and races when started in parallel. The server
# ends with the program, whatever its exit.
set -uo pipefail
folder=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX")
ready=$folder/display
mkfifo "$ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" 2>"$folder/xvfb.log" &
server=$!
stop_server() {
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap stop_server EXIT
if ! read -r number <"$ready" || [[ -z $number ]]; then
  echo "with_own_display: Xvfb did not start:" >&2
  cat "$folder/xvfb.log" >&2
  exit 1
fi
DISPLAY=:$number "$@"
