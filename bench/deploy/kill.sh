#!/usr/bin/env bash
# One server process killed (SIGKILL) under load: wrk sends install reports through nginx on 256 connections
# to two server processes sharing one database (server/deploy/run-local.sh), and the first process is killed
# part-way through the run. Verdict (exit status 1 when any fails):
#   - every report answered 200 is in the stored count (stored growth >= answered 200s);
#   - the failed requests (answers other than 200, socket errors) are no more than the requests nginx had in
#     flight on the killed process (its upstream errors in nginx's error log other than refused connections),
#     and all fall in the second of the kill or the next;
#   - every second after that, all answers are 200s, served by the other process (its access log grows).
#
# Usage: bench/deploy/kill.sh [BUILD_DIR] [SECONDS] [STORAGE]   (default build/normal, 12 s, postgresql)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/bench/deploy/deployment.sh"
build="${1:-$root/build/normal}"
seconds="${2:-12}"
storage="${3:-postgresql}"
connections=256
game=com.vorlint.quorvanta
command -v wrk >/dev/null || { echo "[kill] wrk is missing (apt-get install wrk)" >&2; exit 1; }

log="$(mktemp)"
out="$(mktemp)"
run=""
cleanup() {
  [[ -n "$run" ]] && kill -TERM "$run" 2>/dev/null && wait "$run" 2>/dev/null || true
  rm -f "$log" "$out"
}
trap cleanup EXIT
start_deployment --servers 2 --storage "$storage" --port 0 --build "$build"
killed_port="$(sed 's/.*(ports \([0-9]*\) .*/\1/' <<<"$line")"
url="http://127.0.0.1:$port"
stored() { curl -sf "$url/gamedownload/counts.json" | sed -n "s/.*\"$game\":\([0-9]*\).*/\1/p" | grep . || echo 0; }
lines() { wc -l <"$1" 2>/dev/null || echo 0; }

before="$(stored)"
echo "[kill] wrk -t4 -c$connections -d${seconds}s: install reports through nginx to 2 processes on $storage"
wrk -t4 -c"$connections" -d"${seconds}s" --timeout 5s -s "$here/reports.lua" \
  "$url/gamedownload/installcount.php?gamesid=$game" >"$out" 2>&1 &
loader=$!
# The kill comes once both processes are busy and about 40% of the run has passed.
for _ in $(seq 1 100); do
  (($(lines "$work/server1.access.log") > 100 && $(lines "$work/server2.access.log") > 100)) && break
  sleep 0.05
done
sleep "$(awk -v s="$seconds" 'BEGIN { print s * 0.4 }')"
killed_at="$(date +%s)"
kill -KILL "$(cat "$work/server1.pid")"
survivor_at_kill="$(lines "$work/server2.access.log")"
echo "[kill] SIGKILL to server 1 (port $killed_port) at $(date -u -d "@$killed_at" +%T) UTC"
wait "$loader" || true
after="$(stored)"
survivor_served=$(($(lines "$work/server2.access.log") - survivor_at_kill))

answered="$(awk '$1 == "answered" && $2 == 200 { print $3 }' "$out")"
answered="${answered:-0}"
others="$(awk '$1 == "answered" && $2 != 200 { n += $3 } END { print n + 0 }' "$out")"
socket="$(awk '$1 == "socket-errors" { print $3 + $5 + $7 + $9 }' "$out")"
socket="${socket:-0}"
failed=$((others + socket))
in_flight="$(grep -c "upstream: \"http://127.0.0.1:$killed_port" "$work/nginx/error.log" || true)"
refused="$(grep "upstream: \"http://127.0.0.1:$killed_port" "$work/nginx/error.log" | grep -c "connect() failed" || true)"
counted=$((after - before))
# Failures outside the kill's second and the next, and seconds after that without a 200.
late_failures="$(awk -v k="$killed_at" '$1 == "second" && $2 > k + 1 { n += $4 } END { print n + 0 }' "$out")"
last="$(awk '$1 == "second" { s = $2 } END { print s + 0 }' "$out")"
quiet_seconds="$(awk -v k="$killed_at" -v last="$last" \
  '$1 == "second" && $2 > k + 1 && $2 < last && $3 == 0 { n++ } END { print n + 0 }' "$out")"

printf '[kill] answered 200: %d   other answers: %d   socket errors: %d\n' "$answered" "$others" "$socket"
printf '[kill] stored: %d more (%d beyond the answered: in flight when wrk stopped, or committed by the\n' \
  "$counted" "$((counted - answered))"
printf '[kill]   killed process and then sent again to the other by nginx)\n'
printf '[kill] nginx: %d requests failed on the killed process (%d in flight, %d refused when nginx tried it again),\n' \
  "$in_flight" "$((in_flight - refused))" "$refused"
printf '[kill]   each sent on to the other (a GET is sent again; a POST would be answered 502)\n'
printf '[kill] after the kill the other process served %d requests\n' "$survivor_served"
awk -v k="$killed_at" '$1 == "second" { printf "[kill]   %s%+3ds: %6d answered 200, %d not\n", \
  ($2 == k ? "kill " : "     "), $2 - k, $3, $4 }' "$out"

verdict=0
check() {
  if eval "$2"; then echo "[kill] ok:   $1"; else echo "[kill] FAIL: $1"; verdict=1; fi
}
check "every answered report is stored ($counted stored >= $answered answered)" "((counted >= answered))"
check "failures ($failed) no more than the requests in flight on the killed process ($((in_flight - refused)))" \
  "((failed <= in_flight - refused))"
check "no failure after the second following the kill ($late_failures)" "((late_failures == 0))"
check "every later second answered 200s ($quiet_seconds seconds without)" "((quiet_seconds == 0))"
check "the other process served the rest ($survivor_served requests)" "((survivor_served > 0))"
((verdict == 0)) && echo "[kill] verdict: PASS" || echo "[kill] verdict: FAIL"
exit "$verdict"
