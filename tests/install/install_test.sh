#!/usr/bin/env bash
# Installs a build into a fresh prefix, moves the prefix (nothing in an install may name where it
# was put), and plays the installed game from an unrelated folder: the bot must win level 1. The
# installed game must read its installed content, not the checkout it was built from. The
# desktop entry and the metainfo must validate; the icons and the man page must be there.
#
# Usage: tests/install/install_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
id=org.brickrunner.BrickRunner
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/put" >/dev/null
mv "$work/put" "$work/prefix"
prefix="$work/prefix"
mkdir "$work/elsewhere"
cd "$work/elsewhere"

line="$("$prefix/bin/brickrun" --headless --autoplay --levels 1 --json --data-dir "$work/data")" ||
  fail "the installed game's bot did not win level 1: $line"
grep -q '"result":"won"' <<<"$line" || fail "no won run in: $line"

scene="$prefix/share/brickrun/main.scene.json"
cp "$scene" "$work/scene.json"
echo '{' >"$scene"
if "$prefix/bin/brickrun" --headless --frames 1 --data-dir "$work/data" >/dev/null 2>&1; then
  fail "the installed game started with its installed main scene broken: it read other content"
fi
cp "$work/scene.json" "$scene"

desktop-file-validate "$prefix/share/applications/$id.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "the metainfo does not validate"
for side in 16 24 32 48 64 128 256 512; do
  [ -s "$prefix/share/icons/hicolor/${side}x$side/apps/$id.png" ] || fail "no ${side}px icon"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
[ -s "$prefix/share/brickrun/Font/DejaVuSans.ttf" ] || fail "no font among the installed content"
man="$prefix/share/man/man6/brickrun.6"
grep -q -- 'frames' "$man" || fail "the man page does not tell the options"
grep -q 'Exit codes' "$man" || fail "the man page does not tell the exit codes"
echo "install test: installed into a moved prefix, won level 1, validated"
