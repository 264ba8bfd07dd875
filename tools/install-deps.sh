#!/usr/bin/env bash
# Installs every system package that building, running and testing the suite needs.
# Idempotent: when everything is present it says nothing and returns at once.
# clang, its sanitizer runtimes and llvm's symbolizer build and report the sanitizer test build
# and the fuzz harnesses; g++ builds the programs and the optimised test build.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  clang libclang-rt-dev llvm
  qt6-base-dev qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-wqy-microhei fonts-arphic-uming libfreetype-dev libfontconfig-dev
  xvfb xauth locales
  poppler-utils python3-ezdxf hp2xx
  libboost-dev nlohmann-json3-dev libnest2d-dev libpolyclipping-dev libnlopt-cxx-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
