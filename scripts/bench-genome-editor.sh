#!/usr/bin/env bash
# The time of a frame of kivo's main loop with a genome of 40 genes and one of 65,536 genes open in the genome editor and
# its preview running, on lavapipe at 1280 x 800. Further arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/run-gui-bench.sh 1280x800x24 kivo-bench-genome-editor resources/demo/demo-world.sim "$@"
