#!/usr/bin/env bash
# The Debian package of a build: its file list, its dependencies as dpkg-shlibdeps computed
# them, and its programs run from the extracted package with no display. With
# ORVA_TEST_INSTALL=1 (as root) it is also installed with apt, run and removed again.
# Usage: package_test.sh BUILD_DIR MODEL
set -euo pipefail
build_dir=$1
model=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/out/orva_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single orva_*.deb" >&2; exit 1; }
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected=(
  /usr/bin/orva /usr/bin/orva-convert /usr/bin/orva-render
  /usr/share/applications/orva.desktop /usr/share/mime/packages/orva.xml
  /usr/share/thumbnailers/orva.thumbnailer
  /usr/share/icons/hicolor/scalable/apps/orva.svg
  /usr/share/man/man1/orva.1.gz /usr/share/man/man1/orva-convert.1.gz /usr/share/man/man1/orva-render.1.gz
  /usr/share/bash-completion/completions/orva-convert /usr/share/bash-completion/completions/orva-render
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/orva.png")
done
for file in "${expected[@]}"; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done
# Only the programs and their desktop files: no tests, benchmarks or helpers of the build.
unexpected=$(grep -v -e '/$' "$work/files" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$unexpected" ] || fail "the package holds more: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt5gui5 libqt5widgets5 libqglviewer2-qt5 libegl1 libegl-mesa0; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = orva ] || fail "the package is not named orva"

dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin
for program in orva orva-convert orva-render; do
  env -u DISPLAY "$bin/$program" --version | grep -q "$program\|ORVA" || fail "$program --version from the package"
  # The page names the program (and holds nothing the program's start printed instead).
  zcat "$work/root/usr/share/man/man1/$program.1.gz" | sed -n '/^\.SH NAME/{n;p}' | grep -qi '^orva' \
    || fail "the man page of $program"
done
env -u DISPLAY "$bin/orva-render" --size 64 "$model" "$work/model.png" || fail "orva-render from the package"
[ -s "$work/model.png" ] || fail "orva-render from the package wrote no picture"
env -u DISPLAY "$bin/orva-convert" "$model" "$work/model.obj" >/dev/null || fail "orva-convert from the package"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  # What pressing Tab after the words offers, with the package's programs and completions.
  completes() {
    PATH="$bin:$PATH" bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$0/$1"
      function=$(complete -p "$1" | sed "s/.* -F \([^ ]*\) .*/\1/")
      COMP_WORDS=("${@:1}"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="${*:1}"; COMP_POINT=${#COMP_LINE}
      "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      echo "${COMPREPLY[*]}"' "$work/root/usr/share/bash-completion/completions" "$@"
  }
  [ "$(completes orva-convert --to g)" = "gltf glb" ] || fail "orva-convert --to g completes to: $(completes orva-convert --to g)"
  [ "$(completes orva-convert --emb)" = "--embed-textures" ] || fail "orva-convert --emb completes to: $(completes orva-convert --emb)"
  [ "$(completes orva-render --view s)" = "side" ] || fail "orva-render --view s completes to: $(completes orva-render --view s)"
  [ "$(completes orva-render --ov)" = "--overlays" ] || fail "orva-render --ov completes to: $(completes orva-render --ov)"
fi

if [ "${ORVA_TEST_INSTALL:-0}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt install"; }
  env -u DISPLAY orva-render --size 64 "$model" "$work/installed.png" || fail "the installed orva-render"
  [ -s "$work/installed.png" ] || fail "the installed orva-render wrote no picture"
  apt-get -o DPkg::Lock::Timeout=600 remove -y -q orva >>"$work/apt.log" 2>&1 || fail "apt remove"
  [ ! -e /usr/bin/orva-render ] || fail "orva-render stayed after removal"
  [ ! -e /usr/share/thumbnailers/orva.thumbnailer ] || fail "the thumbnailer stayed after removal"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package ok: $(basename "$deb")"
