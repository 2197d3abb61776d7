#!/usr/bin/env bash
# Checks the floors of the source tree: every #include "folder/..." must reach a folder on a floor
# below the including file's own (or its own folder), and the folders must not include each other
# in a cycle. Prints each offending include as file:line -> header and exits 1. Every cycle also
# shows as an upward or sideways include; its own line names the folders it binds together.
# The platform floor is a few libraries, one a folder (platform/os, platform/gl, ...): a file of one
# may include a header of another only if its library's CMakeLists.txt links that library
# (zeft_platform_NAME), and they must not include each other in a cycle either.
#
# A forward declaration (struct X; class X; union X; also inside a namespace) must not name a
# type that headers define only on higher floors: a lower floor that needs such a type asks through
# a callback instead. Types are matched by namespace and name; a type that no header of the tree
# defines (a library's) is left alone. A sibling's type may be held as an opaque handle.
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
    "map text sound"
    "picture"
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

# What both checks share: the floor of each listed folder (floorOf, from the floors variable), the
# folder that holds a path and the floor number of a folder.
floor_functions='
    BEGIN {
        count = split(floors, lines, "\n")
        for (i = 1; i <= count; ++i) {
            n = split(lines[i], names, " ")
            for (j = 1; j <= n; ++j) {
                floorOf[names[j]] = i
            }
        }
        top = count + 1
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
'

# One line per include of the tree: path:line:text.
includes() {
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' "$root" || [[ $? -eq 1 ]]
}

status=0
includes | awk -v root="$root/" -v floors="$floors" -v edges="$edges" "$floor_functions"'
    BEGIN { failed = 0 }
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

# Every namespace-scope type definition of the headers and forward declaration of all files, one a
# line: "definition" or "forward", the qualified name, the path below the root and the line number.
declarations() {
    find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) \
        -print0 | xargs -0 -r awk -v root="$root/" '
            # Blank out comments and string literals, so that their braces and words do not count.
            function clean(text) {
                gsub(/"([^"\\]|\\.)*"/, "\"\"", text)
                gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", text)
                if (inComment) {
                    if (match(text, /\*\//)) {
                        text = substr(text, RSTART + 2)
                        inComment = 0
                    } else {
                        return ""
                    }
                }
                sub(/\/\/.*/, "", text)
                if (match(text, /\/\*/)) {
                    text = substr(text, 1, RSTART - 1)
                    inComment = 1
                }
                return text
            }
            # The namespace that encloses the current line: the names of the open namespace braces,
            # or "-" inside a class or function body.
            function scope(    i, name) {
                name = ""
                for (i = 1; i <= depth; ++i) {
                    if (kinds[i] == "-") {
                        return "-"
                    }
                    if (kinds[i] != "") {
                        name = name kinds[i] "::"
                    }
                }
                return name
            }
            function report(kind, name, prefix) {
                print kind, prefix name, file, FNR
            }
            FNR == 1 {
                file = substr(FILENAME, length(root) + 1)
                header = file ~ /\.(h|hpp)$/
                depth = 0
                inComment = 0
            }
            {
                text = clean($0)
                if (text ~ /^[[:space:]]*#/) {
                    next
                }
                prefix = scope()
                # A namespace opened and closed on one line: namespace a { class B; class C; }
                if (prefix != "-" && match(text, /^[[:space:]]*namespace[[:space:]]+[A-Za-z_][A-Za-z_0-9:]*[[:space:]]*\{.*\}/)) {
                    inner = text
                    sub(/^[[:space:]]*namespace[[:space:]]+/, "", inner)
                    space = inner
                    sub(/[[:space:]]*\{.*/, "", space)
                    sub(/^[^{]*\{/, "", inner)
                    while (match(inner, /(struct|class|union)[[:space:]]+[A-Za-z_][A-Za-z_0-9]*[[:space:]]*;/)) {
                        word = substr(inner, RSTART, RLENGTH)
                        inner = substr(inner, RSTART + RLENGTH)
                        sub(/^(struct|class|union)[[:space:]]+/, "", word)
                        sub(/[[:space:]]*;$/, "", word)
                        report("forward", word, prefix space "::")
                    }
                    next
                }
                if (prefix != "-") {
                    line = text
                    sub(/^[[:space:]]*(template[[:space:]]*<[^>]*>[[:space:]]*)?/, "", line)
                    if (line ~ /^(struct|class|union)[[:space:]]+[A-Za-z_][A-Za-z_0-9]*[[:space:]]*;/) {
                        name = line
                        sub(/^(struct|class|union)[[:space:]]+/, "", name)
                        sub(/[[:space:]]*;.*/, "", name)
                        report("forward", name, prefix)
                    } else if (header && line ~ /^(struct|class|union)[[:space:]]+[A-Za-z_][A-Za-z_0-9]*([[:space:]]+final)?[[:space:]]*(:[^;{]*)?\{/) {
                        name = line
                        sub(/^(struct|class|union)[[:space:]]+/, "", name)
                        sub(/[^A-Za-z_0-9].*/, "", name)
                        report("definition", name, prefix)
                    }
                }
                # Brace by brace: a namespace or extern "C" line opens a named scope, any other
                # brace a body.
                opener = ""
                if (match(text, /^[[:space:]]*namespace([[:space:]]+[A-Za-z_][A-Za-z_0-9:]*)?[[:space:]]*\{/)) {
                    opener = substr(text, RSTART, RLENGTH)
                    sub(/^[[:space:]]*namespace[[:space:]]*/, "", opener)
                    sub(/[[:space:]]*\{$/, "", opener)
                    opened = 1
                } else if (text ~ /^[[:space:]]*extern[[:space:]]*""[[:space:]]*\{/) {
                    opened = 1
                } else {
                    opened = 0
                }
                rest = text
                while (match(rest, /[{}]/)) {
                    brace = substr(rest, RSTART, 1)
                    rest = substr(rest, RSTART + 1)
                    if (brace == "{") {
                        kinds[++depth] = opened ? opener : "-"
                        opened = 0
                    } else if (depth > 0) {
                        --depth
                    }
                }
            }
        '
}

# Each forward declaration whose type only higher floors define.
declarations | sort -k1,1 | awk -v floors="$floors" "$floor_functions"'
    BEGIN { failed = 0 }
    $1 == "definition" {
        definedIn[$2] = definedIn[$2] " " $3
        next
    }
    # A folder on no floor is left to the include check, which names it.
    $1 == "forward" && ($2 in definedIn) && folderOf($3) !~ /^\?/ {
        from = folderOf($3)
        reachable = 0
        highest = ""
        n = split(definedIn[$2], headers, " ")
        for (i = 1; i <= n; ++i) {
            to = folderOf(headers[i])
            if (to ~ /^\?/ || floorNumber(to) <= floorNumber(from)) {
                reachable = 1
            } else if (highest == "") {
                highest = headers[i]
                where = to
            }
        }
        if (!reachable) {
            print $3 ":" $4 ": forward declaration of " $2 " (defined in " highest "; " \
                (where == "" ? "(root)" : where) " is above " from ")"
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
