#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a package manager
# read from it: the desktop entry (desktop-file-validate: it takes files with %F and opens any
# file), the AppStream file (appstreamcli validate), the icons and the manual page (man).
# Usage: check_installed.sh BUILD_DIR   (exits 77, "skipped", when a checker is not installed)
set -euo pipefail
build=$1
for tool in desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup --test)"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/com.halvenor.Dravnel.desktop"
desktop-file-validate "$entry"
grep -qx 'Exec=dravnel %F' "$entry"
grep -qx 'MimeType=application/octet-stream;' "$entry"
appstreamcli validate --no-net "$prefix/share/metainfo/com.halvenor.Dravnel.metainfo.xml"
test -s "$prefix/share/icons/hicolor/scalable/apps/dravnel.svg"
test -s "$prefix/share/icons/hicolor/256x256/apps/dravnel.png"
test -x "$prefix/bin/dravnel"
test -x "$prefix/bin/dravnel-cli"
MANWIDTH=80 man -l "$prefix/share/man/man1/dravnel-cli.1" 2>/dev/null | grep -q 'dravnel-cli receive'
echo "installed files are valid"
