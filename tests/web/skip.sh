# Sourced by the web tests: where the machine lacks what a test needs, the test says so in one
# line and exits 77, which ctest and tools/test.sh take as skipped.

# skip_without_tools TEST TOOL...
skip_without_tools() {
  local test="$1" tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$test: skipped: $tool is not installed (tools/setup_web.sh installs it)"
      exit 77
    fi
  done
}

# skip_without_file TEST FILE HOW_TO_BUILD_IT
skip_without_file() {
  if [ ! -f "$2" ]; then
    echo "$1: skipped: no $2 (build it with $3)"
    exit 77
  fi
}
