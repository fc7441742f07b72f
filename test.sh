#!/usr/bin/env bash
# Checks the code style, then builds and runs every test: once as a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the tests that cross threads (network, plug-in and ads, server) under
# ThreadSanitizer, and every fuzz target for a few seconds (tools/campaigns.sh runs the long campaigns).
# Rendering tests run under xvfb-run when no display exists. With QUORVANTA_DISCARD_BUILDS=1 (as CI sets it) each
# build folder is removed once its tests have run, so the run needs the disk of one build at a time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
tools/setup.sh
wrap=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  wrap=(xvfb-run -a -s "-screen 0 1920x1920x24")
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
status=0
discard() {
  if [[ "${QUORVANTA_DISCARD_BUILDS:-0}" == 1 ]]; then
    rm -rf "$1"
  fi
}
# The style first: a file out of the .clang-format style fails the run (tools/format.sh --fix mends it).
if ! tools/format.sh --check; then
  status=1
fi
for variant in normal sanitize; do
  dir="build/$variant"
  tools/build.sh "$dir" "$variant"
  echo "[test] running the $variant tests"
  if ! "${wrap[@]}" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300; then
    status=1
  fi
  discard "$dir"
done
# ThreadSanitizer: only the tests whose code runs on several threads. httplib is prebuilt and
# uninstrumented; its own accesses are suppressed.
dir="build/tsan"
tools/build.sh "$dir" tsan qv_net_tests qv_plugin_tests qv_plugin_startup_tests qv_plugin_analytics_tests \
  qv_promotion_tests qv_server_tests quorvanta-server qv_storage_tests \
  quorvanta
echo "[test] running the thread-crossing tests under ThreadSanitizer"
if ! TSAN_OPTIONS="suppressions=$root/tests/server/tsan.supp halt_on_error=1 ${TSAN_OPTIONS:-}" \
  "${wrap[@]}" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300 -L 'net|plugin|server|storage'; then
  status=1
fi
discard "$dir"
echo "[test] fuzzing each target briefly"
if ! QUORVANTA_JOBS="${QUORVANTA_JOBS:-$(nproc)}" tools/campaigns.sh fuzz "${QUORVANTA_FUZZ_SECONDS:-5}"; then
  status=1
fi
discard build/fuzz
exit $status
