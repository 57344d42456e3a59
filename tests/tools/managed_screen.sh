#!/usr/bin/env bash
# Runs a window test as a user sees the window: on a virtual X server of the
# given size with a window manager (openbox, which maximises the window and
# gives it its title bar), drawn by Qt's xcb platform.
#   managed_screen.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
# Exits 77 (the test is skipped) when Xvfb, openbox or xdotool is missing.
set -uo pipefail
for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "managed_screen.sh: $tool is not installed; skipped"
        exit 77
    fi
done
screen="$1"
shift
work="$(mktemp -d)"
server=""
manager=""
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# The server picks a free display itself and names it (tests and other
# runs start servers side by side).
Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "managed_screen.sh: Xvfb did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

# The manager is up once it names the current desktop. On a loaded machine
# it may take seconds, or exit before (it is then started once more): the
# test starts only under a manager, for without one no window is maximised.
start_manager() {
    openbox >>"$work/manager.log" 2>&1 &
    manager=$!
}
start_manager
starts=1
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
    xdotool get_desktop >/dev/null 2>&1 && break
    if ! kill -0 "$manager" 2>/dev/null; then
        [ "$starts" -eq 3 ] && break
        start_manager
        starts=$((starts + 1))
    fi
    sleep 0.05
done
if ! xdotool get_desktop >/dev/null 2>&1; then
    echo "managed_screen.sh: openbox did not come up on $DISPLAY (started $starts times, waited at most 60 s)" >&2
    cat "$work/manager.log" >&2
    exit 1
fi
QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 "$@"
status=$?
if [ "$status" -ne 0 ] && ! kill -0 "$manager" 2>/dev/null; then
    echo "managed_screen.sh: openbox exited during the test" >&2
    cat "$work/manager.log" >&2
fi
exit "$status"
