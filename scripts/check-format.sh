#!/usr/bin/env bash
# Lists the C++ and CUDA sources whose layout differs from .clang-format and fails when there is one.
# With --fix it formats them in place instead. The shader headers are left alone: they hold GLSL in raw
# strings, laid out as GLSL. Build output is never looked at, as only files that git tracks or would track are.
# The layout is that of clang-format 14, the version that scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=check
case "${1:-}" in
    "") ;;
    --fix) mode=fix ;;
    *) echo "usage: scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac

if ! command -v clang-format > /dev/null; then
    echo "check-format: clang-format is not installed; scripts/setup.sh installs it" >&2
    exit 1
fi

list_sources() {
    git ls-files -z --cached --others --exclude-standard -- source tests bench \
        | grep -zE '\.(h|cpp|cuh|cu)$' \
        | grep -zv '^source/Rendering/Shaders/' \
        | while IFS= read -r -d '' file; do
            if [ -f "$file" ]; then printf '%s\0' "$file"; fi
        done
}

if [ "$mode" = fix ]; then
    list_sources | xargs -0 -r -n 32 -P "$(nproc)" clang-format -i
    echo "check-format: formatted the sources"
    exit 0
fi

# clang-format reports a broken .clang-format the same way as an unformatted file, so the style is read first.
clang-format --dump-config > /dev/null

# Each run reports every line that it would change as "file:line:column: error: ..." followed by the line
# itself, and exits with 1; only the names are kept, a line at a time, so that the parallel runs do not mix
# their reports. A run that fails otherwise (a crash) fails the check.
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
status=0
list_sources | xargs -0 -r -n 32 -P "$(nproc)" sh -c '
    output="$(clang-format --dry-run --Werror "$@" 2>&1)"
    status=$?
    printf "%s\n" "$output" | grep --line-buffered -oE "^[^ ]+:[0-9]+:[0-9]+: error: code should be clang-formatted"
    [ "$status" -le 1 ] || { echo "clang-format failed with status $status on: $*" >&2; exit 1; }
    true' check-format > "$report" || status=$?
if [ "$status" -ne 0 ]; then
    echo "check-format: clang-format could not check every source" >&2
    exit 1
fi
unformatted="$(sed -E 's/:[0-9]+:[0-9]+: error: .*//' "$report" | sort -u)"

if [ -n "$unformatted" ]; then
    echo "$unformatted"
    echo "check-format: $(wc -l <<< "$unformatted") file(s) differ from .clang-format; scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
echo "check-format: every source follows .clang-format"
