#!/usr/bin/env bash
# Makes the README's picture of the demo world with kivo-cli itself: serves the demo world over MCP, lets it
# compute 6,000 time steps, in which the seeds grow into a population, and asks the take_screenshot tool for a PNG,
# written to docs/demo-world.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

port=8765
url="http://127.0.0.1:$port/mcp"
input="$root/resources/demo/demo-world.sim"
picture="$root/docs/demo-world.png"
workFolder="$root/build/demo-picture"

command -v curl >/dev/null || { echo "curl is needed to talk to kivo-cli's MCP server" >&2; exit 1; }

bash scripts/setup.sh
bash scripts/build.sh

mkdir -p "$workFolder" "$(dirname "$picture")"
cd "$workFolder"
# kivo-cli serves until Ctrl+C, which the exit trap sends.
"$root/build/source/Apps/Kivo-cli/kivo-cli" --plain --no-count-as-active --mcp --mcp-port "$port" -i "$input" </dev/null >kivo-cli.txt 2>&1 &
kivoCli=$!
trap 'kill -INT "$kivoCli" 2>/dev/null || true; wait "$kivoCli" 2>/dev/null || true' EXIT

callTool() {
    curl --silent --show-error --max-time 300 -H "Content-Type: application/json" -X POST "$url" \
        -d "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"$1\",\"arguments\":$2}}"
}

for _ in $(seq 1 120); do
    if callTool get_time_info '{}' >/dev/null 2>&1; then
        break
    fi
    sleep 0.5
done

callTool pause_simulation '{}' >/dev/null
callTool step_forward '{"count":6000}' >/dev/null
reply=$(callTool take_screenshot '{"center_x":160,"center_y":100,"visible_width":330,"width":1024,"height":640,"format":"png"}')
data=$(printf '%s' "$reply" | grep -o '"data":"[^"]*"' | sed 's/^"data":"//; s/"$//')
if [ -z "$data" ]; then
    echo "kivo-cli returned no picture: $reply" >&2
    exit 1
fi
printf '%s' "$data" | base64 -d >"$picture"
echo "Picture of the demo world written to $picture"
