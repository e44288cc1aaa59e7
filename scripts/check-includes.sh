#!/usr/bin/env bash
# Keeps Interface/ public: refuses a library that includes another library's Impl/ header, and an Interface/
# header that includes any Impl/ header. Only the programs under source/Apps may reach into Impl/.
set -euo pipefail
cd "$(dirname "$0")/../source"

# The library of a file is its first folder under source/ (Engine/Impl/Kernels belongs to Engine).
violations=0
while IFS=: read -r file line text; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
    library=${file%%/*}
    case "$file" in
        Apps/*) continue ;;
    esac
    if [[ "$included" == */Impl/* ]]; then
        includedLibrary=${included%%/*}
        if [[ "$includedLibrary" != "$library" ]]; then
            echo "source/$file:$line: includes the Impl/ header $included of another library"
            violations=$((violations + 1))
            continue
        fi
    fi
    if [[ "$file" == */Interface/* ]]; then
        # A bare name is a header beside the including one.
        resolved=$included
        [[ "$included" == */* ]] || resolved="$(dirname "$file")/$included"
        if [[ "$resolved" == */Impl/* ]]; then
            echo "source/$file:$line: an Interface/ header includes the Impl/ header $included"
            violations=$((violations + 1))
        fi
    fi
done < <(grep -rnE --include='*.h' --include='*.cuh' --include='*.cpp' --include='*.cu' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sed 's|^\./||')

if ((violations > 0)); then
    echo "check-includes: $violations include(s) reach past a library's Interface/" >&2
    exit 1
fi
echo "check-includes: every library reaches the others through their Interface/ headers"
