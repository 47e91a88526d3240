#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop tool (or, where it is not built, the command-line
# tool's self-check). Extra arguments go to the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
if [ -x build/app/quorvane ]; then
    exec build/app/quorvane "$@"
elif [ -x build/cli/sm9 ]; then
    exec build/cli/sm9 "${@:-selftest}"
else
    exec ctest --test-dir build --output-on-failure -R 'Setup|Pairing'
fi
