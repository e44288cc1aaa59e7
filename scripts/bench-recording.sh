#!/usr/bin/env bash
# Video frames per second of recording a camera flight of the demo world at 1280 x 720 on lavapipe.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/run-gui-bench.sh 1280x720x24 kivo-bench-recording resources/demo/demo-world.sim "${1:-10}"
