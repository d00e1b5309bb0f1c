#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing ORVA needs,
# and only those that are missing. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5svg5
  libqglviewer-dev-qt5 libglu1-mesa-dev libgl1-mesa-dri
  lib3ds-dev
  libtinygltf-dev nlohmann-json3-dev
  # glTF files compressed with EXT_meshopt_compression (gltfpack -c) are decoded by it.
  libmeshoptimizer-dev
  # Draco-compressed glTF meshes (KHR_draco_mesh_compression).
  libdraco-dev
  # Mods as they ship: zip archives, read through libzip; zip makes the tests' archives.
  libzip-dev zip
  assimp-utils libtinyobjloader-dev strace time
  # The round trips through Blender (test label blender); its glTF add-on needs numpy.
  blender python3-numpy
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang
  desktop-file-utils
  # orva-render: the private headers of Qt's platform layer, and Mesa's EGL without a display.
  qtbase5-private-dev libegl-dev libegl-mesa0
  # The Debian package: man pages from each program's help, icons from the SVG, the
  # dependencies from the binaries (dpkg-shlibdeps), completion for the checks.
  help2man librsvg2-bin dpkg-dev fakeroot bash-completion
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

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -q
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
