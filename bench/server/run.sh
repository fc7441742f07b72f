#!/usr/bin/env bash
# Requests per second and p99 latency of quorvanta-server for the base document, /time.php and the Play Games
# leaderboard and score report, measured with
# wrk on loopback, next to nginx serving the same document file in the same run when nginx is installed.
# Everything it starts listens on 127.0.0.1 only and is stopped when the script ends.
#
# Usage: bench/server/run.sh [BUILD_DIR] [SECONDS]    (default build/server-bench, 5 s per measurement)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/server-bench}"
seconds="${2:-5}"
threads=2
connections=32
game=com.vorlint.quorvanta

if ! command -v wrk >/dev/null; then
  echo "[bench] installing wrk"
  sudo_cmd=(); [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends wrk >/dev/null
fi
nginx_bin="$(command -v nginx || true)"
[[ -z "$nginx_bin" && -x /usr/sbin/nginx ]] && nginx_bin=/usr/sbin/nginx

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

config="$root/server/sample/config"
"$bin" --port 0 --bind 127.0.0.1 --config-dir "$config" --files-dir "$root/server/sample/files" \
  --db "$work/installs.db" --log "$work/access.log" >"$work/server.out" 2>"$work/server.err" &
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

nginx_port=""
if [[ -n "$nginx_bin" ]]; then
  nginx_port="$(free_port)"
  mkdir -p "$work/nginx/logs"
  # Its own prefix, config, temp folders and pid file: nothing outside the work folder is touched.
  cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  access_log $work/nginx/logs/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  types { application/json json; }
  server {
    listen 127.0.0.1:$nginx_port;
    location /config/ { alias $config/; }
  }
}
CONF
  "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/logs/error.log" &
  pids+=($!)
  for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break; sleep 0.05; done
fi

# A leaderboard of 200 players for the Play Games measurements, and a wrk script that reports scores.
leaderboard=CgkIEU2aC13Fa61ESY
for i in $(seq 1 200); do
  key="bench-key-$i-0123456789"
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
    -d "{\"player\":\"bench$i\",\"key\":\"$key\",\"name\":\"Player $i\"}" "http://127.0.0.1:$port/playgames/players"
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
    -d "{\"player\":\"bench$i\",\"key\":\"$key\",\"leaderboard\":\"$leaderboard\",\"score\":$((i * 37 % 1000))}" \
    "http://127.0.0.1:$port/playgames/scores"
done
cat >"$work/score.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
counter = 0
request = function()
  counter = counter + 1
  local i = counter % 200 + 1
  local body = string.format('{"player":"bench%d","key":"bench-key-%d-0123456789","leaderboard":"$leaderboard","score":%d}', i, i, counter % 5000)
  return wrk.format(nil, nil, nil, body)
end
LUA

# Prints "requests/s p99" for one URL (and an optional wrk script).
measure() {
  local out rps p99
  out="$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency ${2:+-s "$2"} "$1")"
  if grep -q "Non-2xx" <<<"$out"; then echo "[bench] error answers from $1" >&2; fi
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  echo "$rps $p99"
}

printf '[bench] wrk -t%s -c%s -d%ss on 127.0.0.1, %s cores\n' "$threads" "$connections" "$seconds" "$(nproc)"
printf '%-52s %14s %10s\n' "target" "requests/s" "p99"
read -r qv_doc qv_doc_p99 < <(measure "http://127.0.0.1:$port/config/$game.json")
printf '%-52s %14s %10s\n' "quorvanta-server /config/$game.json" "$qv_doc" "$qv_doc_p99"
read -r qv_time qv_time_p99 < <(measure "http://127.0.0.1:$port/time.php")
printf '%-52s %14s %10s\n' "quorvanta-server /time.php" "$qv_time" "$qv_time_p99"
read -r qv_board qv_board_p99 < <(measure "http://127.0.0.1:$port/playgames/leaderboards/$leaderboard?limit=25")
printf '%-52s %14s %10s\n' "quorvanta-server GET leaderboard (top 25 of 200)" "$qv_board" "$qv_board_p99"
read -r qv_score qv_score_p99 < <(measure "http://127.0.0.1:$port/playgames/scores" "$work/score.lua")
printf '%-52s %14s %10s\n' "quorvanta-server POST /playgames/scores" "$qv_score" "$qv_score_p99"
awk -v a="$qv_board" -v b="$qv_doc" 'BEGIN { if (b > 0) printf "[bench] leaderboard: %.2f x the base document requests/s\n", a / b }'
if [[ -n "$nginx_port" ]]; then
  read -r ng_doc ng_doc_p99 < <(measure "http://127.0.0.1:$nginx_port/config/$game.json")
  printf '%-52s %14s %10s\n' "nginx /config/$game.json" "$ng_doc" "$ng_doc_p99"
  awk -v a="$qv_doc" -v b="$ng_doc" 'BEGIN { if (b > 0) printf "[bench] base document: quorvanta-server at %.2f x nginx requests/s\n", a / b }'
else
  echo "[bench] nginx not installed: no baseline (apt-get install nginx-light to add one)"
fi
