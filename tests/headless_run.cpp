// Linked into every test program and the benchmarks: they run with nobody at the screen, even
// when started by hand on a desktop or under xvfb-run outside ctest. Message boxes and error
// reports of the runtime, in-process and in the games they start, go to standard error instead of
// waiting for a click.

#include <cstdlib>

namespace {

struct HeadlessRun {
    HeadlessRun() { ::setenv("ZEFT_MESSAGE_BOXES", "stderr", 1); }
};
const HeadlessRun headlessRun;

} // namespace
