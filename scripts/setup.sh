#!/usr/bin/env bash
# Installs the Debian packages kivo builds and tests with. Idempotent: does nothing when all are present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config binutils clang-format git
  libboost1.81-dev libboost-json1.81-dev libboost-context1.81-dev libboost-stacktrace1.81-dev
  libcereal-dev libcli11-dev libcpp-httplib-dev libssl-dev openssl ca-certificates
  libzstd-dev libpng-dev libmd4c-dev libmd4c-html0-dev libstb-dev
  libvulkan-dev libvulkan-volk-dev mesa-vulkan-drivers glslang-dev glslang-tools spirv-tools
  vulkan-tools vulkan-validationlayers libglfw3-dev libimgui-dev libfreetype-dev fonts-dejavu-core
  fonts-open-sans fonts-croscore xvfb xauth imagemagick xdotool
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsecret-1-dev
)
# npm fetches the icon font below. Node.js from outside Debian brings an npm of its own, which Debian's npm
# package conflicts with: that one is installed only where no npm is found.
if ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The icon font of the graphical program is not packaged by Debian in version 5: it comes from the npm
# registry once and is kept in a cache folder, so later runs work offline. CMake reads it from there.
font_awesome_folder="${KIVO_CACHE_DIR:-$HOME/.cache/kivo}/fontawesome-free-5.15.4"
if [ ! -f "$font_awesome_folder/webfonts/fa-solid-900.ttf" ]; then
  echo "Fetching Font Awesome 5.15.4 into $font_awesome_folder"
  download_folder="$(mktemp -d)"
  trap 'rm -rf "$download_folder"' EXIT
  (cd "$download_folder" && npm pack --silent @fortawesome/fontawesome-free@5.15.4 > /dev/null)
  mkdir -p "$font_awesome_folder"
  tar -xzf "$download_folder/fortawesome-fontawesome-free-5.15.4.tgz" -C "$font_awesome_folder" --strip-components=1 \
    package/webfonts/fa-solid-900.ttf package/LICENSE.txt
fi
