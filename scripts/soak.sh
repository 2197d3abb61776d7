#!/usr/bin/env bash
# Plays the demo game headless for a long time under the sanitizers of the test build, driven by an
# input script that loops through walking, talking and the title, and reports leaks, the resident
# memory over time and the spread of the frame times.
#
#   scripts/soak.sh [-s SECONDS] [-b BUILD] [-o OUT]
#
#   -s  how long the game plays (default 3600)
#   -b  a build with AddressSanitizer (default build-test)
#   -o  where the game, the samples and the logs go (default soak, git-ignored)
#
# The resident memory is sampled every 10 s. Start-up counts as finished once the game has
# presented its first 600 frames (by then the first round of input has gone from the title into the
# map); from one minute after that the memory must stay within 10 % of what it was at that minute,
# however long start-up took on a loaded machine. Exits non-zero on a leak, a sanitizer report, a
# game that did not end cleanly, a start-up that never finished, or memory that grew. Run it niced
# on a shared machine: nice -n 19 scripts/soak.sh
set -euo pipefail

seconds=3600
build=build-test
out=soak
while getopts "s:b:o:" option; do
    case $option in
    s) seconds=$OPTARG ;;
    b) build=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
    esac
done

build=$(cd "$build" && pwd)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
game="$out/game"
"$build/tools/demo/zeft-demo" "$game" >"$out/demo.log" 2>&1
# A copy of the runtime, so that rebuilding while the soak runs does not touch the one it plays.
cp "$build/src/zeft-game" "$out/zeft-game"

# One round of ten seconds at 60 frames a second: through the title, walking a square, talking to
# whatever stands ahead and paging through messages and choices. Written for the whole soak and a
# margin, since the game may run slower than 60 frames a second but never faster.
script="$out/input.txt"
awk -v frames=$((seconds * 60 + 6000)) 'BEGIN {
    n = split("enter:1:8 right:20:60 enter:90:8 down:110:60 space:180:8 left:200:60 " \
              "enter:270:8 up:290:60 space:360:8 z:380:8 x:400:8 enter:420:8 down:440:30 " \
              "enter:480:8 space:500:8 right:520:40 enter:570:8", steps, " ")
    for (round = 0; round * 600 < frames; ++round) {
        for (i = 1; i <= n; ++i) {
            split(steps[i], step, ":")
            start = round * 600 + step[2]
            printf "%d %s down\n%d %s up\n", start, step[1], start + step[3], step[1]
        }
    }
}' >"$script"

rss="$out/rss.txt"
: >"$rss"
# The game writes its screen at this presented frame to "$started", which marks the end of
# start-up. A last frame far beyond the soak makes it read back only that one frame.
startup_frames=600
started="$out/started.pam"
(
    cd "$game"
    exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        LP_NUM_THREADS=0 LANG=C \
        ASAN_OPTIONS="detect_leaks=1:log_path=$out/asan" \
        UBSAN_OPTIONS="print_stacktrace=1:log_path=$out/ubsan" \
        ZEFT_INPUT_SCRIPT="$script" ZEFT_FRAME_TIMES="$out/frame-times.txt" \
        ZEFT_SCREEN_DUMP="$started" ZEFT_SCREEN_DUMP_FRAMES=$startup_frames \
        ZEFT_QUIT_AFTER_FRAMES=1000000000 \
        "$out/zeft-game"
) >"$out/game.log" 2>&1 &
pid=$!
# The game ends on every path out of this script.
trap 'kill -KILL $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
trap 'exit 1' INT TERM HUP

began=$(date +%s)
ready=""
while kill -0 $pid 2>/dev/null; do
    now=$(($(date +%s) - began))
    if [ $now -ge "$seconds" ]; then
        break
    fi
    if [ -z "$ready" ] && [ -e "$started.$startup_frames" ]; then
        ready=$now
    fi
    kb=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status 2>/dev/null || true)
    [ -n "$kb" ] && echo "$now $kb" >>"$rss"
    sleep 10
done
ended_early=0
kill -0 $pid 2>/dev/null || ended_early=1
# A termination signal is the game's close request: it shuts down as its window's close button
# would, and LeakSanitizer checks at the exit.
kill -TERM $pid 2>/dev/null || true
for _ in $(seq 1 120); do
    kill -0 $pid 2>/dev/null || break
    sleep 1
done
status=0
wait $pid || status=$?
trap - EXIT

failed=0
echo "played $(($(date +%s) - began)) s; exit status $status"
if [ $ended_early -eq 1 ]; then
    echo "the game ended by itself before the soak's time; see $out/game.log"
    failed=1
fi
[ $status -eq 0 ] || failed=1

reports=$(cat "$out"/asan.* "$out"/ubsan.* 2>/dev/null || true)
if grep -q "LeakSanitizer" <<<"$reports"; then
    echo "leaks:"
    grep -E "^(Direct|Indirect) leak|^SUMMARY" <<<"$reports" | sort | uniq -c
    failed=1
elif [ -n "$reports" ]; then
    echo "sanitizer reports:"
    grep -E "ERROR|runtime error|SUMMARY" <<<"$reports" | head -20
    failed=1
else
    echo "leaks: none"
fi

# Resident memory: every minute's sample, and the spread from one minute after start-up.
echo "resident memory (s: MB):"
awk '$1 % 60 < 10 {printf "  %5d: %7.1f\n", $1, $2 / 1024}' "$rss"
if [ -z "$ready" ]; then
    echo "rss: start-up did not finish ($startup_frames frames were not presented while sampling)"
    failed=1
elif ! awk -v ready="$ready" 'BEGIN { base = 0 }
    $1 >= ready + 60 && base == 0 { base = $2; low = $2; high = $2; at = $1 }
    $1 >= ready + 60 { if ($2 < low) low = $2; if ($2 > high) high = $2 }
    END {
        printf "start-up finished after %d s\n", ready
        if (base == 0) { print "rss: less than a minute sampled after start-up"; exit 1 }
        up = (high - base) * 100 / base; down = (base - low) * 100 / base
        printf "rss at %d s, a minute after start-up: %.1f MB, then %.1f..%.1f MB (+%.1f %% / -%.1f %%)\n",
            at, base / 1024, low / 1024, high / 1024, up, down
        exit (up > 10 || down > 10) ? 1 : 0
    }' "$rss"; then
    failed=1
fi

# Frame times: the intervals between presented frames, "FRAME MICROSECONDS" a line, counted by
# whole milliseconds (1000 stands for a second or more); all of them, and those after start-up.
frame_spread() { # LABEL FIRST_FRAME
    awk -v first="$2" '$1 > first { ms = int($2 / 1000); if (ms > 1000) ms = 1000; count[ms]++ }
         END { for (ms in count) print ms, count[ms] }' "$out/frame-times.txt" | sort -n |
        awk -v label="$1" '{ ms[NR] = $1; count[NR] = $2; total += $2; sum += $1 * $2
                             squares += $1 * $1 * $2 }
        END {
            if (total == 0) { printf "%s: no frames\n", label; exit }
            mean = sum / total; deviation = sqrt(squares / total - mean * mean)
            split("0.5 0.9 0.99 0.999", quantiles, " ")
            line = ""
            for (q = 1; q <= 4; ++q) {
                seen = 0
                for (i = 1; i <= NR; ++i) { seen += count[i]; if (seen >= quantiles[q] * total) break }
                line = line sprintf(" p%s %d", quantiles[q] * 100, ms[i])
            }
            longest = ms[NR] (ms[NR] >= 1000 ? "+" : "")
            printf "%s %d: interval ms min %d mean %.2f sd %.2f%s max %s\n", label, total, ms[1],
                mean, deviation, line, longest
        }'
}
if [ -s "$out/frame-times.txt" ]; then
    frame_spread "frame intervals" 0
    frame_spread "frame intervals after start-up" "$startup_frames"
else
    echo "frame times: none written"
    failed=1
fi
exit $failed
