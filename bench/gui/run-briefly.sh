#!/usr/bin/env bash
# Runs both GUI benchmarks for about a second each from an empty folder, as a person would after a clean build:
# each must end with exit code 0 and print its figure.
# Arguments: frame-rate benchmark, recording benchmark, world file, work folder.
set -euo pipefail
frame_rate="$1" recording="$2" world="$3" work="$4"
rm -rf "$work"
mkdir -p "$work/start" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
cd "$work/start"

run() {
  local name="$1" expected="$2"
  shift 2
  if ! "$@" > "$work/$name.out" 2> "$work/$name.err"; then
    echo "FAILED: $name ended with an error; standard error:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  grep -q "$expected" "$work/$name.out" || { echo "FAILED: $name printed no figure: $(cat "$work/$name.out")" >&2; exit 1; }
  cat "$work/$name.out"
}

run frame-rate "frames per second" "$frame_rate" "$world" 1
run recording "video frames per second" "$recording" "$world" 0.2
[ -z "$(ls -A .)" ] || { echo "FAILED: a benchmark wrote into the folder it was started from: $(ls -A .)" >&2; exit 1; }
echo "both GUI benchmarks ran"
