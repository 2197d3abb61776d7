// Linked into every test program. A test that ends the test program (the end of the game, a fatal
// report) would end its shard with the status it gave, often 0, and ctest would count the tests
// after it as passed without running them. Such an end is turned into a failure that names the
// test. Any child of the test program is left alone, a death test's or one a test forked: its end
// is not the test program's, and ending is what it is there for.

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The process that registered the handler. A forked child inherits the handler but runs as a
// process of its own; a death test's child in the threadsafe style is a program started anew.
pid_t guardedProcess = 0;

void FailAnEndInsideATest() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr || ::getpid() != guardedProcess || testing::internal::InDeathTestChild()) {
        return;
    }
    std::fprintf(stderr, "%s.%s ended the test program; the tests after it did not run\n",
                 test->test_suite_name(), test->name());
    std::fflush(stderr);
    ::_exit(1);
}

struct EndGuard {
    // The test registry is made first, so that it is still there when the check runs at exit.
    EndGuard() {
        testing::UnitTest::GetInstance();
        guardedProcess = ::getpid();
        std::atexit(&FailAnEndInsideATest);
    }
};
const EndGuard endGuard;

} // namespace
