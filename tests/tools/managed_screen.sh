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

openbox >/dev/null 2>&1 &
manager=$!
# The manager is up once it names the current desktop.
for _ in $(seq 100); do
    xdotool get_desktop >/dev/null 2>&1 && break
    sleep 0.05
done
QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 "$@"
