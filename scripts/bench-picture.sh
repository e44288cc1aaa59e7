#!/usr/bin/env bash
# Peak resident memory and time of saving a picture of the demo world (16,384² unless given) on lavapipe, against the
# view alone at 1280 x 800, in one go and between frames (with the longest time between two frames), and tiles
# joined against one piece. A second argument caps the picture's memory in MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/run-gui-bench.sh 1280x800x24 kivo-bench-picture resources/demo/demo-world.sim "${1:-16384}" ${2:+"$2"}
