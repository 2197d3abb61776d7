// HTTP transfers against a server on 127.0.0.1: downloads into the game folder and into string
// variables, failed answers, refused schemes and paths, the abort, the file and network command
// and the transfer's system values.

#include "../data/temp_folder.h"
#include "app/context.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "commands/commands.h"
#include "data/archive/file_layer.h"
#include "data/download.h"
#include "file_size_limit.h"
#include "http_test_server.h"
#include "interpreter/command_table.h"
#include "normal_variables.h"
#include "platform/os/timers.h"
#include "variables/variable_store.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace {

namespace fs = std::filesystem;

// RunCommand puts this number first in the command's arguments and uses it to look up the route,
// so the numbers each test passes come after it. For example, {2, 0} becomes 260, 2, 0, padded
// with zeros.
constexpr int32_t kFileAndNetworkCode = 260;
// Id of the string variable the tests pass as a result target and read back with
// GetStringVariable. kText0 + 1 is the next one, used where a second distinct target is needed.
constexpr VariableId kText0 = 3000000;
// Base id of the transfer's system values. Value(n) reads kSystemValue + n. In these tests, 43 and
// 44 are the bytes received and the total, 48 is the result (1 done, 0 running, -1 failed or
// aborted), and 51 is the last HTTP status.
constexpr VariableId kSystemValue = 9000000;

// Each test gets a fresh context whose game folder is its own temporary folder, with file access
// confined to that folder. The HTTP server is started inside the test itself.
class DownloadTest : public ::testing::Test {
protected:
    // Order matters: the context reset comes first, so nothing from an earlier test survives. The
    // game folder is set before the confinement, which takes the same path with its trailing
    // slash. The variable store is built before its group and string slots are sized.
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ASSERT_TRUE(ConfineFilesToGameFolder(folder.WithSlash()));
        ctx().appState.GameState = 1;
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        // Ten zeroed numeric variables and three empty string variables give SetVariable and
        // SetStringVariable targets that exist before any transfer stores into them.
        ctx().variableStore.variableGroups[0].assign(10, 0);
        ctx().variableStore.stringVariables.assign(3, "");
    }
    // ResetContext runs before ResetFileLayer, so the worker has stopped before the confinement
    // SetUp set is cleared for the next test.
    void TearDown() override {
        // The worker is joined before the server and the folder go.
        ResetContext();
        ResetFileLayer();
    }

    // Reads system value n through the same store the transfer writes to. For example, Value(51)
    // is the status of the last HTTP answer.
    static int32_t Value(int32_t n) { return GetVariable(ctx().variableStore, kSystemValue + n); }

    // Polls once per few milliseconds, as frames would, until done holds; false after the time.
    static bool PollUntil(const std::function<bool()>& done, int64_t milliseconds = 10000) {
        // The deadline is taken once. Each round polls first and then tests done, so done sees the
        // state PollDownload just produced. The 5 ms sleep stands in for the gap between frames.
        const int64_t end = platform::GetMillisecondCount() + milliseconds;
        while (platform::GetMillisecondCount() < end) {
            PollDownload();
            if (done()) {
                return true;
            }
            platform::WaitMilliseconds(5);
        }
        return false;
    }
    // Waits up to the default ten seconds for the running flag to drop. A refused start passes at
    // once, because the flag never rose.
    static bool PollUntilIdle() {
        return PollUntil([] { return !ctx().download.running; });
    }

    // Runs the command as the dispatcher would, in a context of common event 7.
    static void RunCommand(std::vector<int32_t> numbers, std::vector<std::string> texts,
                           EventInterpreter* context = nullptr) {
        // The command lives on this stack frame, and CurrentCommand points at it only for the
        // handler call below.
        EventCommand command;
        command.arguments = std::move(numbers);
        command.arguments.insert(command.arguments.begin(), kFileAndNetworkCode);
        command.texts = std::move(texts);
        const CommandRoute& route = RouteOf(kFileAndNetworkCode);
        // Pads with zeros up to the route's minimum, so a short list such as {0, 0} still meets
        // the handler's argument count.
        command.arguments.resize(std::max(command.arguments.size(), route.minArguments), 0);
        // Used when no context is passed. It dies with this call, so tests that check TransferWait
        // pass their own interpreter.
        EventInterpreter own;
        EventInterpreter& running = context != nullptr ? *context : own;
        running.CommonEventId = 7;
        running.CurrentCommand = &command;
        // The handler finishes even when the transfer keeps running. Holding the event is shown by
        // the context's TransferWait, not by the result.
        EXPECT_EQ(route.handler(running, command), CommandResult::Finished);
    }

    // Lists every entry of the game folder whose name contains "_tmp", each followed by a space.
    // An empty string means no temporary file (such as big.bin_tmp) is left.
    std::string Leftovers() const {
        std::string names;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.find("_tmp") != std::string::npos) {
                names += name + " ";
            }
        }
        return names;
    }

    // A new folder per test instance. It outlives TearDown and is removed with the fixture.
    TempFolder folder;
};

TEST_F(DownloadTest, AGetFillsTheTargetFileThroughFoldersTheTargetNames) {
    // 10000 bytes of 'x' plus "end" make 10003 bytes, which is what both Value(43) and Value(44)
    // must show at the end.
    TestHttpServer server({.body = std::string(10000, 'x') + "end"});
    EventInterpreter context;
    // The context is passed in so TransferWait can be checked before and after the transfer ends.
    RunCommand({2, 0}, {server.Url("/files/data.bin?q=1"), "Down\\Sub\\got.bin"}, &context);
    EXPECT_NE(context.TransferWait, 0) << "the waiting option holds the event";
    EXPECT_TRUE(fs::is_directory(folder.Path() / "Down" / "Sub")) << "made before the request";
    ASSERT_TRUE(PollUntilIdle());

    EXPECT_EQ(ReadTextFile(folder.Path() / "Down/Sub/got.bin"), std::string(10000, 'x') + "end");
    char mark = 0;
    // getxattr asking for one byte returns -1 when the attribute is absent. The finished file must
    // have lost the mark the temporary file carries while bytes arrive.
    EXPECT_LT(::getxattr((folder.Path() / "Down/Sub/got.bin").c_str(),
                         platform::DownloadMarkAttribute, &mark, 1),
              0)
        << "the received file carries no transfer mark";
    EXPECT_EQ(Leftovers(), "");
    ASSERT_EQ(server.Requests().size(), 1u);
    const TestHttpRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/files/data.bin?q=1");
    // Each header is checked with its CRLF, so a longer value such as a versioned agent would not
    // match.
    EXPECT_NE(request.headers.find("User-Agent: ZEFT RPG EDITOR\r\n"), std::string::npos);
    EXPECT_NE(request.headers.find("Accept: */*\r\n"), std::string::npos);
    // After the end: the totals, done, the HTTP status; the event goes on.
    EXPECT_EQ(Value(43), 10003);
    EXPECT_EQ(Value(44), 10003);
    EXPECT_EQ(Value(47), 0);
    EXPECT_EQ(Value(48), 1);
    EXPECT_EQ(Value(51), 200);
    EXPECT_EQ(ctx().appState.ErrorText, "");
    EXPECT_FALSE(TransferStillAwaited(context.TransferWait)) << "the waiting event goes on";
}

TEST_F(DownloadTest, ATargetFolderReceivesTheUrlsFileNameAndIndexHtmForASlash) {
    // A target ending in a slash names a folder. The file name then comes from the URL's path.
    struct Case {
        std::string path;
        const char* expected;
    };
    // "?x=/y" shows the name is cut before the query. "/a/b/" has no name, so index.htm is used.
    // The UTF-8 name is kept byte for byte.
    for (const Case& item :
         {Case{"/a/b/page.txt?x=/y", "Got/page.txt"}, Case{"/a/b/", "Got/index.htm"},
          Case{"/\xE6\x97\xA5.txt", "Got/\xE6\x97\xA5.txt"}}) {
        SCOPED_TRACE(item.path);
        TestHttpServer server({.body = "body"});
        // StartDownload returns true here and also in the refused cases further down. Refusal
        // shows only in download.running, the error text and the system values.
        ASSERT_TRUE(
            StartDownload(server.Url(item.path), "Got/", false, 0, nullptr, false, "", false));
        ASSERT_TRUE(PollUntilIdle());
        EXPECT_EQ(ReadTextFile(folder.Path() / item.expected), "body");
        EXPECT_EQ(Leftovers(), "");
    }
}

TEST_F(DownloadTest, TheReceivedTextIsCompiledForTheEventAndEndsAtAZeroByte) {
    // \v[1] in the received text is expanded to this value when the text is compiled for the
    // event.
    SetVariable(ctx().variableStore, V1, 42);
    // The explicit length 12 keeps the zero byte and "tail" in the body: "v=\\v[1]" is 7 bytes,
    // then 1 zero byte, then 4 bytes. The stored text must stop at the zero byte and read "v=42".
    TestHttpServer server({.body = std::string("v=\\v[1]\0tail", 12)});
    // No file; the response taken as UTF-8 (bit 8), the game's texts being UTF-8.
    RunCommand({1, static_cast<int32_t>(kText0 + 1), 0x100}, {server.Url("/t.txt"), "unused.txt"});
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0 + 1), "v=42");
    // With a string variable as target, no file is written under the given name.
    EXPECT_FALSE(fs::exists(folder.Path() / "unused.txt"));
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(DownloadTest, ANotFoundAnswerFailsSilentlyWithItsStatus) {
    // A 404 is a failed transfer: the result is -1 and the status is 404. It makes no report and
    // stores no text.
    TestHttpServer server({.status = 404, .body = "missing"});
    ASSERT_TRUE(StartDownload(server.Url("/no.txt"), "Got\\Inner\\no.txt", false, kText0, nullptr,
                              false, "", false));
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(Value(48), -1);
    EXPECT_EQ(Value(51), 404);
    EXPECT_EQ(ctx().appState.ErrorText, "") << "no report";
    // Got and Got/Inner were created before the request. The failure removes them again, so
    // nothing at all is left.
    EXPECT_FALSE(fs::exists(folder.Path() / "Got")) << "the folders made for it went again";
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "");
    EXPECT_EQ(Leftovers(), "");
}

// Such an address fails before a session is opened, so the last HTTP status stays as it was.
TEST_F(DownloadTest, SchemesOtherThanHttpAndUnsplittableUrlsAreRefusedWithoutARequest) {
    {
        // Sets the last status to 404 first. The refused URLs below must leave 404 in place, which
        // shows they never reached a session that would change it.
        TestHttpServer earlier({.status = 404, .body = "missing"});
        ASSERT_TRUE(
            StartDownload(earlier.Url("/no.txt"), "no.txt", false, 0, nullptr, false, "", false));
        ASSERT_TRUE(PollUntilIdle());
        ASSERT_EQ(Value(51), 404);
    }
    TestHttpServer server({.body = "x"});
    const std::string port = std::to_string(server.Port());
    // Two unsupported schemes, a file URL, and an address with an unclosed bracket that cannot be
    // split into host and port.
    for (const std::string& url :
         {"ftp://localhost:" + port + "/f.txt", std::string("file:///etc/hostname"),
          "gopher://127.0.0.1:" + port + "/f.txt", "http://[::1:" + port + "/f.txt"}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(StartDownload(url, "f.txt", false, 0, nullptr, false, "", false));
        ASSERT_TRUE(PollUntilIdle());
        EXPECT_EQ(Value(48), -1);
        EXPECT_EQ(Value(51), 404);
        EXPECT_FALSE(fs::exists(folder.Path() / "f.txt"));
    }
    // Checked once after all four URLs: not one of them reached the listening port.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(ctx().appState.ErrorText, "");
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(DownloadTest, TargetsOutsideTheGameFolderAreReportedAndStartNothing) {
    TestHttpServer server({.body = "x"});
    // Parent steps, a drive, leading separators, "./", "a%2e.txt" and a bare ".." are each refused
    // by the command's check. StartDownload alone accepts "./s2/x.txt" and "a%b/x.txt" further
    // down.
    for (const char* target : {"../escaped.txt", "C:\\escaped.txt", "/escaped.txt", "//escaped.txt",
                               "a/../../escaped.txt", "./escaped.txt", "a%2e.txt", ".."}) {
        SCOPED_TRACE(target);
        ctx().appState.ErrorText.clear();
        EventInterpreter context;
        RunCommand({2, 0}, {server.Url("/x.txt"), target}, &context);
        EXPECT_NE(ctx().appState.ErrorText.find("outside the game folder"), std::string::npos);
        // The target as written must appear in the report, not a normalised form of it.
        EXPECT_NE(ctx().appState.ErrorText.find(target), std::string::npos) << "as detail";
        // A refused command leaves the event free to go on: nothing holds it.
        EXPECT_EQ(context.TransferWait, 0);
        EXPECT_FALSE(ctx().download.running);
    }
    EXPECT_TRUE(server.Requests().empty());
    // Nothing was created next to the game folder, where "../escaped.txt" would have landed.
    EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "escaped.txt"));
}

TEST_F(DownloadTest, TheTransferRefusesParentFoldersItselfAndReportsThemInTestPlay) {
    TestHttpServer server({.body = "x"});
    // Outside test play the refusal is silent.
    ASSERT_TRUE(StartDownload(server.Url("/x.txt"), "a/../x", false, 0, nullptr, false, "", false));
    EXPECT_EQ(ctx().appState.ErrorText, "");
    EXPECT_FALSE(ctx().download.running);
    ctx().shell.TestPlayMode = true;
    // The same path written with backslashes is refused too. In test play the refusal is reported.
    ASSERT_TRUE(
        StartDownload(server.Url("/x.txt"), "a\\..\\x", false, 0, nullptr, false, "", false));
    EXPECT_NE(ctx().appState.ErrorText.find("outside the game folder"), std::string::npos);
    EXPECT_FALSE(ctx().download.running);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadTest, EveryTargetWithoutDriveParentOrLeadingSeparatorGetsItsFolders) {
    struct Case {
        const char* target;
        // Accepted cases name where the file must land after "./", "\\" and "/./" are resolved.
        const char* file; // null: refused before any request
    };
    const Case cases[] = {
        {"s1/x.txt", "s1/x.txt"},     {"./s2/x.txt", "s2/x.txt"},
        {".\\s3\\x.txt", "s3/x.txt"}, {"s4/./in\\x.txt", "s4/in/x.txt"},
        {"a%b/x.txt", "a%b/x.txt"},   {"/abs/x.txt", nullptr},
        {"\\abs\\x.txt", nullptr},    {"//server/x.txt", nullptr},
        {"c:/x.txt", nullptr},        {"../x.txt", nullptr},
        {"sub/../x.txt", nullptr},
    };
    // The refusal text is two catalog messages, each ending in a newline. A refused target's error
    // text must start with exactly these lines.
    const std::string refusal =
        std::string(GetCatalogText(
            u"[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。")) +
        "\n" +
        GetCatalogText(
            u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)") +
        "\n";
    TestHttpServer server({.body = "body"});
    ctx().shell.TestPlayMode = true;
    // Counts the accepted cases: each adds exactly one request to the server, and each refused
    // case adds none.
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ctx().appState.ErrorText.clear();
        ASSERT_TRUE(
            StartDownload(server.Url("/x.txt"), c.target, false, 0, nullptr, false, "", false));
        ASSERT_TRUE(PollUntilIdle());
        if (c.file != nullptr) {
            EXPECT_EQ(ctx().appState.ErrorText, "");
            EXPECT_EQ(Value(48), 1);
            EXPECT_EQ(ReadTextFile(folder.Path() / c.file), "body");
            EXPECT_EQ(server.Requests().size(), ++requests);
        } else {
            // Only the prefix is compared, so anything the report adds after the two lines does
            // not matter.
            EXPECT_EQ(ctx().appState.ErrorText.substr(0, refusal.size()), refusal);
            EXPECT_EQ(Value(48), -1);
            EXPECT_EQ(server.Requests().size(), requests) << "no request";
        }
    }
    // Outside test play the refusal says nothing.
    ctx().shell.TestPlayMode = false;
    ctx().appState.ErrorText.clear();
    // Outside test play, leading separators are refused without a report and nothing starts.
    for (const char* target : {"/abs/x.txt", "\\abs\\x.txt"}) {
        ASSERT_TRUE(
            StartDownload(server.Url("/x.txt"), target, false, 0, nullptr, false, "", false));
        EXPECT_FALSE(ctx().download.running) << target;
    }
    EXPECT_EQ(ctx().appState.ErrorText, "");
    EXPECT_EQ(server.Requests().size(), requests);

    // The accepted targets made only their own folders; the refused ones made nothing.
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        if (entry.is_directory()) {
            made.push_back(entry.path().filename().string());
        }
    }
    std::sort(made.begin(), made.end());
    // Only the first folder of each accepted target appears; "in" lies inside s4. The refused
    // targets created no folder at all.
    EXPECT_EQ(made, (std::vector<std::string>{"a%b", "s1", "s2", "s3", "s4"}));
}

TEST_F(DownloadTest, AUrlWithoutAFileNameIsReported) {
    // A bare path has no scheme or host. It is reported at once, and nothing runs.
    ASSERT_TRUE(StartDownload("/nothing", "x.txt", false, 0, nullptr, false, "", false));
    EXPECT_NE(ctx().appState.ErrorText.find("No file name in the URL"), std::string::npos);
    EXPECT_NE(ctx().appState.ErrorText.find("URL : /nothing"), std::string::npos);
    EXPECT_FALSE(ctx().download.running);
}

TEST_F(DownloadTest, ProgressShowsWhileRunningAndAnAbortJoinsTheWorker) {
    // The server sends the first 20000 of 50000 bytes and then holds, so the values can be read
    // mid-transfer.
    TestHttpServer server({.body = std::string(50000, 'p'), .holdAfter = 20000});
    EventInterpreter context;
    RunCommand({2, static_cast<int32_t>(kText0)}, {server.Url("/big.bin"), "big.bin"}, &context);
    ASSERT_TRUE(PollUntil([] { return Value(43) >= 20000; }));
    // Exactly 20000 received against a declared 50000, with the result 0 for running.
    EXPECT_EQ(Value(43), 20000);
    EXPECT_EQ(Value(44), 50000);
    EXPECT_EQ(Value(48), 0);
    EXPECT_GE(Value(45), 1);
    EXPECT_GE(Value(47), 1);
    EXPECT_NE(Leftovers(), "") << "the bytes so far wait in the temporary file";
    char mark = 0;
    // A result of 1 means the one-byte mark attribute is present on the temporary file while the
    // transfer runs.
    EXPECT_EQ(::getxattr((folder.Path() / "big.bin_tmp").c_str(), platform::DownloadMarkAttribute,
                         &mark, 1),
              1)
        << "marked as a transfer's, for the start after a kill";
    EXPECT_TRUE(TransferStillAwaited(context.TransferWait));

    // A second transfer while this one runs: refused and reported with the URL as written.
    ctx().appState.ErrorText.clear();
    // The second URL is reported unexpanded, with its \v[0] intact.
    RunCommand({0, 0}, {"http://localhost:1/\\v[0].txt", "other.txt"});
    EXPECT_NE(ctx().appState.ErrorText.find("previous internet connection"), std::string::npos);
    EXPECT_NE(ctx().appState.ErrorText.find("http://localhost:1/\\v[0].txt"), std::string::npos);

    // The worker sits in the library's wait for more data, which it leaves only now and then:
    // the abort does not wait for it beyond its time.
    const int64_t before = platform::GetMillisecondCount();
    // Writing -1 into system value 48 aborts the running transfer from inside the variable store's
    // setter. The elapsed time is bounded by the two abort waits plus 50 ms.
    SetVariable(ctx().variableStore, kSystemValue + 48, -1);
    EXPECT_LT(platform::GetMillisecondCount() - before,
              DownloadAbortFirstWaitMilliseconds + DownloadAbortWaitMilliseconds + 50);
    EXPECT_FALSE(ctx().download.running);
    EXPECT_EQ(Value(48), -1);
    EXPECT_FALSE(TransferStillAwaited(context.TransferWait));
    EXPECT_EQ(Leftovers(), "");
    EXPECT_FALSE(fs::exists(folder.Path() / "big.bin"));
    // The next poll after the abort sets both byte counts to -1.
    PollDownload();
    EXPECT_EQ(Value(43), -1);
    EXPECT_EQ(Value(44), -1);
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "");

    // Whatever the worker still does once the server sends the rest reaches neither the game
    // folder nor the game.
    server.Release();
    platform::WaitMilliseconds(1500);
    PollDownload();
    EXPECT_EQ(Leftovers(), "");
    EXPECT_FALSE(fs::exists(folder.Path() / "big.bin"));
    EXPECT_EQ(Value(43), -1);
    EXPECT_EQ(Value(48), -1);
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "");
}

TEST_F(DownloadTest, AnEndlessAnswerStopsAtTheBoundAndIsReportedAsInterrupted) {
    // No length header and a body that never ends, so only the transfer's own bound can stop it.
    TestHttpServer server({.body = std::string(65536, 'e'), .endless = true});
    ASSERT_TRUE(StartDownload(server.Url("/endless.bin"), "endless.bin", false, kText0, nullptr,
                              false, "", false));
    uint64_t largestFile = 0;
    const bool ended = PollUntil(
        [&] {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder.Path())) {
                // Tracks the largest entry seen in the game folder while polling, including the
                // temporary file, to check the bound was kept on disk.
                largestFile = std::max<uint64_t>(largestFile, entry.file_size(ignored));
            }
            return !ctx().download.running;
        },
        60000);
    ASSERT_TRUE(ended) << "still receiving after " << server.SentBodyBytes() << " bytes";
    // Without a length the bound is the unknown total and ten bytes more.
    EXPECT_LE(largestFile, 100000010u);
    EXPECT_LT(server.SentBodyBytes(), 100000010u + 64u * 1024 * 1024)
        << "the transfer stopped reading at its bound";
    EXPECT_EQ(Value(48), -1);
    const std::string interrupted = FormatText(
        GetCatalogText(u"ファイル %s のダウンロードが途中中断されてしまいました"), "endless.bin");
    EXPECT_NE(ctx().appState.ErrorText.find(interrupted), std::string::npos)
        << ctx().appState.ErrorText;
    EXPECT_EQ(Leftovers(), "");
    EXPECT_FALSE(fs::exists(folder.Path() / "endless.bin"));
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "");
}

TEST_F(DownloadTest, AServerThatStallsEndsTheTransferAsAFailedOne) {
    struct Case {
        const char* name;
        TestHttpAnswer answer;
        int32_t httpStatus;
        bool reported;
    };
    // Stalled in the body: an interrupted read, reported; never answering: a silent failure.
    const Case cases[] = {
        {"body", {.body = std::string(50000, 's'), .holdAfter = 20000}, 200, true},
        {"answer", {.body = "never", .silent = true}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server(c.answer);
        ctx().appState.ErrorText.clear();
        // Shortens the stall limit to one second so each case ends well within the 20 s guard.
        ctx().download.stallSeconds = 1;
        EventInterpreter context;
        RunCommand({2, 0}, {server.Url("/stall.bin"), "stall.bin"}, &context);
        // The library measures its speed over the last few seconds, so a stall after a burst
        // is seen some seconds late; the guard lies far beyond that, short of a hang.
        ASSERT_TRUE(PollUntil([] { return !ctx().download.running; }, 20000));
        EXPECT_EQ(Value(48), -1);
        EXPECT_EQ(Value(51), c.httpStatus);
        const std::string interrupted = FormatText(
            GetCatalogText(u"ファイル %s のダウンロードが途中中断されてしまいました"), "stall.bin");
        EXPECT_EQ(ctx().appState.ErrorText.find(interrupted) != std::string::npos, c.reported)
            << ctx().appState.ErrorText;
        EXPECT_FALSE(TransferStillAwaited(context.TransferWait)) << "the waiting event goes on";
        EXPECT_EQ(Leftovers(), "");
        EXPECT_FALSE(fs::exists(folder.Path() / "stall.bin"));
    }
}

TEST_F(DownloadTest, ADeclaredLengthBeyondThe32BitTotalIsRefusedBeforeAnyByte) {
    // 2147483648 is one more than the largest int32 value, so the declared length cannot be held
    // in the total.
    TestHttpServer server({.body = std::string(65536, 'L'),
                           .extraHeaders = "Content-Length: 2147483648\r\n",
                           .endless = true});
    ASSERT_TRUE(
        StartDownload(server.Url("/huge.bin"), "huge.bin", false, 0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntilIdle()) << "still receiving after " << server.SentBodyBytes() << " bytes";
    EXPECT_EQ(Value(48), -1);
    EXPECT_EQ(Value(51), 200);
    // The refusal keeps the 200 status and writes no error text.
    EXPECT_EQ(ctx().appState.ErrorText, "") << "refused as an answer that cannot be stored";
    EXPECT_LT(server.SentBodyBytes(), 64u * 1024 * 1024);
    EXPECT_EQ(Leftovers(), "");
    EXPECT_FALSE(fs::exists(folder.Path() / "huge.bin"));

    // The largest length the total holds is taken.
    TestHttpServer largest({.body = std::string(65536, 'L'),
                            .extraHeaders = "Content-Length: 2147483647\r\n",
                            .endless = true});
    ASSERT_TRUE(
        StartDownload(largest.Url("/huge.bin"), "huge.bin", true, 0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntil([] { return Value(43) > 0; }));
    // 2147483647, the int32 maximum, is accepted as the total. AbortDownload then ends the endless
    // body instead of waiting for it.
    EXPECT_EQ(Value(44), 2147483647);
    AbortDownload();
}

TEST_F(DownloadTest, AFailedWriteStopsTheTransferReportsItAndDeletesTheTemporaryFile) {
    TestHttpServer server({.body = std::string(65536, 'f'), .endless = true});
    {
        // The block keeps the limit in force only while the transfer runs and the test waits for
        // it to stop.
        const FileSizeLimit full(1024 * 1024);
        ASSERT_TRUE(StartDownload(server.Url("/full.bin"), "full.bin", false, 0, nullptr, false, "",
                                  false));
        ASSERT_TRUE(PollUntilIdle())
            << "still receiving after " << server.SentBodyBytes() << " bytes";
    }
    EXPECT_LT(server.SentBodyBytes(), 64u * 1024 * 1024) << "stopped at the first failed write";
    EXPECT_EQ(Value(48), -1);
    EXPECT_NE(ctx().appState.ErrorText.find("ファイルがダウンロードできませんでした"),
              std::string::npos)
        << ctx().appState.ErrorText;
    EXPECT_EQ(Leftovers(), "");
    EXPECT_FALSE(fs::exists(folder.Path() / "full.bin"));
}

TEST_F(DownloadTest, ALengthlessAnswerReadsAsAnUnknownTotal) {
    // No length header, and the server holds after 100 bytes, so the total can be read while the
    // transfer is still open.
    TestHttpServer server({.body = std::string(9000, 'n'), .withLength = false, .holdAfter = 100});
    ASSERT_TRUE(StartDownload(server.Url("/n.bin"), "n.bin", false, 0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntil([] { return Value(43) >= 100; }));
    // With no length, the total reads -1. It stays -1 while bytes arrive.
    EXPECT_EQ(Value(44), -1);
    server.Release();
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(Value(48), 1);
    EXPECT_EQ(fs::file_size(folder.Path() / "n.bin"), 9000u);
}

TEST_F(DownloadTest, APostSendsItsBodyWithTheNamedMediaType) {
    struct Case {
        std::string body;
        std::string contentType;
        std::string sent;
    };
    // A plain body is sent as form data. A body starting with <<CONTENT>>type<<CONTENT_END>> names
    // its own type, and that prefix is removed before sending.
    for (const Case& item : {Case{"a=1&b=2", "application/x-www-form-urlencoded", "a=1&b=2"},
                             Case{"<<CONTENT>>application/json<<CONTENT_END>>{\"k\":1}",
                                  "application/json", "{\"k\":1}"}}) {
        SCOPED_TRACE(item.body);
        TestHttpServer server({.body = "ok"});
        ASSERT_TRUE(StartDownload(server.Url("/post.php"), "post.txt", true, kText0, nullptr, true,
                                  item.body, false));
        ASSERT_TRUE(PollUntilIdle());
        ASSERT_EQ(server.Requests().size(), 1u);
        const TestHttpRequest request = server.Requests()[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, item.sent);
        EXPECT_NE(request.headers.find("Content-Type: " + item.contentType + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "ok");
    }
}

TEST_F(DownloadTest, TheCommandEncodesTheQueryAndTheBodyByItsBits) {
    TestHttpServer server({.body = "ok"});
    // Bit 2: the query only; bit 4 with bit 6: a POST of the encoded body.
    RunCommand({1, static_cast<int32_t>(kText0), 0x4 | 0x10 | 0x40},
               {server.Url("/pa.php?a=b c"), "unused.txt", "x y&z"});
    ASSERT_TRUE(PollUntilIdle());
    ASSERT_EQ(server.Requests().size(), 1u);
    const TestHttpRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "x+y&z");
    EXPECT_EQ(request.target.substr(request.target.find('?')), "?a=b+c");
}

TEST_F(DownloadTest, ARefusedSecondTransferLeavesTheRunningOnesEventAlone) {
    // The hold after 1000 bytes keeps the first transfer running while the second command is
    // tried.
    TestHttpServer server({.body = std::string(5000, 't'), .holdAfter = 1000});
    EventInterpreter first;
    first.MapEventId = 3;
    first.MapId = 5;
    RunCommand({1, static_cast<int32_t>(kText0)}, {server.Url("/a.txt"), "unused.txt"}, &first);
    ASSERT_TRUE(ctx().download.running);

    EventInterpreter second;
    second.MapEventId = 4;
    second.MapId = 6;
    RunCommand({1, static_cast<int32_t>(kText0 + 1)}, {server.Url("/b.txt"), "unused.txt"},
               &second);
    EXPECT_NE(ctx().appState.ErrorText.find("previous internet connection"), std::string::npos);
    // The running transfer's text is still compiled for the event that started it.
    EXPECT_EQ(ctx().download.mapEventId, 3);
    EXPECT_EQ(ctx().download.mapId, 5);
    server.Release();
    EXPECT_TRUE(PollUntilIdle());
}

TEST_F(DownloadTest, ResultVariableMinusFourDoesNothingAtAll) {
    TestHttpServer server({.body = "x"});
    EventInterpreter context;
    // With -4 as the result variable, even the outside path "../outside.txt" gets no check, no
    // report and no request.
    RunCommand({2, -4}, {server.Url("/x.txt"), "../outside.txt"}, &context);
    EXPECT_EQ(ctx().appState.ErrorText, "") << "not even the path check runs";
    EXPECT_FALSE(ctx().download.running);
    EXPECT_EQ(context.TransferWait, 0);
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace

namespace {

TEST_F(DownloadTest, PlantedLinksAreNeitherWrittenThroughNorFollowed) {
    TempFolder outside;
    // Both files lie outside the game folder. Links inside the folder point at them to see whether
    // the transfer writes through them.
    const fs::path victim = outside.Path() / "victim.txt";
    const fs::path target = outside.Path() / "target.txt";
    {
        std::ofstream(victim) << "victim";
        std::ofstream(target) << "target";
    }
    fs::create_symlink(victim, folder.Path() / "s.bin_tmp");
    fs::create_symlink(target, folder.Path() / "linked.bin");
    TestHttpServer server({.body = "fresh"});
    ASSERT_TRUE(
        StartDownload(server.Url("/s.bin"), "linked.bin", false, 0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(Value(48), 1);
    EXPECT_EQ(ReadTextFile(victim), "victim");
    EXPECT_EQ(ReadTextFile(target), "target");
    // The destination link is replaced by a regular file holding the body. Both outside files keep
    // their contents.
    EXPECT_FALSE(fs::is_symlink(folder.Path() / "linked.bin")) << "the link is replaced";
    EXPECT_EQ(ReadTextFile(folder.Path() / "linked.bin"), "fresh");
    // The planted temporary-name link is left as it was rather than used.
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "s.bin_tmp"));
}

TEST_F(DownloadTest, ADestinationThatCannotBeWrittenIsReportedAndNoTemporaryFileStays) {
    // The destination "taken" is a folder with content, so the finished file cannot take its
    // place.
    fs::create_directories(folder.Path() / "taken" / "inside");
    TestHttpServer server({.body = "data"});
    ASSERT_TRUE(
        StartDownload(server.Url("/d.bin"), "taken", false, kText0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(Value(48), -1);
    EXPECT_EQ(Value(51), 200);
    EXPECT_NE(ctx().appState.ErrorText.find("ファイルがダウンロードできませんでした"),
              std::string::npos);
    // The destination as detail; the reporter shows it without the game folder.
    EXPECT_NE(ctx().appState.ErrorText.find("\ntaken\n"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder.Path() / "taken" / "inside"));
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "")
        << "a failed transfer stores none";
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(DownloadTest, OnlyTheLocalHostNameSkipsTheThrottle) {
    TestHttpServer server({.body = "t"});
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::string url;
        bool localhost;
    };
    for (const Case& item :
         {Case{"http://localhost:" + port + "/a.txt", true}, Case{"https://localhost/a.txt", true},
          Case{"http://LOCALHOST:" + port + "/a.txt", false},
          Case{"http://localhost.example/a.txt", false},
          Case{"http://127.0.0.1:" + port + "/a.txt", false}}) {
        SCOPED_TRACE(item.url);
        ASSERT_TRUE(StartDownload(item.url, "a.txt", true, 0, nullptr, false, "", false));
        EXPECT_EQ(ctx().download.localhost, item.localhost);
        // Each start is aborted at once. Only the localhost flag chosen at start time is under
        // test.
        AbortDownload();
        ASSERT_TRUE(PollUntilIdle());
    }
    // Four requests above were throttled; the next one follows closely on them and waits on the
    // main thread (200 + 200 ms), and its worker waits at least 900 ms after the last byte.
    ctx().download.requestTimes.fill(-100);
    ctx().download.requestTimes[0] = 0;
    ctx().download.requestTimes[1] = 0;
    const int64_t before = platform::GetMillisecondCount();
    ASSERT_TRUE(StartDownload("http://127.0.0.1:" + port + "/b.txt", "b.txt", false, 0, nullptr,
                              false, "", false));
    EXPECT_GE(platform::GetMillisecondCount() - before, 400);
    ASSERT_TRUE(PollUntilIdle());
    // The total wait must be at least 400 + 500 + 900 + 100 + 100 = 2000 ms from before the start.
    EXPECT_GE(platform::GetMillisecondCount() - before, 400 + 500 + 900 + 100 + 100);
    EXPECT_EQ(ReadTextFile(folder.Path() / "b.txt"), "t");
}

} // namespace

namespace {

TEST_F(DownloadTest, ARedirectToAnotherSchemeIsNotFollowed) {
    // A 302 whose Location is a file URL. It is not followed, and the result is -1 with nothing
    // stored.
    TestHttpServer server(
        {.status = 302, .body = "moved", .extraHeaders = "Location: file:///etc/hostname\r\n"});
    ASSERT_TRUE(
        StartDownload(server.Url("/r.txt"), "r.txt", false, kText0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(Value(48), -1);
    EXPECT_FALSE(fs::exists(folder.Path() / "r.txt"));
    EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), "");
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(DownloadTest, ANamedProxyFromGameIniReceivesTheRequest) {
    TestHttpServer proxy({.body = "via proxy"});
    // The proxy host and port come from the game's settings. The request goes there with the
    // absolute URL as its target, so example.invalid is never looked up.
    ctx().gameIni.Proxy = "127.0.0.1";
    ctx().gameIni.ProxyPort = std::to_string(proxy.Port());
    ASSERT_TRUE(StartDownload("http://example.invalid/p.txt", "p.txt", false, 0, nullptr, false, "",
                              false));
    ASSERT_TRUE(PollUntilIdle());
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].target, "http://example.invalid/p.txt");
    EXPECT_EQ(ReadTextFile(folder.Path() / "p.txt"), "via proxy");
}

} // namespace

namespace {

TEST_F(DownloadTest, TheResponseIsConvertedFromTheLegacyCodePageUnlessTakenAsUtf8) {
    struct Case {
        int32_t textIsUtf8;
        int32_t flags;
        std::string expected;
    };
    // CP932 bytes 93 FA are U+65E5, UTF-8 E6 97 A5; the game's text code is Japanese.
    for (const Case& item : {Case{-1, 0, "\xE6\x97\xA5"}, Case{-1, 0x100, "\x93\xFA"},
                             Case{0, 0x100, "\xE6\x97\xA5"}}) {
        SCOPED_TRACE(item.flags);
        // Set for each case before the command runs, because the conversion depends on it as well
        // as on the flags.
        ctx().basicSettings.TextIsUtf8 = item.textIsUtf8;
        TestHttpServer server({.body = "\x93\xFA"});
        RunCommand({1, static_cast<int32_t>(kText0), item.flags}, {server.Url("/j.txt"), "j.txt"});
        ASSERT_TRUE(PollUntilIdle());
        EXPECT_EQ(GetStringVariable(ctx().variableStore, kText0), item.expected);
    }
}

} // namespace
