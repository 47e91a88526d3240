#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Starts the desktop tool under Xvfb and writes PNGs of its main window: each of the eleven pages
# (page-0.png ... page-10.png), the key exchange page filled (page-9-filled.png) and in a larger window
# (page-9-large.png), one page
# after an operation with the trace panel open (trace.png), the encryption page during and after a 100 MB
# message from a file with the panel open (large-running.png, large.png), the format conversion page after a conversion (page-10-converted.png), the
# self-test window (selftest.png) and the about box (about.png), on a 1366x768 and a 1920x1080 screen at
# scales 1, 1.5 and 2 (QT_SCALE_FACTOR), in Chinese (LC_ALL=zh_CN.UTF-8) into OUT_DIR/<screen>-scale-<scale>
# and in English (LC_ALL=en_US.UTF-8) into OUT_DIR/<screen>-scale-<scale>-en. Needs the Debian packages xvfb
# and fonts-noto-cjk.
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
# The remembered settings of the screenshots stay apart from the user's.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# Each screen size at each scale: the window fits the screen (the pages scroll where it is smaller than
# their template).
for screen in 1366x768 1920x1080; do
    for scale in 1 1.5 2; do
        for language in zh_CN en_US; do
            suffix=$([ "$language" = en_US ] && printf %s -en || true)
            rm -rf "$config"/*
            env -u LANGUAGE LC_ALL=$language.UTF-8 XDG_CONFIG_HOME=$config QT_SCALE_FACTOR=$scale \
                QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${screen}x24" "$tool" \
                --screenshots "$out_dir/$screen-scale-$scale$suffix" >/dev/null
        done
    done
done
echo "screenshots: wrote page-0.png ... page-10.png, page-9-filled.png, page-9-large.png, trace.png, large.png (after a 100 MB" \
    "encryption), page-10-converted.png, selftest.png and about.png into $out_dir/<screen>-scale-<scale> (Chinese) and -en (English)"
