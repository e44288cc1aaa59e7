#!/usr/bin/env bash
# How long kivo's main loop stands still, on lavapipe at 1280 x 800, for flashbacks of the demo world and of a world of
# 1,000,000 connected solids (a square of that side unless given), for opening that world and for creating and
# editing that many objects at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/run-gui-bench.sh 1280x800x24 kivo-bench-long-work resources/demo/demo-world.sim "${1:-1000}"
