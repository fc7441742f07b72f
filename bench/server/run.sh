#!/usr/bin/env bash
# quorvanta-server next to nginx in one run, on loopback with wrk:
#  - requests per second and p99 latency at 32, 256 and 1,024 connections of the base document (nginx serving
#    the same file beside it), the Play Games leaderboard read and the analytics event endpoint, in one table;
#  - a new client's /health while 1,024 connections are held (busy under wrk, and idle keep-alive ones);
#  - install reports per second at 256 connections, with the stored count checked against the answers.
# Everything it starts listens on 127.0.0.1 only and is stopped when the script ends. The servers and wrk run
# on cores of their own (see "The servers and the load generator" below).
#
# The machine's speed can change by a good part from one minute to the next, so the base document is measured
# in ROUNDS rounds at each level, nginx and the server taking turns (who goes first alternates), and each
# side's median round is compared: a slow minute falls on both, and one bad round decides nothing.
#
# Usage: bench/server/run.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#        (default build/server-bench, 5 s per measurement, 3 rounds)
# Needs the packages of bench/server/packages.txt (tools/setup.sh bench/server/packages.txt); the tests do not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-$root/build/server-bench}"
seconds="${2:-5}"
rounds="${3:-3}"
game=com.vorlint.quorvanta
levels=(32 256 1024)

for tool in wrk curl python3; do
  command -v "$tool" >/dev/null || { echo "[bench] $tool missing: tools/setup.sh bench/server/packages.txt"; exit 1; }
done
nginx_bin="$(command -v nginx || true)"
[[ -z "$nginx_bin" && -x /usr/sbin/nginx ]] && nginx_bin=/usr/sbin/nginx
[[ -n "$nginx_bin" ]] || { echo "[bench] nginx missing: tools/setup.sh bench/server/packages.txt"; exit 1; }
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

bin="$build/server/quorvanta-server"
[[ -x "$bin" ]] || "$root/tools/build.sh" "$build" normal quorvanta-server >/dev/null

work="$(mktemp -d -t qv-server-bench-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The servers and the load generator run on cores of their own: a third of the cores (at least one) for
# quorvanta-server and nginx, which take turns on the same cores with as many event loops as worker
# processes, and the rest for wrk, a thread per core. wrk spends about as much CPU on a request as either
# server does, so when all three share every core wrk's threads run out first and the figure says how fast
# wrk is, not which server is faster. On fewer than three cores nothing is pinned (wrk, 4 threads).
cores=$(nproc)
# (A prefix, not a shell function: a function started with & runs in a subshell, and $! would then be the
# subshell's process rather than the server's, which the clean-up must stop.)
on_servers=() on_wrk=() wrk_threads=4 workers=$cores
if ((cores >= 3)); then
  workers=$((cores / 3)) wrk_threads=$((cores - cores / 3))
  on_servers=(taskset -c "0-$((workers - 1))") on_wrk=(taskset -c "$workers-$((cores - 1))")
fi
((workers > 16)) && workers=16
((workers < 2)) && workers=2
config="$root/server/sample/config"
"${on_servers[@]}" "$bin" --port 0 --bind 127.0.0.1 --threads "$workers" --config-dir "$config" \
  --files-dir "$root/server/sample/files" --db "$work/installs.db" --log "$work/access.log" \
  >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
for _ in $(seq 1 100); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out")"
[[ -n "$port" ]] || { echo "[bench] server did not start"; cat "$work/server.err"; exit 1; }

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  return 1
}
nginx_port="$(free_port)"
mkdir -p "$work/nginx/logs"
# Its own prefix, config, temp folders and pid file: nothing outside the work folder is touched. It writes an
# access log as quorvanta-server does.
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $workers;
worker_rlimit_nofile 65536;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 8192; }
http {
  access_log $work/nginx/logs/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  types { application/json json; }
  server {
    listen 127.0.0.1:$nginx_port backlog=1024;
    location /config/ { alias $config/; }
  }
}
CONF
"${on_servers[@]}" "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/logs/error.log" &
pids+=($!)
for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break; sleep 0.05; done

# A leaderboard of 200 players for the leaderboard reads.
leaderboard=CgkIEU2aC13Fa61ESY
for i in $(seq 1 200); do
  key="bench-key-$i-0123456789"
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
    -d "{\"player\":\"bench$i\",\"key\":\"$key\",\"name\":\"Player $i\"}" "http://127.0.0.1:$port/playgames/players"
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
    -d "{\"player\":\"bench$i\",\"key\":\"$key\",\"leaderboard\":\"$leaderboard\",\"score\":$((i * 37 % 1000))}" \
    "http://127.0.0.1:$port/playgames/scores"
done
# Analytics batches of one event each, every event id new (each wrk thread has its own prefix).
cat >"$work/events.lua" <<'LUA'
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("prefix", "t" .. threads .. "-" .. os.time())
end
counter = 0
request = function()
  counter = counter + 1
  local body = string.format(
    '{"install":"bench-install","events":[{"id":"%s-%d","service":"firebase","name":"Level_Start",' ..
    '"params":{"level":3},"time":1735000000000}]}', prefix, counter)
  return wrk.format("POST", nil, {["Content-Type"] = "application/json"}, body)
end
LUA

# wrk's latency text (e.g. 812.00us, 3.41ms, 1.20s) in milliseconds.
to_ms() { awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n += 0;
  else if (v ~ /m$/) n *= 60000; else if (v ~ /s$/) n *= 1000; printf "%.2f", n }'; }

# Prints "requests/s p99_ms requests non2xx errors" for one URL (and an optional wrk script).
measure() {
  local url="$1" conns="$2" script="${3:-}" out rps p99 total non errors threads=$wrk_threads
  ((conns < threads)) && threads=$conns
  out="$("${on_wrk[@]}" wrk -t"$threads" -c"$conns" -d"${seconds}s" --timeout 10s --latency ${script:+-s "$script"} "$url")"
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")"
  p99="$(to_ms "$(awk '$1 == "99%" {print $2}' <<<"$out")")"
  total="$(awk '/requests in/ {print $1}' <<<"$out")"
  non="$(awk '/Non-2xx/ {print $NF}' <<<"$out")"
  errors="$(awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}' <<<"$out")"
  echo "$rps $p99 $total ${non:-0} ${errors:-0}"
}

# A verdict runs in a command substitution, so a miss is noted in a file the end of the script reads.
verdict() { if awk "BEGIN { exit !($1) }"; then echo ok; else echo "MISSED"; echo "$1" >>"$work/missed"; fi; }

printf '[bench] wrk -t%s -d%ss on 127.0.0.1, %s cores; quorvanta-server --threads %s, nginx worker_processes %s\n' \
  "$wrk_threads" "$seconds" "$cores" "$workers" "$workers"
((${#on_servers[@]})) && printf '[bench] the servers on cores %s, wrk on cores %s\n' "${on_servers[2]}" "${on_wrk[2]}"
printf '[bench] base document: the median of %s rounds each side, nginx and the server taking turns\n' "$rounds"
printf '%-44s %6s %12s %9s %10s %9s\n' "endpoint" "conns" "requests/s" "p99 ms" "x nginx" "p99 x"

for c in "${levels[@]}"; do
  ng_rounds=() ng_p99s=() qv_rounds=() qv_p99s=() ng_non=0 ng_err=0 qv_non=0 qv_err=0
  for ((r = 1; r <= rounds; r++)); do
    order=(nginx server)
    ((r % 2 == 0)) && order=(server nginx)
    for side in "${order[@]}"; do
      if [[ "$side" == nginx ]]; then
        read -r x_rps x_p99 _ x_non x_err < <(measure "http://127.0.0.1:$nginx_port/config/$game.json" "$c")
        ng_rounds+=("$x_rps") ng_p99s+=("$x_p99") ng_non=$((ng_non + x_non)) ng_err=$((ng_err + x_err))
      else
        read -r x_rps x_p99 _ x_non x_err < <(measure "http://127.0.0.1:$port/config/$game.json" "$c")
        qv_rounds+=("$x_rps") qv_p99s+=("$x_p99") qv_non=$((qv_non + x_non)) qv_err=$((qv_err + x_err))
      fi
    done
  done
  ng_rps="$(median "${ng_rounds[@]}")" ng_p99="$(median "${ng_p99s[@]}")"
  qv_rps="$(median "${qv_rounds[@]}")" qv_p99="$(median "${qv_p99s[@]}")"
  read -r lb_rps lb_p99 _ lb_non lb_err < <(measure "http://127.0.0.1:$port/playgames/leaderboards/$leaderboard?limit=25" "$c")
  read -r ev_rps ev_p99 _ ev_non ev_err < <(measure "http://127.0.0.1:$port/analytics/events" "$c" "$work/events.lua")
  ratio="$(awk -v a="$qv_rps" -v b="$ng_rps" 'BEGIN { printf "%.2f", a / b }')"
  p99ratio="$(awk -v a="$qv_p99" -v b="$ng_p99" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
  printf '%-44s %6s %12s %9s %10s %9s\n' "nginx /config/$game.json" "$c" "$ng_rps" "$ng_p99" "1.00" "1.00"
  printf '%-44s %6s %12s %9s %10s %9s\n' "quorvanta-server /config/$game.json" "$c" "$qv_rps" "$qv_p99" "$ratio" "$p99ratio"
  printf '%-44s %6s %12s %9s %10s %9s\n' "quorvanta-server GET leaderboard (top 25)" "$c" "$lb_rps" "$lb_p99" \
    "$(awk -v a="$lb_rps" -v b="$ng_rps" 'BEGIN { printf "%.2f", a / b }')" "-"
  printf '%-44s %6s %12s %9s %10s %9s\n' "quorvanta-server POST /analytics/events" "$c" "$ev_rps" "$ev_p99" \
    "$(awk -v a="$ev_rps" -v b="$ng_rps" 'BEGIN { printf "%.2f", a / b }')" "-"
  for pair in "nginx:$ng_non:$ng_err" "document:$qv_non:$qv_err" "leaderboard:$lb_non:$lb_err" "events:$ev_non:$ev_err"; do
    IFS=: read -r what non err <<<"$pair"
    if ((non > 0 || err > 0)); then echo "[bench]   $what at $c: $non error answers, $err socket errors"; fi
  done
  echo "[bench]   rounds at $c: nginx ${ng_rounds[*]} (p99 ${ng_p99s[*]} ms); server ${qv_rounds[*]} (p99 ${qv_p99s[*]} ms)"
  echo "[bench]   base document at $c connections: ${ratio}x nginx requests/s (target >= 1.0: $(verdict "$ratio >= 1.0")), p99 ${p99ratio}x nginx's (target <= 2.0: $(verdict "$p99ratio <= 2.0"))"
done

# A new client's /health while 1,024 connections are held busy by wrk.
"${on_wrk[@]}" wrk -t"$wrk_threads" -c1024 -d"$((seconds + 2))s" --timeout 10s "http://127.0.0.1:$port/config/$game.json" >/dev/null &
load=$!
sleep 1
worst=0
samples=()
for _ in $(seq 1 20); do
  t="$(curl -s -o /dev/null -w '%{http_code} %{time_total}' "http://127.0.0.1:$port/health")"
  [[ "${t% *}" == 200 ]] || t="000 99"
  samples+=("$(awk -v s="${t#* }" 'BEGIN { printf "%.2f", s * 1000 }')")
  sleep 0.2
done
wait "$load"
worst="$(printf '%s\n' "${samples[@]}" | sort -g | tail -1)"
median="$(printf '%s\n' "${samples[@]}" | sort -g | sed -n 10p)"
echo "[bench] new client's /health while 1024 connections are busy: median ${median} ms, worst ${worst} ms (target <= 50: $(verdict "$worst <= 50"))"
# ... and while 1,024 idle keep-alive connections are held open.
read -r held_line < <("${on_wrk[@]}" python3 "$root/bench/server/hold.py" 127.0.0.1 "$port" 1024 20)
held_worst="$(sed -n 's/.*max_ms=\([0-9.inf]*\).*/\1/p' <<<"$held_line")"
echo "[bench] new client's /health while 1024 idle keep-alive connections are held: $held_line (target <= 50: $(verdict "$held_worst <= 50"))"

# Install reports at 256 connections: every answered report must be in the stored count.
read -r in_rps in_p99 in_total in_non _ < <(measure "http://127.0.0.1:$port/gamedownload/installcount.php?gamesid=com.vorlint.bench" 256)
answered=$((in_total - in_non))
counted="$(curl -s "http://127.0.0.1:$port/gamedownload/counts.json" | python3 -c 'import json,sys; print(json.load(sys.stdin).get("com.vorlint.bench", 0))')"
echo "[bench] install reports at 256 connections: $in_rps counted/s, p99 $in_p99 ms; $answered answered 200, $counted stored, $in_non error answers (target: every answered one stored: $(verdict "$counted >= $answered && $in_non == 0"))"
[[ ! -s "$work/missed" ]]
