// A save interrupted at any point leaves the old file or the new one, whole: a child process
// saves again and again and is killed at random moments.

#include "save_fixture.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Ends and reaps the child on every path out of the test.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_;
};

TEST_F(SaveTest, KilledWhileSavingLeavesAWholeSave) {
    ctx().variableStore.variableGroups[0].assign(2000, 0);
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pause(0, 15000);

    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each save holds one value in every variable, so a mix of two saves shows.
            for (int32_t value = 1;; ++value) {
                std::fill(ctx().variableStore.variableGroups[0].begin(),
                          ctx().variableStore.variableGroups[0].end(), round * 100000 + value);
                SaveGame(1, "Save/SaveData");
            }
        }
        Child child(pid);
        ::usleep(static_cast<useconds_t>(pause(random)));
        child.Kill();

        ClearSaveCache();
        ASSERT_TRUE(LoadIntoCache(1)) << "round " << round;
        const auto& values = Manager().records.at(CacheNameOf(1)).variables.variableGroups[0];
        ASSERT_EQ(values.size(), 2000u);
        EXPECT_TRUE(
            std::all_of(values.begin(), values.end(), [&](int32_t v) { return v == values[0]; }))
            << "round " << round;
    }
}

} // namespace
