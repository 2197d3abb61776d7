#!/usr/bin/env bash
# Runs the floor check on a tree that must fail, and fails unless it exits 1 and prints every
# expected line.
# Usage: expect_failure.sh CHECK_SCRIPT TREE EXPECTED_LINE...
set -uo pipefail

check=$1
tree=$2
shift 2

output=$(bash "$check" "$tree")
status=$?
printf '%s\n' "$output"
if [[ $status -ne 1 ]]; then
    echo "expected exit status 1, got $status"
    exit 1
fi
for expected in "$@"; do
    if ! grep -Fxq -- "$expected" <<<"$output"; then
        echo "missing: $expected"
        exit 1
    fi
done
