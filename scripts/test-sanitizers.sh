#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs it
# once. Not part of the default test run (slower, and kernel tests run several times longer).
# KIVO_BUILD_JOBS and KIVO_TEST_JOBS set the parallelism (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The vptr check needs the type information of every polymorphic class, and glslang is built without it.
sanitizer_flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$sanitizer_flags" -DCMAKE_CXX_FLAGS="$sanitizer_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan --parallel "${KIVO_BUILD_JOBS:-$(nproc)}"

# Leaks of the Vulkan driver and of the windowing libraries are not ours to fix. An allocation that finds no
# memory returns null, as the system's allocator does, instead of ending the process: the tests of what a failed
# allocation leaves behind cap the address space so that the driver's large ones fail.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j"${KIVO_TEST_JOBS:-$(nproc)}"
