#!/usr/bin/env bash
# Configures (once) and builds one build folder incrementally.
# Usage: tools/build.sh DIR [normal|sanitize|tsan|fuzz] [target...]
#   sanitize: AddressSanitizer and UndefinedBehaviorSanitizer; tsan: ThreadSanitizer;
#   fuzz: clang, the fuzz targets as libFuzzer binaries (build/fuzz/tests/fuzz/fuzz_<name>)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
mode="${1:-normal}"; shift || true
jobs="${QUORVANTA_JOBS:-$(nproc)}"
if [[ ! -f "$dir/build.ninja" ]]; then
  echo "[build] configuring $dir ($mode)"
  args=(-G Ninja -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [[ "$mode" == sanitize ]] && args+=(-DQUORVANTA_SANITIZE=ON)
  [[ "$mode" == tsan ]] && args+=(-DQUORVANTA_TSAN=ON)
  [[ "$mode" == fuzz ]] && args+=(-DQUORVANTA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  cmake "${args[@]}" >/dev/null
fi
echo "[build] building $dir with $jobs jobs"
if (($# > 0)); then
  cmake --build "$dir" -j "$jobs" --target "$@"
else
  cmake --build "$dir" -j "$jobs"
fi
