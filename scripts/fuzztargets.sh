# The fuzz targets and where their inputs are, for scripts/fuzz.sh, scripts/test.sh and
# fuzz/CMakeLists.txt. Sourced, not run.

# One target per format, named as its folders (the row's folder in the table of formats):
# every folder of seeds in fuzz/corpus is one.
format_fuzz_targets=()
for corpus in fuzz/corpus/*/; do
  format_fuzz_targets+=("$(basename "$corpus")")
done
# readers compares the fast OBJ, KXM and PIE readers with their stream references; archive
# reads zip archives and the models inside them.
fuzz_targets=("${format_fuzz_targets[@]}" readers archive)

# The formats whose seeds (fuzz/corpus/<format>) and found inputs
# (tests/data/<format>/regressions) a target reads: its own, or for readers those of the
# formats it compares.
fuzz_formats() {
  case "$1" in
    readers) echo pie obj kxm ;;
    *) echo "$1" ;;
  esac
}

# The existing folders of seeds and found inputs of a target. The archive's seeds are no
# format's, so they lie in fuzz/archives.
fuzz_inputs() {
  local format
  if [ "$1" = archive ]; then
    echo fuzz/archives
    [ ! -d tests/data/archive/regressions ] || echo tests/data/archive/regressions
    return
  fi
  for format in $(fuzz_formats "$1"); do
    echo "fuzz/corpus/$format"
    [ ! -d "tests/data/$format/regressions" ] || echo "tests/data/$format/regressions"
  done
}
