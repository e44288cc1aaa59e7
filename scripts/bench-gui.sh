#!/usr/bin/env bash
# Frames per second of kivo's operating screen with the demo world running, at 1280 x 800 on lavapipe.
# Arguments: seconds (default 20), then optionally paused or interface-only, per-pass for the cost of every render pass,
# and --no-interop for the transfer of the geometry over host memory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/run-gui-bench.sh 1280x800x24 kivo-bench-frame-rate resources/demo/demo-world.sim "${1:-20}" "${@:2}"
