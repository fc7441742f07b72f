#!/usr/bin/env bash
# Fault campaigns beyond the plain test run.
#   tools/campaigns.sh fuzz [SECONDS]   builds the fuzz variant (clang, libFuzzer) and runs every fuzz target
#                                       for SECONDS each (default 5); new inputs join a scratch copy of the
#                                       kept corpus, crashes are kept under tests/fuzz/regressions/<target>/
#   tools/campaigns.sh kill [TRIALS]    the kill -9 campaigns with TRIALS trials each (default 1000)
#   tools/campaigns.sh long             fuzz 600 s per target, 1000 kill trials, and a summary
# Prints one line per campaign with its figures; exits non-zero when a campaign found a fault.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
targets=(base_document game_record language language_table server_time server_request)
status=0

fuzz() {
  local seconds="${1:-5}"
  tools/build.sh build/fuzz fuzz "${targets[@]/#/fuzz_}" >/dev/null
  local scratch
  scratch="$(mktemp -d)"
  for t in "${targets[@]}"; do
    mkdir -p "$scratch/$t" "tests/fuzz/regressions/$t"
    local log="$scratch/$t.log"
    local rc=0
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
      "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=4096 -artifact_prefix="tests/fuzz/regressions/$t/" \
      "$scratch/$t" "tests/fuzz/corpus/$t" "tests/fuzz/regressions/$t" >"$log" 2>&1 || rc=$?
    local runs crashes
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
    crashes="$(grep -c -E '^==[0-9]+==ERROR|deadly signal|Test unit written to' "$log" || true)"
    echo "[fuzz] $t: ${runs:-0} executions in ${seconds} s, ${crashes} crashes"
    if ((rc != 0)); then
      status=1
      tail -40 "$log"
    fi
  done
  rm -rf "$scratch"
}

kill_campaign() {
  local trials="${1:-1000}"
  tools/build.sh build/normal normal qv_storage_tests >/dev/null
  QUORVANTA_KILL_TRIALS="$trials" build/normal/tests/platform/storage/qv_storage_tests \
    --gtest_filter='KillCampaign.*' 2>/dev/null | grep -E '^\[campaign\]|FAILED' || status=1
}

case "${1:-}" in
  fuzz) fuzz "${2:-5}" ;;
  kill) kill_campaign "${2:-1000}" ;;
  long)
    kill_campaign 1000
    fuzz 600
    ;;
  *)
    sed -n '2,8p' "$0"
    exit 2
    ;;
esac
exit $status
