#!/usr/bin/env bash
# The main job: sets up, builds and runs kivo-cli on the bundled demo world for a fixed number of time steps.
# The result and the log of the run go to build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

timesteps=6000
input="$root/resources/demo/demo-world.sim"
outputFolder="$root/build/demo"
output="$outputFolder/demo-result.sim"

bash scripts/setup.sh
bash scripts/build.sh

mkdir -p "$outputFolder"
cd "$outputFolder"
"$root/build/source/Apps/Kivo-cli/kivo-cli" -i "$input" -o "$output" -t "$timesteps"

echo "Result of $timesteps time steps written to $output (log: $outputFolder/log.txt)"
