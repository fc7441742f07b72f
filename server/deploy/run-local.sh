#!/usr/bin/env bash
# A local trial of the studio deployment on one machine: a PostgreSQL cluster in a temporary folder, several
# quorvanta-server processes sharing its database, and nginx on one port in front of them (serving the
# house-ad files itself). Everything listens on 127.0.0.1 only, lives in one temporary folder and is stopped
# and removed when the script ends (Ctrl-C).
#
# Usage: server/deploy/run-local.sh [--servers N] [--storage postgresql|sqlite] [--documents files|database]
#                                   [--port P] [--build DIR] [--trial]
#   --servers N  server processes (default 2)
#   --storage S  what the processes share: the PostgreSQL database (default) or one SQLite file
#   --documents D  where base documents and house-ad files come from: the sample folders (files, the
#                default; nginx serves the files itself) or the database (the sample folders imported into
#                it first; nginx proxies /files/ to the servers with a cache)
#   --port P     nginx's port (default 8642, the port the sample documents point at; 0 picks a free one)
#   --build DIR  build folder with server/quorvanta-server (default build/normal; built when missing)
#   --trial      instead of waiting: two players through nginx post scores, read the one leaderboard, save
#                and load a game, and spread install reports over every process; then stop
# Placing and sizing the processes (for measurements):
#   --threads N        event loops of each server process (default: the server's own, two a core it may use)
#   --cpus SETS        pin the server processes: CPU lists (as taskset reads them) separated by '/', one
#                      per process in turn ("0-2/3-5": the first process on cores 0-2, the second on 3-5)
#   --other-cpus LIST  pin PostgreSQL and nginx to these cores
#   --nginx-workers N  nginx's worker processes (default: the configuration's)
# Each process's id is in <work folder>/serverN.pid and its access log in serverN.access.log.
# Exit status 77: PostgreSQL or nginx is missing or cannot start here (the tests skip on it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
threads=""
cpus=""
other_cpus=""
nginx_workers=""
servers=2
port=8642
build="$root/build/normal"
trial=0
storage=postgresql
documents=files
while (($# > 0)); do
  case "$1" in
    --threads) threads="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --other-cpus) other_cpus="$2"; shift 2 ;;
    --nginx-workers) nginx_workers="$2"; shift 2 ;;
    --servers) servers="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --storage) storage="$2"; shift 2 ;;
    --trial) trial=1; shift ;;
    --documents) documents="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo pipefail/p' "$0" | sed '$d'; exit 0 ;;
    *) echo "run-local: unknown argument $1" >&2; exit 2 ;;
  esac
done

# taskset prefixes: the server processes' core sets, and the one PostgreSQL and nginx share.
server_sets=()
[[ -n "$cpus" ]] && IFS=/ read -r -a server_sets <<<"$cpus"
pin_other=()
[[ -n "$other_cpus" ]] && pin_other=(taskset -c "$other_cpus")
thread_args=()
[[ -n "$threads" ]] && thread_args=(--threads "$threads")

pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[[ -x "$pg_bin/initdb" ]] || { echo "run-local: PostgreSQL's server programs are missing (tools/setup.sh)" >&2; exit 77; }
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
[[ -x "$nginx_bin" ]] || { echo "run-local: nginx is missing (tools/setup.sh)" >&2; exit 77; }
bin="$build/server/quorvanta-server"
[[ -x "$bin" ]] || "$root/tools/build.sh" "$build" normal quorvanta-server >/dev/null

work="$(mktemp -d -t qv-deploy-XXXXXX)"
chmod 755 "$work"
pids=()
pg_started=0
# PostgreSQL refuses to run as root; a root caller runs it as the postgres account (or nobody).
as_pg=()
pg_user=postgres
if [[ $(id -u) -eq 0 ]]; then
  id -u postgres >/dev/null 2>&1 || pg_user=nobody
  as_pg=(setpriv --reuid="$pg_user" --regid="$(id -g "$pg_user")" --clear-groups)
fi
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if ((pg_started)); then "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 12000))  # below the ephemeral ports clients use
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  return 1
}

# PostgreSQL: its socket in the work folder, no TCP listener.
if [[ "$storage" == sqlite ]]; then
  database="sqlite:$work/installs.db"
else
  mkdir -p "$work/pg"
  [[ ${#as_pg[@]} -gt 0 ]] && chown "$pg_user": "$work/pg"
  pg_port="$(free_port)"
  "${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U quorvanta --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$work/pg/initdb.log" 2>&1 || { echo "run-local: PostgreSQL cannot start here:"; cat "$work/pg/initdb.log"; exit 77; }
  "${pin_other[@]}" "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-k $work/pg -p $pg_port -c listen_addresses='' -c max_connections=200" start >/dev/null ||
    { echo "run-local: PostgreSQL cannot start here:"; cat "$work/pg/server.log"; exit 77; }
  pg_started=1
  psql -q -h "$work/pg" -p "$pg_port" -U quorvanta -d postgres -c "CREATE DATABASE quorvanta"
  database="postgresql:///quorvanta?host=$work/pg&port=$pg_port&user=quorvanta"
fi

config="$root/server/sample/config"
files="$root/server/sample/files"
case "$documents" in
  files) folder_mark=""; db_mark="#" ;;
  database)
    folder_mark="#"; db_mark=""
    "$bin" --database "$database" --import-documents "$config" --import-files "$files" >"$work/import.out"
    ;;
  *) echo "run-local: --documents is files or database" >&2; exit 2 ;;
esac
upstreams=""
server_ports=()
for i in $(seq 1 "$servers"); do
  # Event loops serve nginx's kept connections; --threads and --cpus size and place them.
  # The processes keep idle connections longer than nginx does (60 s), so nginx closes them first and
  # never sends a request on one a process is just closing (which would take that process out).
  # Pinned from the start, so that every thread inherits the set and the default count of event loops
  # follows the cores the process may use.
  pin_server=()
  ((${#server_sets[@]} > 0)) && pin_server=(taskset -c "${server_sets[$(((i - 1) % ${#server_sets[@]}))]}")
  "${pin_server[@]}" "$bin" --port 0 --config-dir "$config" --files-dir "$files" --database "$database" \
    --documents "$documents" "${thread_args[@]}" --keep-alive 75 --log "$work/server$i.access.log" \
    >"$work/server$i.out" 2>"$work/server$i.err" &
  pids+=($!)
  echo "$!" >"$work/server$i.pid"
  for _ in $(seq 1 200); do grep -q listening "$work/server$i.out" 2>/dev/null && break; sleep 0.05; done
  p="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server$i.out")"
  [[ -n "$p" ]] || { echo "run-local: server $i did not start"; cat "$work/server$i.err"; exit 1; }
  server_ports+=("$p")
  upstreams+="server 127.0.0.1:$p max_fails=1 fail_timeout=2s; "
done

[[ "$port" == 0 ]] && port="$(free_port)"
mkdir -p "$work/nginx"
user_line=""
if [[ $(id -u) -eq 0 ]]; then
  user_line="user nobody nogroup;"
  chown nobody: "$work/nginx"
fi
balance=""
[[ "$storage" == postgresql ]] && balance="least_conn;"
sed -e "s|@LISTEN@|127.0.0.1:$port|" -e "s|@UPSTREAMS@|$upstreams|" -e "s|@FILES_DIR@|$files|" \
  -e "s|@WORK_DIR@|$work/nginx|g" -e "s|@USER_LINE@|$user_line|" -e "s|@FOLDER@|$folder_mark|" -e "s|@DB@|$db_mark|" \
  -e "s|@BALANCE@|$balance|" \
  "$root/server/deploy/nginx.conf.in" >"$work/nginx.conf"
[[ -n "$nginx_workers" ]] && sed -i "s|^worker_processes .*;|worker_processes $nginx_workers;|" "$work/nginx.conf"
"${pin_other[@]}" "$nginx_bin" -p "$work/nginx" -c "$work/nginx.conf" -e "$work/nginx/error.log" &
pids+=($!)
for _ in $(seq 1 100); do curl -sf -o /dev/null "http://127.0.0.1:$port/health" && break; sleep 0.05; done
curl -sf -o /dev/null "http://127.0.0.1:$port/health" || { echo "run-local: nginx did not start"; cat "$work/nginx/error.log"; exit 1; }

echo "[deploy] nginx on http://127.0.0.1:$port -> ${#server_ports[@]} servers (ports ${server_ports[*]}) -> $storage in $work (documents from $documents)"

if ((trial == 0)); then
  echo "[deploy] Ctrl-C stops everything"
  while kill -0 "${pids[-1]}" 2>/dev/null; do sleep 1; done
  exit 0
fi

# The trial: two players through nginx, then install reports spread over every process.
url="http://127.0.0.1:$port"
post() { curl -sf -X POST -H 'Content-Type: application/json' -d "$2" "$url$1"; }
fail() { echo "[trial] FAILED: $*"; exit 1; }
post /playgames/players '{"player":"ann","key":"ann-key-0123456789","name":"Ann"}' >/dev/null
post /playgames/players '{"player":"bob","key":"bob-key-0123456789","name":"Bob"}' >/dev/null
post /playgames/scores '{"player":"ann","key":"ann-key-0123456789","leaderboard":"desert","score":700}' >/dev/null
post /playgames/scores '{"player":"bob","key":"bob-key-0123456789","leaderboard":"desert","score":900}' >/dev/null
want='{"leaderboard":"desert","scores":[{"name":"Bob","rank":1,"score":900},{"name":"Ann","rank":2,"score":700}]}'
for p in "${server_ports[@]}"; do
  got="$(curl -sf "http://127.0.0.1:$p/playgames/leaderboards/desert")"
  [[ "$got" == "$want" ]] || fail "leaderboard on server port $p: $got"
done
post /playgames/saves/commit '{"player":"ann","key":"ann-key-0123456789","save":"slot","version":0,"data":"v1"}' >/dev/null
for p in "${server_ports[@]}"; do
  got="$(curl -sf -X POST -H 'Content-Type: application/json' \
    -d '{"player":"ann","key":"ann-key-0123456789","save":"slot"}' "http://127.0.0.1:$p/playgames/saves/open")"
  [[ "$got" == '{"data":"v1","save":"slot","version":1}' ]] || fail "saved game on server port $p: $got"
done
reports=400
seq 1 "$reports" | xargs -P 16 -I{} curl -sf -o /dev/null "$url/gamedownload/installcount.php?gamesid=com.vorlint.quorvanta"
counts="$(curl -sf "$url/gamedownload/counts.json")"
[[ "$counts" == "{\"com.vorlint.quorvanta\":$reports}" ]] || fail "counts $counts"
for i in $(seq 1 "$servers"); do
  n="$(grep -c 'installcount.php' "$work/server$i.access.log" || true)"
  echo "[trial] server $i answered $n install reports"
  ((n > 0)) || fail "server $i took no reports"
done
code="$(curl -s -o /dev/null -w '%{http_code} %{size_download}' -H 'Range: bytes=0-99' "$url/files/video/quorvanta_promo.mp4")"
[[ "$code" == "206 100" ]] || fail "byte range through nginx: $code"
[[ "$(curl -sf "$url/config/com.vorlint.quorvanta.json")" == "$(cat "$config/com.vorlint.quorvanta.json")" ]] ||
  fail "base document through nginx (documents from $documents)"
echo "[trial] one leaderboard and one saved game through every process, $reports reports all counted"

# One server process killed (SIGKILL) under load: every answered report stays counted, and nginx sends the
# rest to the others.
if ((servers > 1)); then
  before="$(curl -sf "$url/gamedownload/counts.json" | sed 's/.*://; s/}//')"
  load=1200
  (seq 1 "$load" | xargs -P 32 -I{} curl -s -o /dev/null -w '%{http_code}\n' \
    "$url/gamedownload/installcount.php?gamesid=com.vorlint.quorvanta" >"$work/load.codes") &
  loader=$!
  for _ in $(seq 1 200); do
    (($(wc -l <"$work/load.codes" 2>/dev/null || echo 0) >= 200)) && break
    sleep 0.02
  done
  kill -KILL "${pids[0]}"
  echo "[trial] killed server 1 after $(wc -l <"$work/load.codes") answers"
  wait "$loader" || true
  answered="$(grep -c '^200$' "$work/load.codes" || true)"
  failed=$((load - answered))
  after="$(curl -sf "$url/gamedownload/counts.json")" || fail "no counts after the kill: the other process is gone"
  after="$(sed 's/.*://; s/}//' <<<"$after")"
  counted=$((after - before))
  echo "[trial] under the kill: $answered of $load reports answered 200, $failed not; $counted counted"
  ((counted >= answered)) || fail "$((answered - counted)) answered reports were lost"
  if ((failed > 0)); then
    # What the clients got, and what nginx said of anything but the killed process.
    sort "$work/load.codes" | uniq -c | sed 's/^/[trial]   answers: /'
    grep -v "127.0.0.1:${server_ports[0]}/" "$work/nginx/error.log" | head -20
    fail "$failed reports were not answered by the other process"
  fi
fi
echo "[trial] passed"
