#!/usr/bin/env bash
# The studio deployment measured in one run: install reports per second and their p99 at 256 connections,
# and the base document, all through nginx, with one server process and with two, the processes sharing
# one SQLite file and then one PostgreSQL database. server/deploy/run-local.sh starts each set-up (everything
# on 127.0.0.1, in a temporary folder, stopped after its measurement).
#
# The machine's cores are split so that the ratio of two processes to one means what it says: each server
# process runs on a set of K cores of its own with 2K event loops, two a core as the server chooses by itself
# (one process on cores 0..K-1, two on 0..K-1 and K..2K-1), nginx and PostgreSQL share the next cores and wrk
# the last ones; both set-ups have the same split. Each line also gives the CPU each part used during the
# measurement (in cores), so a limit shows: the server processes at K cores each, PostgreSQL, nginx or wrk at
# their share; and what else the server processes' cores did meanwhile: other programs (pinning places ours,
# not theirs), interrupts (the kernel's loopback traffic) and the virtual machine's steal.
#
# For PostgreSQL the install lines are followed by its write transactions (commits) per second during the
# measurement and the reports each commit carried: a commit rate that stays put while the processes double
# is the database's limit, not the servers'. Then its WAL flushes (one for each commit that waits for the
# disk) per second, their mean time and the share of the time the WAL was flushing: near 100 %, the disk's
# flush is the limit, and every commit also waits for the flush before its own.
#
# Both set-ups of a storage run side by side (the idle one costs nothing) and are measured in ROUNDS rounds,
# taking turns (who goes first alternates): the machine's speed changes by a good part from one minute to
# the next, so each figure is the median of its rounds, and every round is printed.
#
# Usage: bench/deploy/run.sh [BUILD_DIR] [SECONDS] [K] [ROUNDS]   (default build/normal, 5 s per
#        measurement, K = a sixth of the cores, at least 1, 3 rounds)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/deploy/deployment.sh"
source "$root/bench/common.sh"
build="${1:-$root/build/normal}"
seconds="${2:-5}"
cores="$(nproc)"
k="${3:-$((cores / 6 > 0 ? cores / 6 : 1))}"
rounds="${4:-3}"
loops=$((2 * k))  # two event loops a core, as the server chooses by itself
connections=256
game=com.vorlint.quorvanta
command -v wrk >/dev/null || { echo "[bench] wrk is missing (apt-get install wrk)" >&2; exit 1; }
command -v taskset >/dev/null || { echo "[bench] taskset is missing (util-linux)" >&2; exit 1; }
((cores >= 2 * k + 2)) || { echo "[bench] $cores cores are too few for two processes of $k cores" >&2; exit 1; }

# The split: servers | nginx and PostgreSQL | wrk (a third of what is left, at least one core).
rest=$((cores - 2 * k))
wrk_cores=$((rest / 3 > 0 ? rest / 3 : 1))
other_first=$((2 * k))
other_last=$((cores - wrk_cores - 1))
wrk_first=$((cores - wrk_cores))
server1="0-$((k - 1))"
server2="$k-$((2 * k - 1))"
other="$other_first-$other_last"
wrk_set="$wrk_first-$((cores - 1))"
threads=$((wrk_cores * 2))
nginx_workers=$((other_last - other_first + 1))

ticks_per_second="$(getconf CLK_TCK)"
# CPU ticks (user + system) used so far by the processes given.
ticks() {
  local total=0 pid stat
  for pid in "$@"; do
    stat="$(cat "/proc/$pid/stat" 2>/dev/null)" || continue
    stat="${stat##*) }"
    read -r -a f <<<"$stat"
    total=$((total + f[11] + f[12]))
  done
  echo "$total"
}
# The processes of one part of the deployment in work folder $1: servers, postgres, nginx.
part_pids() {
  local work="$1" part="$2" master
  case "$part" in
    servers) cat "$work"/server*.pid 2>/dev/null ;;
    postgres) master="$(head -1 "$work/pg/data/postmaster.pid" 2>/dev/null)" || return 0
      [[ -n "$master" ]] && { echo "$master"; pgrep -P "$master" || true; } ;;
    nginx) master="$(cat "$work/nginx/nginx.pid" 2>/dev/null)" || return 0
      [[ -n "$master" ]] && { echo "$master"; pgrep -P "$master" || true; } ;;
  esac
}

# Ticks of the cores in a taskset list ("0-3"), from /proc/stat: "programs interrupts steal" (programs:
# user and system time; interrupts: hardware and soft interrupts, where the kernel moves loopback packets;
# steal: time the virtual machine's host gave to others).
core_ticks() {
  local first="${1%-*}" last="${1#*-}"
  awk -v a="$first" -v b="$last" '$1 ~ /^cpu[0-9]+$/ { n = substr($1, 4) + 0
    if (n >= a && n <= b) { p += $2 + $3 + $4; i += $7 + $8; s += $9 } } END { print p + 0, i + 0, s + 0 }' \
    /proc/stat
}

# Runs the SQL $2 on the PostgreSQL of work folder $1 and prints its answer; prints $3 without one.
pg_sql() {
  local pid_file="$1/pg/data/postmaster.pid"
  [[ -f "$pid_file" ]] || { echo "$3"; return; }
  psql -qAt -h "$1/pg" -p "$(sed -n 4p "$pid_file")" -U quorvanta -d quorvanta -c "$2"
}
# PostgreSQL's next transaction id (the write transactions so far).
pg_xid() { pg_sql "$1" "SELECT pg_snapshot_xmax(pg_current_snapshot())" 0; }
# The WAL's flushes so far and the milliseconds they took: "count ms" (wal_sync_method fdatasync, the
# default; the times need track_wal_io_timing, which the bench turns on).
pg_flushes() { pg_sql "$1" "SELECT wal_sync || ' ' || wal_sync_time FROM pg_stat_wal" "0 0"; }

# Prints "requests/s p99 cpu-servers cpu-postgres cpu-nginx cpu-wrk commits/s flushes/s flush-µs others"
# for one URL on the deployment in work folder $2 whose server processes run on the cores $3; "others" is
# the CPU that other programs of the machine took on those cores meanwhile.
measure() {
  local url="$1" work="$2" server_cores="$3" busy out rps p99 part wrk_pid start elapsed
  declare -A before used pids
  for part in servers postgres nginx; do
    pids[$part]="$(part_pids "$work" "$part" | tr '\n' ' ')"
    # shellcheck disable=SC2086
    before[$part]="$(ticks ${pids[$part]})"
  done
  xid="$(pg_xid "$work")"
  read -r flushes flush_ms < <(pg_flushes "$work")
  read -r busy irq steal < <(core_ticks "$server_cores")
  start="$(date +%s.%N)"
  taskset -c "$wrk_set" wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 10s --latency "$url" \
    >"$work.wrk" 2>&1 &
  wrk_pid=$!
  # wrk's own CPU, read just before it ends (its last second is spent on the report, not the load).
  sleep "$(awk -v s="$seconds" 'BEGIN { print s - 0.2 }')"
  used[wrk]="$(ticks "$wrk_pid")"
  for part in servers postgres nginx; do
    # shellcheck disable=SC2086
    used[$part]=$(($(ticks ${pids[$part]}) - before[$part]))
  done
  read -r busy_after irq_after steal_after < <(core_ticks "$server_cores")
  busy=$((busy_after - busy - used[servers]))
  elapsed="$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')"
  wait "$wrk_pid" || true
  commits=$(($(pg_xid "$work") - xid))
  read -r flushes_after flush_ms_after < <(pg_flushes "$work")
  out="$(cat "$work.wrk")"
  rm -f "$work.wrk"
  if grep -q "Non-2xx\|Socket errors" <<<"$out"; then
    echo "[bench] errors from $url: $(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr -s ' ')" >&2
  fi
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  printf '%s %s' "$rps" "$p99"
  for part in servers postgres nginx wrk; do
    awk -v t="${used[$part]}" -v hz="$ticks_per_second" -v s="$elapsed" 'BEGIN { printf " %.1f", t / hz / s }'
  done
  awk -v c="$commits" -v s="$elapsed" -v o="$busy" -v i=$((irq_after - irq)) -v t=$((steal_after - steal)) \
    -v hz="$ticks_per_second" -v f=$((flushes_after - flushes)) -v fms="$flush_ms" -v fms2="$flush_ms_after" \
    'BEGIN { printf " %.0f %.0f %.0f %.1f,%.1f,%.1f\n", c / s, f / s, (f > 0 ? (fms2 - fms) * 1000 / f : 0),
      (o > 0 ? o : 0) / hz / s, i / hz / s, t / hz / s }'
}

declare -A rps p99 cpu
runs=()
cleanup() {
  for r in "${runs[@]}"; do kill -TERM "$r" 2>/dev/null || true; done
  for r in "${runs[@]}"; do wait "$r" 2>/dev/null || true; done
}
trap cleanup EXIT
printf '[bench] %s cores: server process 1 on %s, process 2 on %s (%s event loops each), nginx and PostgreSQL\n' \
  "$cores" "$server1" "$server2" "$loops"
printf '[bench]   on %s (%s nginx workers), wrk on %s (wrk -t%s -c%s -d%ss through nginx on 127.0.0.1)\n' \
  "$other" "$nginx_workers" "$wrk_set" "$threads" "$connections" "$seconds"
printf '[bench] each line: the median of %s rounds, the set-ups of one storage taking turns\n' "$rounds"
printf '[bench] load average before the run: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-11s %-8s %-10s %12s %10s   %s\n' storage servers target requests/s p99 \
  "CPU in cores: servers of theirs (+ other programs, interrupts, steal on them) postgres nginx wrk"
for storage in sqlite postgresql; do
  declare -A at_port at_work
  runs=()
  for servers in 1 2; do
    log="$(mktemp)"
    sets="$server1"
    ((servers == 2)) && sets="$server1/$server2"
    start_deployment --servers "$servers" --storage "$storage" --port 0 --build "$build" \
      --threads "$loops" --cpus "$sets" --other-cpus "$other" --nginx-workers "$nginx_workers"
    runs+=("$run")
    at_port[$servers]="$port" at_work[$servers]="$work"
    if [[ "$storage" == postgresql ]]; then
      pg_sql "$work" "ALTER SYSTEM SET track_wal_io_timing = on" "" >/dev/null
      pg_sql "$work" "SELECT pg_reload_conf()" "" >/dev/null
    fi
    rm -f "$log"
  done
  declare -A lines  # every round's measurement line, by set-up and target
  for ((r = 1; r <= rounds; r++)); do
    order=(1 2)
    ((r % 2 == 0)) && order=(2 1)
    for target in installs document; do
      for servers in "${order[@]}"; do
        port="${at_port[$servers]}" work="${at_work[$servers]}"
        case "$target" in
          installs) url="http://127.0.0.1:$port/gamedownload/installcount.php?gamesid=$game" ;;
          document) url="http://127.0.0.1:$port/config/$game.json" ;;
        esac
        lines[$servers,$target]+="$(measure "$url" "$work" "0-$((servers * k - 1))")"$'\n'
      done
    done
  done
  for servers in 1 2; do
    for target in installs document; do
      all="${lines[$servers,$target]}"
      # The round with the median rate stands for the set-up: its p99, CPU and commits come with it.
      mapfile -t rates < <(awk 'NF { print $1 }' <<<"$all")
      mid="$(median "${rates[@]}")"
      read -r r p c1 c2 c3 c4 commits flushes flush_us others < <(awk -v m="$mid" 'NF { d = $1 - m; if (d < 0) d = -d
        if (best == "" || d < best) { best = d; line = $0 } } END { print line }' <<<"$all")
      rps[$storage,$servers,$target]="$r"
      p99[$storage,$servers,$target]="$p"
      cpu[$storage,$servers,$target]="$c1"
      IFS=, read -r o_programs o_irq o_steal <<<"$others"
      c1="$c1 of $((servers * k)) (+ $o_programs $o_irq $o_steal)"
      [[ "$storage" == sqlite ]] && c2="-"
      printf '%-11s %-8s %-10s %12s %10s   %s %s %s %s\n' "$storage" "$servers" "$target" "$r" "$p" \
        "$c1" "$c2" "$c3" "$c4"
      if [[ "$storage" == postgresql && "$target" == installs ]]; then
        awk -v c="$commits" -v r="$r" -v f="$flushes" -v u="$flush_us" \
          'BEGIN { printf "%-44s PostgreSQL: %d commits/s, %.0f reports each; WAL flushes %d/s, %d µs each", "",
            c, (c > 0 ? r / c : 0), f, u
            printf " (the WAL flushing %.0f%% of the time)\n", f * u / 1e4 }'
      fi
      printf '%-44s rounds: %s\n' "" "$(awk 'NF { printf "%s%s (%s)", (n++ ? ", " : ""), $1, $2 }' <<<"$all")"
    done
  done
  unset lines at_port at_work
  cleanup
  runs=()
done
for storage in sqlite postgresql; do
  for target in installs document; do
    awk -v a="${rps[$storage,2,$target]}" -v b="${rps[$storage,1,$target]}" -v s="$storage" -v t="$target" \
      'BEGIN { if (b > 0) printf "[bench] %s %s: two servers at %.2f x one\n", s, t, a / b }'
  done
done
# Per core-second the server processes actually ran: near 1 x, two processes do as much with each core as
# one, and the plain ratio follows the cores they got (other programs may take the rest).
for storage in sqlite postgresql; do
  for target in installs document; do
    awk -v a="${rps[$storage,2,$target]}" -v ca="${cpu[$storage,2,$target]}" -v b="${rps[$storage,1,$target]}" \
      -v cb="${cpu[$storage,1,$target]}" -v s="$storage" -v t="$target" 'BEGIN { if (b > 0 && ca > 0 && cb > 0)
        printf "[bench] %s %s per core-second of the servers: %.0f with one, %.0f with two (%.2f x)\n", s, t,
          b / cb, a / ca, (a / ca) / (b / cb) }'
  done
done
for servers in 1 2; do
  awk -v a="${rps[postgresql,$servers,installs]}" -v b="${rps[sqlite,$servers,installs]}" -v n="$servers" \
    'BEGIN { if (b > 0) printf "[bench] install reports, %d server(s): PostgreSQL at %.2f x SQLite\n", n, a / b }'
done
