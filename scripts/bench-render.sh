#!/usr/bin/env bash
# How long orva-render -r takes per model over a folder of a few hundred small models, in one
# process (optimised build), one thumbnail in a process of its own, and, when F3D is installed, a loop of F3D's --output over the same
# models converted to OBJ (F3D reads no PIE), one process per file as F3D works.
# Usage: scripts/bench-render.sh [COUNT] [SIZE]     (default 300 models, 256 pixels)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-300}
size=${2:-256}

cmake --preset app >/dev/null
cmake --build --preset app --target orva-render orva-convert >/dev/null
render=$PWD/build/app/tools/orva-render/orva-render
convert=$PWD/build/app/tools/orva-convert/orva-convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fixtures that load, cycled under new names into a tree of ten folders.
mapfile -t fixtures < <(for f in tests/data/pie/*.pie tests/data/blender/*.pie; do
  "$convert" --info "$f" >/dev/null 2>&1 && echo "$f"; done)
for ((i = 0; i < count; ++i)); do
  folder="$work/mod/part$((i % 10))"
  mkdir -p "$folder"
  cp "${fixtures[i % ${#fixtures[@]}]}" "$folder/model$i.pie"
done

seconds() { date +%s.%N; }
per_model_ms() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (b - a) * 1000 / n }'; }

start=$(seconds)
env -u DISPLAY "$render" -r "$work/mod" -o "$work/orva" --size "$size" >/dev/null 2>"$work/orva.log"
end=$(seconds)
echo "orva-render -r: $count models, $(per_model_ms "$start" "$end" "$count") ms per model ($(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg))"

# A file manager's thumbnail: one new process for one small model, as the file manager runs it.
start=$(seconds)
env -u DISPLAY "$render" --thumbnail -s 256 tests/data/pie/mount_on_top.pie "$work/thumbnail.png" 2>/dev/null
end=$(seconds)
echo "orva-render --thumbnail: $(per_model_ms "$start" "$end" 1) ms for one small model in a new process"

if command -v f3d >/dev/null; then
  "$convert" --to obj -r "$work/mod" -o "$work/obj" >/dev/null 2>&1 || true
  mapfile -t objs < <(find "$work/obj" -name '*.obj' | sort)
  # F3D needs a display; the loop runs under Xvfb when there is none.
  cat >"$work/f3d-loop.sh" <<LOOP
for obj in "\$@"; do
  f3d --dry-run --resolution "$size,$size" --output "\${obj%.obj}.png" "\$obj" >/dev/null 2>&1 || true
done
LOOP
  start=$(seconds)
  if [ -n "${DISPLAY:-}" ]; then
    bash "$work/f3d-loop.sh" "${objs[@]}"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/f3d-loop.sh" "${objs[@]}"
  fi
  end=$(seconds)
  echo "f3d --output loop: ${#objs[@]} models, $(per_model_ms "$start" "$end" "${#objs[@]}") ms per model"
fi
