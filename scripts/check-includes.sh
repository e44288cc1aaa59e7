#!/usr/bin/env bash
# Keeps the libraries in one order and their Interface/ public. Refuses an include or a CMake link of a library
# that lies above the including one in the order below, a library that includes another library's Impl/ header,
# and an Interface/ header that includes any Impl/ header. Only the programs under source/Apps may reach into Impl/.
set -euo pipefail
cd "$(dirname "$0")/../source"

# The libraries from the lowest up, each a folder of source/, in the order in which CMake adds them: the
# add_subdirectory list of CMakeLists.txt, with Gui expanded by the list of source/Gui/CMakeLists.txt, whose
# folders are libraries of their own. A library includes and links only itself and the ones before it. A file
# belongs to the longest entry that its path starts with; the entry Gui before its parts holds the rest of the
# folder, such as the KivoImGui target that source/Gui/CMakeLists.txt defines.
subdirectoriesOf() {
    sed -nE 's/^[[:space:]]*add_subdirectory\(([^)[:space:]]+)\)/\1/p' "$1"
}
libraryOrder=()
while read -r folder; do
    libraryOrder+=("$folder")
    if [[ "$folder" == Gui ]]; then
        while read -r part; do
            libraryOrder+=("Gui/$part")
        done < <(subdirectoriesOf Gui/CMakeLists.txt)
    fi
done < <(subdirectoriesOf ../CMakeLists.txt | sed -n 's|^source/||p')

# Sets `library` and `rank` (its place in the order) for a path below source/; -1 for a path in no library.
locate() {
    library=""
    rank=-1
    local index entry
    for index in "${!libraryOrder[@]}"; do
        entry=${libraryOrder[index]}
        if [[ "$1" == "$entry"/* && ${#entry} -gt ${#library} ]]; then
            library=$entry
            rank=$index
        fi
    done
}

# Sets `normalized` to the path without "." and ".." parts ("Base/../Engine/X.h" is "Engine/X.h").
normalize() {
    local part parts=()
    local -a split
    IFS=/ read -ra split <<<"$1"
    for part in "${split[@]}"; do
        if [[ "$part" == .. ]]; then
            ((${#parts[@]} > 0)) && unset 'parts[-1]'
        elif [[ "$part" != . ]]; then
            parts+=("$part")
        fi
    done
    local IFS=/
    normalized="${parts[*]}"
}

violations=0
refuse() {
    echo "$1"
    violations=$((violations + 1))
}

includePattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS=: read -r file line text; do
    [[ "$text" =~ $includePattern ]] || continue
    included=${BASH_REMATCH[1]}
    # As the compiler looks: beside the including file first ("McpTool.h", "Genome/GenomeEditArguments.h"),
    # then from source/ ("Engine/Interface/SimulationFacade.h").
    resolved="${file%/*}/$included"
    if [[ ! -e "$resolved" && "$included" == */* && -d "${included%%/*}" ]]; then
        resolved=$included
    fi
    if [[ "$resolved" == *./* ]]; then
        normalize "$resolved"
        resolved=$normalized
    fi

    locate "$file"
    if ((rank < 0)); then
        refuse "source/$file: lies in no library of the library order in scripts/check-includes.sh"
        continue
    fi
    fileLibrary=$library
    fileRank=$rank
    locate "$resolved"
    if ((rank > fileRank)); then
        refuse "source/$file:$line: $fileLibrary includes $included of $library, which lies above it in the library order"
    fi

    [[ "$file" == Apps/* ]] && continue
    # For Impl/ a library is its first folder under source/ (Engine/Impl/Kernels belongs to Engine).
    if [[ "$resolved" == */Impl/* && "${resolved%%/*}" != "${file%%/*}" ]]; then
        refuse "source/$file:$line: includes the Impl/ header $included of another library"
    elif [[ "$file" == */Interface/* && "$resolved" == */Impl/* ]]; then
        refuse "source/$file:$line: an Interface/ header includes the Impl/ header $included"
    fi
done < <(grep -rnE --include='*.h' --include='*.cuh' --include='*.cpp' --include='*.cu' "$includePattern" . | sed 's|^\./||')

# A CMake target belongs to the library of the folder that defines it.
declare -A targetFolder
while IFS=: read -r cmakeFile definition; do
    targetFolder[${definition#*(}]=${cmakeFile%/CMakeLists.txt}
done < <(grep -rHoE --include=CMakeLists.txt 'add_(library|executable)\([A-Za-z0-9_-]+' . | sed 's|^\./||')

while IFS= read -r cmakeFile; do
    while read -r target linked; do
        [[ -n "${targetFolder[$target]:-}" ]] || continue
        locate "${targetFolder[$target]}/"
        targetLibrary=$library
        targetRank=$rank
        for dependency in $linked; do
            [[ -n "${targetFolder[$dependency]:-}" ]] || continue
            locate "${targetFolder[$dependency]}/"
            if ((rank > targetRank)); then
                refuse "source/$cmakeFile: $target of $targetLibrary links $dependency of $library, which lies above it in the library order"
            fi
        done
    done < <(tr '\n' ' ' <"$cmakeFile" | grep -oE 'target_link_libraries\([^)]*\)' | sed -E 's/^target_link_libraries\(//; s/\)$//')
done < <(find . -name CMakeLists.txt | sed 's|^\./||')

if ((violations > 0)); then
    echo "check-includes: $violations include(s) or link(s) break the library order or reach past a library's Interface/" >&2
    exit 1
fi
echo "check-includes: every include and link follows the library order, and libraries reach each other through their Interface/ headers"
