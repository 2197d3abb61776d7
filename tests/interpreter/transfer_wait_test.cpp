// An event that starts a transfer with the waiting option stands still until the transfer ends.

#include "app/http_test_server.h"
#include "commands/commands.h"
#include "data/download.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"
#include "platform/os/timers.h"

namespace {

constexpr int32_t kFileAndNetwork = 260;
constexpr int32_t kVariableOperation = 121;
constexpr int32_t kNoFileAndWait = 1 | 2;

class TransferWaitTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        RegisterFileAndNetworkCommand();
    }
    // The download state is shared through gameData(), so aborting here stops a transfer that a
    // failed test left running.
    void TearDown() override { AbortDownload(); }
};

TEST_F(TransferWaitTest, TheEventGoesOnOnlyAfterTheTransferHasEnded) {
    // The server keeps the transfer from ending until Release is called, so it is still running
    // during the first five frames.
    TestHttpServer server({.body = std::string(100, 'w'), .holdAfter = 10});
    std::vector<EventCommand> list = CommandList(
        {Command(kFileAndNetwork, {kNoFileAndWait, 0, 0}, 0, {server.Url("/w.txt"), "w.txt"}),
         Command(kVariableOperation, {V1, 1, 0, 0})});
    EventInterpreter context = ContextRunning(list);
    for (int frame = 0; frame < 5; ++frame) {
        RunEventInterpreter(context);
        PollDownload();
    }
    EXPECT_EQ(Var(V1), 0) << "held while the transfer runs";
    server.Release();
    // Polling is limited to 10 seconds of wall time, so a stuck transfer fails the ASSERT instead
    // of hanging the test.
    const int64_t end = platform::GetMillisecondCount() + 10000;
    while (gameData().download.running && platform::GetMillisecondCount() < end) {
        PollDownload();
        platform::WaitMilliseconds(5);
    }
    ASSERT_FALSE(gameData().download.running);
    // One more frame lets the waiting command see the finished transfer and the next command set
    // V1 to 1.
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V1), 1);
}

} // namespace
