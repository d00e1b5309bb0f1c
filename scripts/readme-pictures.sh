#!/usr/bin/env bash
# Remakes the README's pictures (docs/*.png) with orva-render from the test fixtures, without a
# display, with the fixtures' texture page folder as the only texture search folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset app >/dev/null
cmake --build --preset app --target orva-render
render=build/app/tools/orva-render/orva-render

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
mkdir -p "$settings/ORVA"
printf '[General]\ntextureSearchDirs=%s\n' "$PWD/tests/data/blender/pages" >"$settings/ORVA/ORVA.ini"
export XDG_CONFIG_HOME=$settings
unset DISPLAY WAYLAND_DISPLAY

mkdir -p docs
"$render" --size 320x240 --team-colour '#c03020' tests/data/blender/modder.pie docs/modder.png
"$render" --size 320x240 --view front --overlays tests/data/pie/mount_on_top.pie docs/mount-on-top.png
"$render" --size 128 --sheet docs/fixtures-sheet.png tests/data/pie/flipbook_levels.pie tests/data/pie/mount_on_top.pie \
  tests/data/pie/weapon_v2.pie tests/data/blender/modder.pie tests/data/pie/tank.pie tests/data/pie/decimal_points_v2.pie
