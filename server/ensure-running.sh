#!/usr/bin/env bash
# Starts quorvanta-server in the background on 127.0.0.1 unless a server already answers /health there.
# It serves the sample documents and house-ad files of this folder and keeps its install counts, access log
# and pid file in the user's data folder ($XDG_DATA_HOME/quorvanta-server or ~/.local/share/quorvanta-server).
#
# Usage: server/ensure-running.sh BUILD_DIR [PORT]     start when not running (builds the binary if missing)
#        server/ensure-running.sh --stop [PORT]        stop the server this script started
# PORT defaults to $QUORVANTA_SERVER_PORT or 8642.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

if [[ -n "${XDG_DATA_HOME:-}" && "$XDG_DATA_HOME" == /* ]]; then
  data="$XDG_DATA_HOME/quorvanta-server"
else
  data="$HOME/.local/share/quorvanta-server"
fi
pidfile="$data/server.pid"

healthy() {
  # Plain bash, so the script needs no HTTP client installed.
  timeout 3 bash -c '
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    printf "GET /health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" >&3
    grep -q "\"status\":\"ok\"" <&3' _ "$1" 2>/dev/null
}

ours() {  # the pid in the pid file is a live quorvanta-server
  [[ -f "$pidfile" ]] || return 1
  local pid; pid="$(cat "$pidfile")"
  [[ "$pid" =~ ^[0-9]+$ ]] && [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == quorvanta-serve* ]]
}

if [[ "${1:-}" == --stop ]]; then
  if ours; then
    pid="$(cat "$pidfile")"
    kill -TERM "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$pidfile"
    echo "[server] stopped pid $pid"
  else
    echo "[server] no server started by this script is running"
  fi
  exit 0
fi

build="${1:?usage: server/ensure-running.sh BUILD_DIR [PORT]}"
port="${2:-${QUORVANTA_SERVER_PORT:-8642}}"
if healthy "$port"; then
  echo "[server] already running on http://127.0.0.1:$port"
  exit 0
fi

bin="$build/server/quorvanta-server"
if [[ ! -x "$bin" ]]; then
  "$root/tools/build.sh" "$build" normal quorvanta-server
fi

mkdir -p "$data"
setsid "$bin" --port "$port" --bind 127.0.0.1 \
  --config-dir "$here/sample/config" --files-dir "$here/sample/files" \
  --db "$data/installs.db" --log "$data/access.log" \
  </dev/null >"$data/server.out" 2>>"$data/server.err" &
pid=$!
echo "$pid" >"$pidfile"

for _ in $(seq 1 100); do
  if healthy "$port"; then
    echo "[server] started pid $pid on http://127.0.0.1:$port (data in $data)"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo "[server] did not come up on 127.0.0.1:$port; see $data/server.err" >&2
kill -TERM "$pid" 2>/dev/null || true
rm -f "$pidfile"
exit 1
