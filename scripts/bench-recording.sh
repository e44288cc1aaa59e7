#!/usr/bin/env bash
# Video frames per second of recording a camera flight of the demo world at 1280 x 720 on lavapipe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh > /dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json \
  scripts/lib/run-on-own-xvfb.sh 1280x720x24 build/bench/gui/kivo-bench-recording resources/demo/demo-world.sim "${1:-10}"
