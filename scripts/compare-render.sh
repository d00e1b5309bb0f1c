#!/usr/bin/env bash
# Whether two builds of orva-render draw the same pixels: every model fixture of tests/data,
# in flat and in smooth shading, as the window starts, with the overlays, from the front at
# another size, at the animation's third frame and from the top on a transparent background,
# drawn by both and compared pixel by pixel (ImageMagick's compare). Prints each picture that
# differs (and each model that only one build draws), then the counts; the exit status is 1
# when any differs. The other build is usually one of main taken before a change of the view:
#   git worktree add --detach ../base main && (cd ../base && cmake --preset app &&
#     cmake --build --preset app --target orva-render)
#
#   scripts/compare-render.sh OTHER_ORVA_RENDER [ORVA_RENDER]    (default: the app build's)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
other=${1:?usage: scripts/compare-render.sh OTHER_ORVA_RENDER [ORVA_RENDER]}
render=${2:-$root/build/app/tools/orva-render/orva-render}
for program in "$render" "$other"; do
    if [[ ! -x $program ]]; then
        echo "compare-render: $program is not a program" >&2
        exit 1
    fi
done
if ! command -v compare >/dev/null; then
    echo "compare-render: ImageMagick's compare is missing (apt-get install imagemagick)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"
mapfile -t models < <(find tests/data -type f \( -name '*.pie' -o -name '*.kxm' -o -name '*.obj' -o -name '*.3ds' \
    -o -name '*.gltf' -o -name '*.glb' -o -name '*.orvaunit' \) | sort)
choices=("" "--overlays" "--view front --size 300" "--frame 3" "--view top --background transparent")

pictures=0 differing=0
for shading in flat smooth; do
    # orva-render takes the shading from the window's settings.
    mkdir -p "$work/config-$shading/ORVA"
    printf '[view]\nshading=%s\n' "$shading" >"$work/config-$shading/ORVA/ORVA.ini"
    for choice in "${choices[@]}"; do
        for model in "${models[@]}"; do
            read -ra options <<<"$choice"
            drawn=() status=()
            for program in "$render" "$other"; do
                picture="$work/${#drawn[@]}.png"
                rm -f "$picture"
                if XDG_CONFIG_HOME="$work/config-$shading" env -u DISPLAY "$program" "${options[@]}" "$model" \
                    "$picture" >/dev/null 2>&1; then
                    status+=(drawn)
                else
                    status+=(refused)
                fi
                drawn+=("$picture")
            done
            case=$(printf '%s, %s%s' "$model" "$shading" "${choice:+, $choice}")
            if [[ ${status[0]} != "${status[1]}" ]]; then
                echo "$case: this build ${status[0]} it, the other ${status[1]} it"
                differing=$((differing + 1))
            elif [[ ${status[0]} == drawn ]]; then
                pictures=$((pictures + 1))
                pixels=$(compare -metric AE "${drawn[0]}" "${drawn[1]}" null: 2>&1 || true)
                if [[ $pixels != 0 ]]; then
                    echo "$case: $pixels pixels differ"
                    differing=$((differing + 1))
                fi
            fi
        done
    done
done
echo "compare-render: $pictures pictures drawn by both, $differing differing"
[[ $differing == 0 ]]
