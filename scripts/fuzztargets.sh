# The fuzz targets and where their inputs are, for scripts/fuzz.sh and scripts/test.sh.
# Sourced, not run.
fuzz_targets=(kxm pie obj threeds gltf readers)

# The formats whose seeds (fuzz/corpus/<format>) and found inputs
# (tests/data/<format>/regressions) a target reads: its own, or for readers those of the
# formats it compares.
fuzz_formats() {
  case "$1" in
    readers) echo pie obj kxm ;;
    *) echo "$1" ;;
  esac
}

# The existing folders of seeds and found inputs of a target.
fuzz_inputs() {
  local format
  for format in $(fuzz_formats "$1"); do
    echo "fuzz/corpus/$format"
    [ ! -d "tests/data/$format/regressions" ] || echo "tests/data/$format/regressions"
  done
}
