#!/usr/bin/env bash
# The render benchmark on both contexts (desktop GL, OpenGL ES 3.0), with Mesa's software rasteriser
# unlimited and limited to two threads. Usage: bench/render/run.sh BUILD_DIR [FRAMES]
set -euo pipefail
build="${1:-build/normal}"
frames="${2:-60}"
bench="$build/bench/render/qv_render_bench"
for gl in desktop es; do
  for threads in "" 2; do
    echo "== --gl $gl, LP_NUM_THREADS=${threads:-unlimited}"
    if [[ -n "$threads" ]]; then
      LP_NUM_THREADS=$threads xvfb-run -a -s "-screen 0 1920x1920x24" "$bench" --gl "$gl" "$frames"
    else
      env -u LP_NUM_THREADS xvfb-run -a -s "-screen 0 1920x1920x24" "$bench" --gl "$gl" "$frames"
    fi
  done
done
