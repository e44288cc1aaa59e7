#!/usr/bin/env bash
# Peak resident memory and time of saving a picture of the demo world (16,384² unless given) on lavapipe, against the
# view alone at 1280 x 800, and tiles joined against one piece. A second argument caps the picture's memory in MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh > /dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json \
  scripts/lib/run-on-own-xvfb.sh 1280x800x24 build/bench/gui/kivo-bench-picture resources/demo/demo-world.sim "${1:-16384}" ${2:+"$2"}
