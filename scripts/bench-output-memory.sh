#!/usr/bin/env bash
# The memory of kivo-cli at the end of a run that filled it: the output file of 500,000 fluid particles whose steps
# took nearly all of an address-space cap, and the last whole step of seeds that outgrow their cap while they run.
# Argument: the MCP port (default 8792).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_WARNINGS_AS_ERRORS=ON > /dev/null
cmake --build build --target kivo-cli --parallel "$(nproc)" > /dev/null
python3 bench/output_memory/output-memory.py build "${1:-8792}"
