#!/usr/bin/env bash
# kivo-cli's MCP server on the demo world as an unprivileged user under a limit of its threads (prlimit --nproc,
# which root ignores), driven by bench/mcp/thread-limit.mjs; then one SIGTERM, which must end it.
#
# Usage (as root): bench/mcp/thread-limit.sh <user> <nproc> <port> <kivo-cli> <SDK folder> [scenarios...]
# The user's other processes count towards the limit: take a user of its own.
set -euo pipefail
user=$1 nproc=$2 port=$3 cli=$(realpath "$4") sdk=$(realpath "$5")
shift 5
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(shot 1024 burst 40 10 10 1024 idle 5 shot 1024 burst 30 10 30 2048 idle 5 shot 2048)
repo=$(cd "$(dirname "$0")/../.." && pwd)
folder=$(mktemp -d)
chmod 755 "$folder"
mkdir -m 700 "$folder/runtime"
mkdir "$folder/settings" "$folder/data"
chown -R "$user" "$folder"
cd "$folder"
setsid runuser -u "$user" -- env VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json XDG_RUNTIME_DIR="$folder/runtime" \
    KIVO_SETTINGS_DIR="$folder/settings" KIVO_DATA_DIR="$folder/data" HOME="$folder" \
    prlimit --nproc="$nproc" "$cli" --plain --no-count-as-active --mcp --mcp-port "$port" -i "$repo/resources/demo/demo-world.sim" \
    > "$folder/kivo-cli.log" 2>&1 < /dev/null &
for _ in $(seq 1 100); do
    grep -q "Press Q" "$folder/kivo-cli.log" 2>/dev/null && break
    sleep 0.2
done
pid=$(pgrep -u "$user" -n -x kivo-cli)
echo "kivo-cli (pid $pid) under --nproc=$nproc: $(ls /proc/"$pid"/task | wc -l) threads at start"
node "$repo/bench/mcp/thread-limit.mjs" "$sdk" "$port" "$pid" "${scenarios[@]}"
kill -TERM "$pid"
for _ in $(seq 1 100); do
    [ -d /proc/"$pid" ] || break
    sleep 0.1
done
[ -d /proc/"$pid" ] && echo "still running 10 s after one SIGTERM" || echo "ended after one SIGTERM"
rm -rf "$folder"
