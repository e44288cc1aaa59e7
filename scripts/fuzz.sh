#!/usr/bin/env bash
# Builds the fuzzers of the readers of outside data with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/, makes their seeds from the demo world and runs each target
# for SECONDS (default 600), at most KIVO_FUZZ_JOBS (default 4) at a time, under nice. Not part of the test run.
# Corpora and findings stay in build-fuzz/fuzz/<target>/; a finding stops its target and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${KIVO_FUZZ_JOBS:-4}"

bash scripts/setup.sh
# Only the fuzzers need clang and its sanitizer and libFuzzer runtime.
installed=$(dpkg-query -W -f='${Status}\n' clang libclang-rt-14-dev 2>/dev/null | grep -c "install ok installed" || true)
if [ "$installed" -ne 2 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DKIVO_BUILD_FUZZERS=ON
cmake --build build-fuzz --parallel "${KIVO_BUILD_JOBS:-$(nproc)}" --target KivoFuzzers

fuzz_root=build-fuzz/fuzz
seeds="$fuzz_root/seeds"
rm -rf "$seeds"
ASAN_OPTIONS=detect_leaks=0 build-fuzz/tests/Fuzz/KivoFuzzSeeds resources/demo/demo-world.sim "$seeds"

declare -A seed_folders=(
  [SimulationArchiveFuzzer]=simulation
  [GenomeArchiveFuzzer]=genome
  [ParametersJsonFuzzer]=parameters
  [SettingsFileFuzzer]=settings
  [DescriptionJsonFuzzer]=description
  [McpRequestFuzzer]=mcp
)

run_target() {
  local target="$1"
  local folder="$fuzz_root/$target"
  mkdir -p "$folder/corpus" "$folder/findings"
  cp -n "$seeds/${seed_folders[$target]}"/* "$folder/corpus/"
  # The harness loads ask for memory far below the loaders' limits, so a growth past 2.5 GB is a finding.
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 nice -n 10 "build-fuzz/tests/Fuzz/$target" \
    "$folder/corpus" -max_total_time="$seconds" -max_len=65536 -timeout=60 -rss_limit_mb=2560 -malloc_limit_mb=2560 \
    -artifact_prefix="$folder/findings/" -print_final_stats=1 > "$folder/log.txt" 2>&1
}

failed=0
running=0
for target in "${!seed_folders[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

for target in "${!seed_folders[@]}"; do
  folder="$fuzz_root/$target"
  runs=$(grep -o "stat::number_of_executed_units: [0-9]*" "$folder/log.txt" | tail -1 | awk '{print $2}')
  findings=$(find "$folder/findings" -type f | wc -l)
  # libFuzzer says "Done N runs in S second(s)" only when the time ran out; a finding stops the target.
  ran=$(grep -o "Done [0-9]* runs in [0-9]* second" "$folder/log.txt" | awk '{print $5 " s"}')
  echo "$target: ${runs:-?} runs, ${ran:-stopped at a finding}, $findings findings (log: $folder/log.txt)"
done
exit "$failed"
