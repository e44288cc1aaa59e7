#!/usr/bin/env bash
# Configures and builds kivo in build/ (Release, Ninja, all cores); a warning in kivo's own sources fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_WARNINGS_AS_ERRORS=ON
cmake --build build --parallel "$(nproc)"
