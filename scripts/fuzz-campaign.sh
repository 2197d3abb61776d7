#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build at length, a few at a time, from its seeds, and prints per
# target the executions, the coverage reached and the findings.
#
#   scripts/fuzz-campaign.sh [-j JOBS] [-r RUNS] [-t SECONDS] [-b BUILD] [-o OUT] [TARGET...]
#
#   -j  targets fuzzed at once (default 2)
#   -r  executions per target (default 10,000,000)
#   -t  seconds per target at most (default 3600); a target stops at whichever comes first
#   -b  the build folder configured with -DZEFT_FUZZ=ON (default build-test)
#   -o  where logs and findings go (default fuzz-campaign, git-ignored)
#   -p  only print the table of the campaign whose logs are in OUT
#   -k  keep going past findings (libFuzzer's fork mode), so that one known finding does not end
#       a target's run; every finding is still kept
#
# Each target starts from the seeds its ctest fixture writes and from the corpus it grew in earlier
# campaigns (fuzz/corpus/TARGET, git-ignored). Afterwards that corpus is merged down to the inputs
# that add coverage. Findings (crash-, leak-, timeout-, oom- files) land in OUT/findings/TARGET/.
# Run it niced on a shared machine: nice -n 19 scripts/fuzz-campaign.sh -j 2
set -euo pipefail

jobs=2
runs=10000000
seconds=3600
build=build-test
out=fuzz-campaign
keep_going=""
print_only=0
while getopts "j:r:t:b:o:kp" option; do
    case $option in
    j) jobs=$OPTARG ;;
    r) runs=$OPTARG ;;
    t) seconds=$OPTARG ;;
    b) build=$OPTARG ;;
    o) out=$OPTARG ;;
    k) keep_going="-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1" ;;
    p) print_only=1 ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x \
        -printf '%f\n' | sort)
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz (configure with -DZEFT_FUZZ=ON and build them)" >&2
    exit 1
fi

# The seed corpora, written by the seed fixtures of the ctest suite.
if [ $print_only -eq 0 ]; then
    (cd "$build" && ctest -R '_seeds$' >"$out/seeds.log" 2>&1) || {
        echo "writing the seed corpora failed; see $out/seeds.log" >&2
        exit 1
    }
fi

fuzz_one() {
    local target=$1
    local grown="$source_dir/fuzz/corpus/$target"
    local seeds="$build/fuzz/corpus/$target"
    local findings="$out/findings/$target"
    local log="$out/$target.log"
    mkdir -p "$grown" "$seeds" "$findings"
    local begun
    begun=$(date +%s)
    # New inputs go into the first folder; the seeds are only read. Leaks are findings too.
    # shellcheck disable=SC2086
    "$build/fuzz/$target" $keep_going -runs="$runs" -max_total_time="$seconds" -timeout=25 \
        -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$findings/" "$grown" "$seeds" >"$log" 2>&1 || true
    echo $(($(date +%s) - begun)) >"$out/$target.seconds"
    # Keep only what adds coverage: merge the grown corpus into a fresh folder and swap it in.
    local merged="$grown.merged"
    rm -rf "$merged"
    mkdir -p "$merged"
    if "$build/fuzz/$target" -merge=1 -timeout=25 -rss_limit_mb=3072 "$merged" "$grown" \
        >"$out/$target.merge.log" 2>&1; then
        rm -rf "$grown"
        mv "$merged" "$grown"
    else
        rm -rf "$merged"
    fi
}
export -f fuzz_one
export source_dir build out runs seconds keep_going

started=$(date +%s)
if [ $print_only -eq 0 ]; then
    printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
fi

# One line per target: executions, seconds, coverage (edges and features), corpus, findings.
printf '%-22s %12s %8s %8s %8s %8s %s\n' target executions seconds edges features corpus findings
for target in "${targets[@]}"; do
    log="$out/$target.log"
    executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}' || true)
    last=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -1 || true)
    # Fork mode prints no final statistics: its last progress line counts the executions.
    if [ -z "${executions:-}" ]; then
        executions=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
    fi
    edges=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
    features=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpus=$(find "$source_dir/fuzz/corpus/$target" -type f 2>/dev/null | wc -l)
    found=$(find "$out/findings/$target" -type f 2>/dev/null | wc -l)
    duration=$(cat "$out/$target.seconds" 2>/dev/null || true)
    printf '%-22s %12s %8s %8s %8s %8s %s\n' "$target" "${executions:-?}" "${duration:-?}" \
        "${edges:-?}" "${features:-?}" "$corpus" "$found"
    if [ "$found" -gt 0 ]; then
        find "$out/findings/$target" -type f -printf '    %p\n'
    fi
done
echo "campaign took $(($(date +%s) - started)) s; logs in $out"
