#!/usr/bin/env bash
# Installs the Debian packages kivo builds and tests with. Idempotent: does nothing when all are present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config binutils
  libboost1.81-dev libboost-json1.81-dev libboost-context1.81-dev libboost-stacktrace1.81-dev
  libcereal-dev libcli11-dev libcpp-httplib-dev libssl-dev openssl ca-certificates
  libzstd-dev libmd4c-dev libmd4c-html0-dev libstb-dev
  libvulkan-dev libvulkan-volk-dev mesa-vulkan-drivers glslang-dev glslang-tools spirv-tools
  vulkan-tools vulkan-validationlayers libglfw3-dev libimgui-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth imagemagick
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
