# Sourced by the deployment benchmarks: starts server/deploy/run-local.sh in the background with the
# arguments given, its output in $log, and waits for its start line. Sets run (its process id), line (the
# start line), port (nginx's) and work (the deployment's folder); exits 1, showing the output, when it does
# not start. Needs root and log set.
start_deployment() {
  "$root/server/deploy/run-local.sh" "$@" >"$log" 2>&1 &
  run=$!
  line=""
  for _ in $(seq 1 600); do
    line="$(grep '^\[deploy\] nginx on' "$log" || true)"
    [[ -n "$line" ]] && break
    kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$line" ]] || { echo "[bench] the deployment did not start:"; cat "$log"; exit 1; }
  port="$(sed 's/.*127\.0\.0\.1:\([0-9]*\) .*/\1/' <<<"$line")"
  work="$(sed -n 's/.* in \(\/[^ ]*\).*/\1/p' <<<"$line")"
}
