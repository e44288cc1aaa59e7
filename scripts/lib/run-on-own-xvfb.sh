#!/usr/bin/env bash
# Runs a command on an X server of its own: run-on-own-xvfb.sh WIDTHxHEIGHTxDEPTH command [arguments...]
#
# Xvfb picks a free display itself (-displayfd): it takes the first display whose socket it can bind, which
# only one server can do. xvfb-run -a instead looks for a display without a lock file, so two of them started
# at once can pick the same one; a client then fails to connect, or draws on another test's screen.
# -noreset keeps the server from resetting when its last client leaves, during which a new client can be
# refused (a test's screenshots and key presses come from short-lived clients).
set -euo pipefail
screen="$1"
shift

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
# Xvfb writes the display number when it accepts connections; if it ends first, the read sees the end of the pipe.
display=
read -r -t 120 display < "$work/display" || true
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

set +e
DISPLAY=":$display" "$@"
status=$?
set -e
exit "$status"
