#!/usr/bin/env bash
# Starts the desktop tool under Xvfb and writes a PNG of its main window for each of the ten pages
# (page-0.png ... page-9.png). Needs the Debian packages xvfb and fonts-noto-cjk.
# Usage: app/screenshots.sh [BUILD_DIR [OUT_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
out_dir=${2:-$build_dir/screenshots}
tool=$build_dir/app/quorvane
if [ ! -x "$tool" ]; then
    echo "screenshots: error: $tool is not built" >&2
    echo "screenshots: hint: scripts/setup.sh $build_dir" >&2
    exit 1
fi
if ! command -v xvfb-run >/dev/null; then
    echo "screenshots: error: xvfb-run is missing" >&2
    echo "screenshots: hint: apt-get install xvfb fonts-noto-cjk" >&2
    exit 1
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$tool" --screenshots "$out_dir"
echo "screenshots: wrote $out_dir/page-0.png ... $out_dir/page-9.png and $out_dir/about.png"
