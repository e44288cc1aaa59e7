#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-includes.sh
bash scripts/check-format.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
# Once more the GUI and MCP test executables that run in one process, each with its tests in another random
# order, so that a test that needs what an earlier one left behind fails. GoogleTest prints the order's seed
# ("Randomizing tests' orders with a seed of N"); --gtest_shuffle --gtest_random_seed=N repeats the order.
GTEST_SHUFFLE=1 ctest --test-dir build --output-on-failure -j"$(nproc)" -L one-process
