#!/usr/bin/env bash
# The studio deployment measured in one run: install reports per second and their p99 at 256 connections,
# and the base document, all through nginx, with one server process and with two, the processes sharing
# one SQLite file and then one PostgreSQL database. server/deploy/run-local.sh starts each set-up (everything
# on 127.0.0.1, in a temporary folder, stopped after its measurement).
#
# Usage: bench/deploy/run.sh [BUILD_DIR] [SECONDS]    (default build/normal, 5 s per measurement)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/normal}"
seconds="${2:-5}"
threads=4
connections=256
game=com.vorlint.quorvanta
command -v wrk >/dev/null || { echo "[bench] wrk is missing (apt-get install wrk)" >&2; exit 1; }

# Prints "requests/s p99" for one URL.
measure() {
  local out rps p99
  out="$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 10s --latency "$1")"
  if grep -q "Non-2xx\|Socket errors" <<<"$out"; then
    echo "[bench] errors from $1: $(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr -s ' ')" >&2
  fi
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  echo "$rps $p99"
}

declare -A rps p99
run=""
cleanup() { [[ -n "$run" ]] && kill -TERM "$run" 2>/dev/null && wait "$run" 2>/dev/null || true; }
trap cleanup EXIT
printf '[bench] wrk -t%s -c%s -d%ss through nginx on 127.0.0.1, %s cores\n' "$threads" "$connections" "$seconds" \
  "$(nproc)"
printf '%-12s %-8s %-28s %12s %10s\n' storage servers target requests/s p99
for storage in sqlite postgresql; do
  for servers in 1 2; do
    log="$(mktemp)"
    "$root/server/deploy/run-local.sh" --servers "$servers" --storage "$storage" --port 0 --build "$build" \
      >"$log" 2>&1 &
    run=$!
    port=""
    for _ in $(seq 1 600); do
      port="$(sed -n 's/^\[deploy\] nginx on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")"
      [[ -n "$port" ]] && break
      kill -0 "$run" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n "$port" ]] || { echo "[bench] the deployment did not start:"; cat "$log"; exit 1; }
    for target in installs document; do
      case "$target" in
        installs) url="http://127.0.0.1:$port/gamedownload/installcount.php?gamesid=$game" ;;
        document) url="http://127.0.0.1:$port/config/$game.json" ;;
      esac
      read -r r p < <(measure "$url")
      rps[$storage,$servers,$target]="$r"
      p99[$storage,$servers,$target]="$p"
      printf '%-12s %-8s %-28s %12s %10s\n' "$storage" "$servers" "$target" "$r" "$p"
    done
    kill -TERM "$run"
    wait "$run" 2>/dev/null || true
    run=""
    rm -f "$log"
  done
done
for storage in sqlite postgresql; do
  for target in installs document; do
    awk -v a="${rps[$storage,2,$target]}" -v b="${rps[$storage,1,$target]}" -v s="$storage" -v t="$target" \
      'BEGIN { if (b > 0) printf "[bench] %s %s: two servers at %.2f x one\n", s, t, a / b }'
  done
done
for servers in 1 2; do
  awk -v a="${rps[postgresql,$servers,installs]}" -v b="${rps[sqlite,$servers,installs]}" -v n="$servers" \
    'BEGIN { if (b > 0) printf "[bench] install reports, %d server(s): PostgreSQL at %.2f x SQLite\n", n, a / b }'
done
