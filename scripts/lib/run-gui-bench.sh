#!/usr/bin/env bash
# Sets kivo up and builds it, then runs a GUI benchmark on lavapipe on an X server of its own with a private
# runtime folder: run-gui-bench.sh WIDTHxHEIGHTxDEPTH benchmark [arguments...] (benchmark below build/bench/gui).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh
bash scripts/build.sh > /dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
screen="$1" benchmark="$2"
shift 2
XDG_RUNTIME_DIR="$runtime" VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json \
  scripts/lib/run-on-own-xvfb.sh "$screen" "build/bench/gui/$benchmark" "$@"
