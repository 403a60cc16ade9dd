#!/bin/sh
# Runs a test inside a private D-Bus session with a throw-away, unlocked keyring, so the real
# protected store can be exercised headless without touching the developer's own keyring.
# Without dbus-run-session or gnome-keyring-daemon the test runs as it is and skips itself.
set -u
prueba="$1"
shift

if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    echo "con_llavero: sin dbus-run-session o gnome-keyring-daemon; la prueba corre sin servicio de secretos" >&2
    exec "$prueba" "$@"
fi

casa="$(mktemp -d)"
trap 'rm -rf "$casa"' EXIT INT TERM
mkdir -p "$casa/datos" "$casa/cache" "$casa/config"
mkdir -m 700 "$casa/run"
export HOME="$casa" XDG_DATA_HOME="$casa/datos" XDG_CACHE_HOME="$casa/cache" XDG_CONFIG_HOME="$casa/config" \
    XDG_RUNTIME_DIR="$casa/run"
unset DBUS_SESSION_BUS_ADDRESS

# An empty password on standard input creates the login keyring unlocked.
dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$0" "$@"' \
    "$prueba" "$@"
