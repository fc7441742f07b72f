#!/usr/bin/env bash
# A world's frame (by default the busiest, "City") against the Demo scene twice, in one run: the Demo as
# the engine drew it before the worlds existed (the tree at commit e962c77, built here once from the
# project's history with its own renderer), and the Demo as drawn today. All three are drawn at 1280x720
# on Mesa's software renderer, taking turns over several rounds; each keeps its best round.
#
#   bench/worlds/run.sh BUILD_DIR [FRAMES] [WORLD] [ROUNDS]
#
# The first ratio is the world against the Demo as it ran before the worlds (at most 1: the world runs at
# least as fast); the second against today's Demo, which the renderer's later work made faster. The
# world's own bench (qv_worlds_bench) adds the headless frames and the world without its props.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build/normal}"
frames="${2:-120}"
world="${3:-City}"
rounds="${4:-4}"
bench="$build/bench/worlds/qv_worlds_bench"
if [[ ! -x "$bench" ]]; then
  echo "no $bench: build the project first (tools/build.sh $build normal)" >&2
  exit 2
fi
reference=e962c7771602f58480df613f569343eb7559e193
ref_dir="$(cd "$build" && pwd)/bench/worlds/demo-reference"
ref_bench="$ref_dir/build/bench/render/qv_demo_frame"
# Built once; again when the timing program or the frame timing it uses has changed.
if [[ ! -x "$ref_bench" ]] || ! cmp -s "$root/bench/worlds/reference/DemoFrame.cpp" "$ref_dir/src/bench/render/DemoFrame.cpp" ||
  ! cmp -s "$root/bench/support/FrameTiming.h" "$ref_dir/src/bench/support/FrameTiming.h"; then
  if [[ ! -f "$ref_dir/src/CMakeLists.txt" ]]; then
    if ! git -C "$root" cat-file -e "$reference^{commit}" 2>/dev/null; then
      echo "the reference Demo is built from the tree at $reference, which this clone lacks (a full clone has it)" >&2
      exit 2
    fi
    echo "building the Demo of $reference in $ref_dir (once)"
    rm -rf "$ref_dir"
    mkdir -p "$ref_dir/src"
    git -C "$root" archive "$reference" | tar -x -C "$ref_dir/src"
    printf '\nadd_executable(qv_demo_frame DemoFrame.cpp)\ntarget_link_libraries(qv_demo_frame PRIVATE qv_content)
target_include_directories(qv_demo_frame PRIVATE "${CMAKE_SOURCE_DIR}/bench")\n' >>"$ref_dir/src/bench/render/CMakeLists.txt"
  fi
  mkdir -p "$ref_dir/src/bench/support"
  cp "$root/bench/worlds/reference/DemoFrame.cpp" "$ref_dir/src/bench/render/"
  cp "$root/bench/support/FrameTiming.h" "$ref_dir/src/bench/support/"
  cmake -G Ninja -S "$ref_dir/src" -B "$ref_dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ref_dir/build" -j "${QUORVANTA_JOBS:-$(nproc)}" --target qv_demo_frame >/dev/null
fi

draw() { xvfb-run -a -s "-screen 0 1920x1920x24" "$@" 2>/dev/null | grep " drawn: mean "; }
# "<label> drawn: mean M ms, best B ms, CPU C ms" -> "M C"
figures() { sed -E 's/.*mean +([0-9.]+) ms.*CPU +([0-9.]+) ms.*/\1 \2/'; }

declare -A mean cpu
keep() {  # case, "M C": the lowest mean and the lowest CPU time over the rounds
  local m c
  read -r m c <<<"$2"
  if [[ -z "${mean[$1]:-}" ]] || awk -v a="$m" -v b="${mean[$1]}" 'BEGIN{exit !(a<b)}'; then mean[$1]=$m; fi
  if [[ -z "${cpu[$1]:-}" ]] || awk -v a="$c" -v b="${cpu[$1]}" 'BEGIN{exit !(a<b)}'; then cpu[$1]=$c; fi
}
echo "$frames frames a case, $rounds rounds, world \"$world\"; Mesa: LP_NUM_THREADS=${LP_NUM_THREADS:-unlimited}"
for ((r = 1; r <= rounds; ++r)); do
  then_=$(draw "$ref_bench" "$frames" | figures)
  world_=$(draw "$bench" "$frames" "$world" 1 | figures)
  now_=$(draw "$bench" "$frames" "$world" 0 | figures)
  keep then "$then_"
  keep world "$world_"
  keep now "$now_"
  printf 'round %d: Demo before the worlds %s | %s %s | Demo today %s   (mean ms, CPU ms a frame)\n' \
    "$r" "$then_" "$world" "$world_" "$now_"
done
printf 'best    : Demo before the worlds %6.2f ms (CPU %6.2f) | %s %6.2f ms (CPU %6.2f) | Demo today %6.2f ms (CPU %6.2f)\n' \
  "${mean[then]}" "${cpu[then]}" "$world" "${mean[world]}" "${cpu[world]}" "${mean[now]}" "${cpu[now]}"
awk -v w="${mean[world]}" -v t="${mean[then]}" -v n="${mean[now]}" -v cw="${cpu[world]}" -v ct="${cpu[then]}" \
  -v cn="${cpu[now]}" -v name="$world" 'BEGIN {
  printf "ratio   : %s / Demo before the worlds = %.2f, CPU %.2f (at most 1: the world runs at least as fast)\n", name, w / t, cw / ct
  printf "ratio   : %s / Demo today = %.2f, CPU %.2f\n", name, w / n, cw / cn
}'
