#!/usr/bin/env bash
# How kivo-cli's MCP server answers get_time_info and streams progress while clients read 1.6 MB answers at a byte
# a second, and how its resident memory comes back afterwards; then how much memory it takes while tool calls of
# 16 MiB flood it behind screenshots, and how the calls are answered. Arguments: the port (default 8765), the
# number of slow clients (default 100) and the number of flooding calls (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh > /dev/null
python3 bench/mcp/slow-readers.py build/source/Apps/Kivo-cli/kivo-cli resources/demo/demo-world.sim "${1:-8765}" "${2:-100}"
python3 bench/mcp/memory-flood.py build/source/Apps/Kivo-cli/kivo-cli resources/demo/demo-world.sim "${1:-8765}" "${3:-60}"
