#!/usr/bin/env bash
# The peak resident memory of kivo-cli loading a 30 KB file of 3.1 million minimal solids (and a small one that fits),
# against the machine's free memory: as a batch run, under address-space caps, and through the MCP server of a capped
# kivo-cli. Argument: the MCP port (default 8791).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_WARNINGS_AS_ERRORS=ON > /dev/null
cmake --build build --target kivo-cli kivo-make-solids-file --parallel "$(nproc)" > /dev/null
python3 bench/load_memory/load-memory.py build "${1:-8791}"
