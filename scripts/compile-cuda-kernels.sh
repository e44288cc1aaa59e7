#!/usr/bin/env bash
# Compiles and device-links the engine kernels with nvcc for compute capability 7.5 in build-cuda/, which
# keeps the kernel code valid CUDA. Nothing runs them: there is no CUDA backend. Skipped without nvcc.
set -euo pipefail
cd "$(dirname "$0")/.."
nvcc=$(command -v nvcc || true)
if [[ -z "$nvcc" && -x /usr/local/cuda/bin/nvcc ]]; then
  nvcc=/usr/local/cuda/bin/nvcc
fi
if [[ -z "$nvcc" ]]; then
  echo "Skipped the CUDA compile of the kernels: nvcc was not found."
  exit 0
fi
cmake -S . -B build-cuda -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_CUDA_KERNELS=ON -DCMAKE_CUDA_COMPILER="$nvcc"
cmake --build build-cuda --target KivoCudaKernels --parallel "$(nproc)"
