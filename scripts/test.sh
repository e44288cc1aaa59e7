#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-includes.sh
bash scripts/check-thread-starts.sh
bash scripts/check-format.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
# Once more the GUI and MCP test executables that run in one process, each with its tests in another order,
# so that a test that needs what an earlier one left behind fails. The order's seed is fixed so that a run
# fails or passes alike every time; --gtest_shuffle --gtest_random_seed=N with another N tries other orders.
GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=1229 ctest --test-dir build --output-on-failure -j"$(nproc)" -L one-process
