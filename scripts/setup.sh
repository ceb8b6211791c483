#!/usr/bin/env bash
# Installs the Debian packages the build (with --test, also the tests; with --package, also the
# Debian package) needs, when any is missing, then configures and builds the Release tree in build/.
#   scripts/setup.sh [--test | --package]
set -euo pipefail
cd "$(dirname "$0")/.."

# The build configures the tests too, so GoogleTest is among the build's packages.
packages=(g++ cmake make pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev fonts-ipafont-gothic fonts-dejavu-core
          libcli11-dev libboost-dev libceres-dev libeigen3-dev libtbb-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
          libgtest-dev nlohmann-json3-dev pybind11-dev python3-dev python3-numpy
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
# The man page (help2man) and the package's library dependencies: CPack runs dpkg-shlibdeps on
# the files `file` tells are programs.
packaging=(help2man dpkg-dev file)
case "${1:-}" in
  --test)
    packages+=(libbenchmark-dev xvfb xauth clang libclang-rt-14-dev desktop-file-utils appstream locales hyperfine
               python3-pandas python3-pytest python3-distributed python3-mpmath python3-mypy python3-pip python3-setuptools
               python3-h5py python3-requests "${packaging[@]}") ;;
  --package)
    packages+=("${packaging[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests compare every output under a German locale with the C locale's, and open the
# analysis window under a Japanese and an English one.
for name in de_DE ja_JP en_US; do
  if [ "${1:-}" = --test ] && ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8$"; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
