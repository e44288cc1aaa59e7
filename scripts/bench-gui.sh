#!/usr/bin/env bash
# Frames per second of kivo's operating screen with the demo world running, at 1280 x 800 on lavapipe.
# Arguments: seconds (default 20), then optionally paused or interface-only, per-pass for the cost of every render pass,
# and --no-interop for the transfer of the geometry over host memory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh > /dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json \
  scripts/lib/run-on-own-xvfb.sh 1280x800x24 build/bench/gui/kivo-bench-frame-rate resources/demo/demo-world.sim "${1:-20}" "${@:2}"
