#!/usr/bin/env bash
# How kivo-cli's MCP server answers get_time_info and streams progress while clients read 1.6 MB answers at a byte
# a second, and how its resident memory comes back afterwards; then how much memory it takes while tool calls of
# 16 MiB flood it behind screenshots, and how the calls are answered; then how it lives through bursts of up to
# 1,000 clients of the TypeScript MCP SDK under a limit of its address space, with its threads and address space
# and state reads sent meanwhile; then how quickly state reads are answered behind 1,100 trickling connections under
# a limit of 1,024 open files.
# Arguments: the port (default 8765), the number of slow clients (default 100), the number of flooding calls
# (default 60) and the limit of the address space in bytes for the bursts (default 6000000000, "none" for none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh > /dev/null
python3 bench/mcp/slow-readers.py build/source/Apps/Kivo-cli/kivo-cli resources/demo/demo-world.sim "${1:-8765}" "${2:-100}"
python3 bench/mcp/memory-flood.py build/source/Apps/Kivo-cli/kivo-cli resources/demo/demo-world.sim "${1:-8765}" "${3:-60}"
# The MCP SDK comes from the npm registry once and is kept in a cache folder, as the icon font of scripts/setup.sh.
sdk_folder="${KIVO_CACHE_DIR:-$HOME/.cache/kivo}/mcp-sdk-1.32.3"
if [ ! -d "$sdk_folder/node_modules/@modelcontextprotocol/sdk" ]; then
  mkdir -p "$sdk_folder"
  npm install --silent --no-save --prefix "$sdk_folder" @modelcontextprotocol/sdk@1.32.3 > /dev/null
fi
python3 bench/mcp/many-clients.py build/source/Apps/Kivo-cli/kivo-cli resources/demo/demo-world.sim "${1:-8765}" "$sdk_folder" "${4:-6000000000}"
python3 bench/mcp/trickling-connections.py build/source/Apps/Kivo-cli/kivo-cli resources/demo/demo-world.sim "${1:-8765}"
