#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages the project needs (only those missing) and configures and builds it.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config libgmp-dev qt6-base-dev libgtest-dev libgmock-dev
          libbenchmark-dev libssl-dev clang libclang-rt-14-dev fonts-noto-cjk qt6-translations-l10n qt6-tools-dev qt6-l10n-tools xvfb xauth
          nlohmann-json3-dev python3 python3-pytest python3-dask python3-distributed python3-pandas mypy
          librsvg2-bin bash-completion man-db valgrind python3-jsonschema dbus at-spi2-core python3-pyatspi)
scripts/install-packages.sh "${packages[@]}"

build_dir=$1
shift
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" -j "$jobs"
