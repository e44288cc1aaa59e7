#!/usr/bin/env bash
# Runs random crowded worlds for SECONDS (default 600): the demo world resized as resize_world does, mostly
# without scaling its content, turning or mutating at every rate's limit, and dense blocks of fluid, solids and
# free cells copied onto one place, at random sizes from 1 x 1 and with random parameters within their bounds. After every hundred steps each field of the
# world must lie within its bound, and its save must need no correction and load again without one. Not part
# of the test run.
# Usage: scripts/fuzz-crowded-worlds.sh [SECONDS [SEED]]; a world that breaks a bound is printed with its seed
# and its drawn parameters, and "scripts/fuzz-crowded-worlds.sh 0 SEED" runs it alone again.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"

if [ ! -f build/build.ninja ]; then
  bash scripts/build.sh
fi
cmake --build build --parallel "${KIVO_BUILD_JOBS:-$(nproc)}" --target kivo-fuzz-crowded-worlds
build/tests/Persister/CrowdedWorlds/kivo-fuzz-crowded-worlds "$seconds" "${@:2}"
