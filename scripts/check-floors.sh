#!/usr/bin/env bash
# Checks the floors of the source tree: every #include "folder/..." must reach a folder on a floor
# below the including file's own (or its own folder), and the folders must not include each other
# in a cycle. Prints each offending include as file:line -> header and exits 1. Every cycle also
# shows as an upward or sideways include; its own line names the folders it binds together.
# The platform floor is a few libraries, one a folder (platform/os, platform/gl, ...): a file of one
# may include a header of another only if its library's CMakeLists.txt links that library
# (zeft_platform_NAME), and they must not include each other in a cycle either.
#
# Usage: scripts/check-floors.sh [SOURCE_ROOT]    (default: the src/ beside this script)
set -euo pipefail

# The floors, bottom to top. Folders named on one line share a floor and must not include each
# other. A file stands on the floor of the longest listed folder that holds it; files directly in
# the source root stand on top of every floor.
FLOORS=(
    "platform"
    "catalog"
    "shell"
    "data/archive"
    "data"
    "variables"
    "interpreter"
    "game"
    "map text picture sound"
    "save"
    "commands"
    "app"
)

root=${1:-"$(dirname "$0")/../src"}
if [[ ! -d $root ]]; then
    echo "check-floors: no folder $root" >&2
    exit 2
fi
root=${root%/}

floors=$(printf '%s\n' "${FLOORS[@]}")
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# One line per include of the tree: path:line:text.
includes() {
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' "$root" || [[ $? -eq 1 ]]
}

status=0
includes | awk -v root="$root/" -v floors="$floors" -v edges="$edges" '
    BEGIN {
        count = split(floors, lines, "\n")
        for (i = 1; i <= count; ++i) {
            n = split(lines[i], names, " ")
            for (j = 1; j <= n; ++j) {
                floorOf[names[j]] = i
            }
        }
        top = count + 1
        failed = 0
    }
    # The listed folder holding the path, or "" for the root, or "?name" for a folder on no floor.
    function folderOf(path,    dir, probe, parts) {
        dir = path
        if (sub(/\/[^\/]*$/, "", dir) == 0) {
            return ""
        }
        for (probe = dir; probe != ""; ) {
            if (probe in floorOf) {
                return probe
            }
            if (sub(/\/[^\/]*$/, "", probe) == 0) {
                probe = ""
            }
        }
        split(dir, parts, "/")
        return "?" parts[1]
    }
    # The platform library holding the path ("os" for platform/os/files.h), or "".
    function platformLibrary(path,    parts) {
        if (split(path, parts, "/") < 3 || parts[1] != "platform") {
            return ""
        }
        return parts[2]
    }
    # Whether the CMakeLists.txt of the platform library names the other in a link command.
    function linksPlatformLibrary(library, other,    file, text, line, call, count, words, i) {
        if (!(library in linksRead)) {
            linksRead[library] = 1
            file = root "platform/" library "/CMakeLists.txt"
            text = ""
            while ((getline line < file) > 0) {
                text = text " " line
            }
            close(file)
            while (match(text, /target_link_libraries\([^)]*\)/)) {
                call = substr(text, RSTART, RLENGTH)
                text = substr(text, RSTART + RLENGTH)
                count = split(call, words, /[ \t()]+/)
                for (i = 1; i <= count; ++i) {
                    if (words[i] ~ /^zeft_platform_/) {
                        linked[library, substr(words[i], 15)] = 1
                    }
                }
            }
        }
        return (library, other) in linked
    }
    function floorNumber(folder) {
        return folder == "" ? top : floorOf[folder]
    }
    {
        file = substr($0, length(root) + 1)
        rest = file
        sub(/:.*/, "", file)
        sub(/^[^:]*:/, "", rest)
        line = rest
        sub(/:.*/, "", line)
        header = rest
        sub(/^[^"]*"/, "", header)
        sub(/".*/, "", header)

        from = folderOf(file)
        to = folderOf(header)
        if (from ~ /^\?/ || to ~ /^\?/) {
            stray = from ~ /^\?/ ? substr(from, 2) : substr(to, 2)
            if (!(stray in reported)) {
                reported[stray] = 1
                print "folder " stray "/ is on no floor: add it to FLOORS in check-floors.sh"
            }
            failed = 1
            next
        }
        fromLibrary = platformLibrary(file)
        toLibrary = platformLibrary(header)
        if (fromLibrary != "" && toLibrary != "" && fromLibrary != toLibrary) {
            print "platform/" fromLibrary, "platform/" toLibrary > edges
            if (!linksPlatformLibrary(fromLibrary, toLibrary)) {
                print file ":" line " -> " header " (platform/" fromLibrary \
                    " does not link zeft_platform_" toLibrary ")"
                failed = 1
            }
            next
        }
        if (from == to) {
            next
        }
        print (from == "" ? "(root)" : from), to > edges
        if (floorNumber(to) > floorNumber(from)) {
            print file ":" line " -> " header " (" to " is above " from ")"
            failed = 1
        } else if (floorNumber(to) == floorNumber(from)) {
            print file ":" line " -> " header " (" to " and " from " share a floor)"
            failed = 1
        }
    }
    END { exit failed }
' | sort || status=1

# tsort names the folders of each loop it has to break, one folder a line after a heading line.
if ! loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null); then
    awk 'function show() { if (first != "") print "cycle: " cycle " -> " first }
         /contains a loop/ { show(); first = ""; next }
         { sub(/^tsort: /, ""); cycle = first == "" ? $0 : cycle " -> " $0 }
         first == "" { first = $0 }
         END { show() }' <<<"$loops"
    status=1
fi
exit $status
