// A game folder is outside input: names that leave it, and symlinks planted in it, must neither
// read nor change anything outside it.

#include "planted_fifo.h"
#include "platform/os/append_file.h"
#include "platform/os/files.h"
#include "platform/os/folder_index.h"
#include "platform/os/log.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/socket.h>
#include <sys/un.h>

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A game folder and a folder beside it that holds what an attacker would want to read or change.
class ConfinedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() /
               ("zeft_confined_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(Game() / "Data");
        Write(Outside() / "secret.txt", "secret");
        Write(Outside() / "victim.txt", "victim");
        platform::InstallFolderIndex(&index);
    }
    void TearDown() override {
        platform::InstallFolderIndex(nullptr);
        fs::remove_all(base);
    }

    fs::path Game() const { return base / "game"; }
    fs::path Outside() const { return base / "outside"; }
    std::string GameText() const { return Game().string() + "/"; }
    void Confine() { ASSERT_TRUE(index.SetRoot(GameText())); }

    fs::path base;
    platform::FolderIndex index;
};

TEST_F(ConfinedFilesTest, NamesThatLeaveTheGameFolderFindNothing) {
    Write(Game() / "Data" / "Inside.txt", "inside");
    fs::create_symlink(Outside() / "secret.txt", Game() / "Data" / "Link.txt");
    fs::create_symlink("../../outside/secret.txt", Game() / "Data" / "Relative.txt");
    fs::create_symlink(Outside(), Game() / "Data" / "LinkedFolder");
    fs::create_symlink("Inside.txt", Game() / "Data" / "InsideLink.txt");
    Confine();

    const std::string game = GameText();
    for (const std::string& path :
         {game + "../outside/secret.txt", game + "Data/../../outside/secret.txt",
          game + "Data\\..\\..\\outside\\secret.txt",
          game + "/" + Outside().string() + "/secret.txt", game + "\\outside\\secret.txt",
          game + "C:\\outside\\secret.txt", Outside().string() + "/secret.txt",
          game + "Data/Link.txt", game + "Data/relative.txt", game + "Data/LinkedFolder/secret.txt",
          game + "data/linkedfolder/SECRET.TXT"}) {
        EXPECT_FALSE(platform::FindPath(path)) << path;
        EXPECT_FALSE(platform::FileExists(path)) << path;
        EXPECT_FALSE(platform::ReadWholeFile(path)) << path;
        EXPECT_EQ(platform::DiskFile::Open(path), nullptr) << path;
    }
    EXPECT_FALSE(platform::IsFolder(game + "Data/LinkedFolder"));
    EXPECT_TRUE(platform::ListFolder(game + "Data/LinkedFolder").empty());

    // Names inside, a symlink that stays inside among them, are found in any letter case.
    auto inside = platform::ReadWholeFile(game + "DATA\\inside.TXT");
    ASSERT_TRUE(inside);
    EXPECT_EQ(std::string(inside->begin(), inside->end()), "inside");
    auto viaLink = platform::ReadWholeFile(game + "Data/InsideLink.txt");
    ASSERT_TRUE(viaLink);
    EXPECT_EQ(std::string(viaLink->begin(), viaLink->end()), "inside");
}

TEST_F(ConfinedFilesTest, AtomicWriteReplacesPlantedLinksWithoutWritingThroughThem) {
    for (const bool confined : {false, true}) {
        fs::remove_all(Game());
        fs::create_directories(Game());
        fs::create_symlink(Outside() / "victim.txt", Game() / "Game.ini.tmp");
        fs::create_symlink(Outside() / "secret.txt", Game() / "Game.ini");
        if (confined) {
            Confine();
        }
        EXPECT_TRUE(platform::WriteFileAtomically(GameText() + "Game.ini", "[DEFAULT]\r\n"));
        EXPECT_EQ(Text(Outside() / "victim.txt"), "victim") << confined;
        EXPECT_EQ(Text(Outside() / "secret.txt"), "secret") << confined;
        EXPECT_FALSE(fs::is_symlink(Game() / "Game.ini")) << confined;
        EXPECT_EQ(Text(Game() / "Game.ini"), "[DEFAULT]\r\n") << confined;
        // No temporary file stays behind; the planted link is left alone.
        EXPECT_EQ(Names(Game()), (std::vector<std::string>{"Game.ini", "Game.ini.tmp"}));
        index.SetRoot("");
    }
}

// A file written in pieces replaces the old one only when committed; dropped before, it leaves the
// old file and no temporary file.
TEST_F(ConfinedFilesTest, AFileWrittenInPiecesTakesItsNameOnlyWhenCommitted) {
    Write(Game() / "Data" / "Copy.bin", "old");
    Confine();
    const std::string path = GameText() + "Data/Copy.bin";
    {
        const auto dropped = platform::AtomicFile::Create(path);
        ASSERT_TRUE(dropped);
        EXPECT_TRUE(dropped->Write("new "));
    }
    EXPECT_EQ(Text(Game() / "Data" / "Copy.bin"), "old");
    EXPECT_EQ(Names(Game() / "Data"), std::vector<std::string>{"Copy.bin"});

    const auto file = platform::AtomicFile::Create(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Write("new "));
    EXPECT_TRUE(file->Write("bytes"));
    EXPECT_TRUE(file->Commit());
    EXPECT_FALSE(file->Commit());
    EXPECT_EQ(Text(Game() / "Data" / "Copy.bin"), "new bytes");
    EXPECT_EQ(Names(Game() / "Data"), std::vector<std::string>{"Copy.bin"});
}

// A name near the file system's limit of 255 bytes leaves no room for the temporary file's stamp
// of 22: the temporary takes the front of the name, cut before a character, and a copy of it left
// by a killed run is still cleared.
TEST_F(ConfinedFilesTest, ANameNearTheLengthLimitIsWrittenByEveryAtomicWriter) {
    Confine();
    std::string twoByteCharacters;
    for (int i = 0; i < 124; ++i) {
        twoByteCharacters += "\xC3\xA9";
    }
    // The second's cut at 233 bytes would fall inside a character.
    const std::string names[] = {std::string(250, 'n'), twoByteCharacters + "xx"};
    const fs::path data = Game() / "Data";
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 4));
        ASSERT_EQ(name.size(), 250u);
        const std::string path = GameText() + "Data/" + name;

        EXPECT_TRUE(platform::WriteFileAtomically(path, "whole"));
        EXPECT_EQ(Text(data / name), "whole");
        EXPECT_EQ(Names(data), std::vector<std::string>{name});

        EXPECT_TRUE(platform::WriteFileBeside(data.string(), name,
                                              std::vector<uint8_t>{'b', 'e', 's', 'i', 'd', 'e'}));
        EXPECT_EQ(Text(data / name), "beside");
        EXPECT_EQ(Names(data), std::vector<std::string>{name});

        const auto file = platform::AtomicFile::Create(path);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Write("in pieces"));
        std::string temporary;
        for (const std::string& entry : Names(data)) {
            temporary = entry != name ? entry : temporary;
        }
        ASSERT_FALSE(temporary.empty());
        EXPECT_LE(temporary.size(), 255u);
        const size_t kept = temporary.size() - 22;
        EXPECT_EQ("." + name.substr(0, kept), temporary.substr(0, kept + 1));
        EXPECT_NE(static_cast<uint8_t>(name[kept]) & 0xC0, 0x80) << "cut inside a character";
        EXPECT_TRUE(file->Commit());
        EXPECT_EQ(Text(data / name), "in pieces");
        EXPECT_EQ(Names(data), std::vector<std::string>{name});

        // The same name, left from before this run started.
        Write(data / temporary, "left");
        fs::last_write_time(data / temporary,
                            fs::file_time_type::clock::now() - std::chrono::minutes(5));
        EXPECT_EQ(platform::RemoveLeftoverTemporaryFiles(Game().string()), 1);
        EXPECT_EQ(Names(data), std::vector<std::string>{name});
        fs::remove(data / name);
    }
}

TEST_F(ConfinedFilesTest, MovesAndDeletesNeverFollowLinks) {
    Write(Game() / "Data" / "Own.txt", "own");
    fs::create_symlink(Outside() / "victim.txt", Game() / "Data" / "Link.txt");
    fs::create_symlink(Outside(), Game() / "Data" / "LinkedFolder");
    Confine();
    const std::string data = GameText() + "Data/";

    // Into or out of a linked folder: refused.
    EXPECT_FALSE(platform::MoveReplacing(data + "Own.txt", data + "LinkedFolder/victim.txt"));
    EXPECT_FALSE(platform::RenameNoReplace(data + "Own.txt", data + "LinkedFolder/new.txt"));
    EXPECT_FALSE(platform::DeleteFile(data + "LinkedFolder/secret.txt"));
    EXPECT_FALSE(platform::CreateFolder(data + "LinkedFolder/New"));
    EXPECT_FALSE(platform::WriteFileAtomically(data + "LinkedFolder/victim.txt", "changed"));
    EXPECT_EQ(Names(Outside()), (std::vector<std::string>{"secret.txt", "victim.txt"}));
    EXPECT_EQ(Text(Outside() / "victim.txt"), "victim");

    // A file moved over a link replaces the link; deleting a link deletes only the link.
    EXPECT_TRUE(platform::MoveReplacing(data + "Own.txt", data + "Link.txt"));
    EXPECT_FALSE(fs::is_symlink(Game() / "Data" / "Link.txt"));
    EXPECT_EQ(Text(Game() / "Data" / "Link.txt"), "own");
    EXPECT_TRUE(platform::DeleteFile(data + "LinkedFolder"));
    EXPECT_EQ(Names(Outside()), (std::vector<std::string>{"secret.txt", "victim.txt"}));
    EXPECT_EQ(Text(Outside() / "victim.txt"), "victim");
}

TEST_F(ConfinedFilesTest, LookupBatchListsEachFolderOnceAndSeesOwnChanges) {
    Write(Game() / "Data" / "Map.mps", "map");
    Confine();
    const std::string missing = GameText() + "Data/Missing.common";
    {
        platform::LookupBatch batch;
        const uint64_t before = index.ListingCount();
        for (int i = 0; i < 1000; ++i) {
            ASSERT_FALSE(platform::FileExists(missing));
        }
        EXPECT_LE(index.ListingCount() - before, 2u) << "the game folder and Data, once each";
        // A file written through the file functions shows at once.
        ASSERT_TRUE(platform::WriteFileAtomically(missing, "x"));
        EXPECT_TRUE(platform::FileExists(missing));
        EXPECT_TRUE(platform::DeleteFile(missing));
        EXPECT_FALSE(platform::FileExists(missing));
    }
    // Outside a batch, a change by another program shows at the next lookup.
    Write(Game() / "Data" / "missing.COMMON", "y");
    EXPECT_EQ(platform::FindPath(missing), GameText() + "Data/missing.COMMON");
}

// The log switched on in the folder of path (whose name must be Log.txt), one line written.
bool WriteLogLine(const std::string& path) {
    platform::SetLogFolder(path.substr(0, path.rfind('/') + 1));
    platform::EnableLogFile(true);
    const bool written = platform::LogWrite("line\n");
    platform::EnableLogFile(false);
    platform::SetLogFolder("");
    return written;
}

TEST_F(ConfinedFilesTest, FilesMadeByTheOtherPlatformWritersShowAtOnceInABatch) {
    struct Case {
        const char* name;
        bool (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"Game_ErrorLog.txt",
         [](const std::string& path) {
             return platform::AppendToFile(path, "entry") == platform::AppendOutcome::Appended;
         }},
        {"Log.txt", WriteLogLine},
        {"dump.pam", [](const std::string& path) { return platform::WriteChosenFile(path, "P7"); }},
    };
    Confine();
    platform::LookupBatch batch;
    for (const Case& c : cases) {
        const std::string path = GameText() + c.name;
        // The missing name is asked twice, so that the answer is remembered, as in a loop.
        ASSERT_FALSE(platform::FileExists(path)) << c.name;
        ASSERT_FALSE(platform::FileExists(path)) << c.name;
        ASSERT_TRUE(c.make(path)) << c.name;
        EXPECT_EQ(platform::FindPath(path), path) << c.name;
        EXPECT_TRUE(platform::ReadWholeFile(path)) << c.name;
    }
}

TEST_F(ConfinedFilesTest, LogDoesNotWriteThroughALinkPlantedAtItsName) {
    fs::create_symlink(Outside() / "victim.txt", Game() / "Log.txt");
    platform::SetLogFolder(GameText());
    platform::EnableLogFile(true);
    EXPECT_FALSE(platform::LogWrite("planted\n"));
    platform::EnableLogFile(false);
    platform::SetLogFolder("");
    EXPECT_EQ(Text(Outside() / "victim.txt"), "victim");
}

} // namespace

TEST_F(ConfinedFilesTest, NamedPipesSocketsAndDevicesAreRefusedWithoutWaiting) {
    Confine();
    const PlantedFifo fifo(Game() / "Data" / "Pipe.png");
    const fs::path socketPath = Game() / "Data" / "Socket.png";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Write(Game() / "Data" / "Plain.png", "plain");

    const auto started = std::chrono::steady_clock::now();
    for (const char* name : {"Data/pipe.png", "Data/socket.png"}) {
        const std::string path = GameText() + name;
        EXPECT_FALSE(platform::ReadWholeFile(path)) << name;
        EXPECT_EQ(platform::DiskFile::Open(path), nullptr) << name;
    }
    // A chosen file may lie anywhere, a device among them.
    EXPECT_FALSE(platform::ReadChosenFile("/dev/null"));
    EXPECT_FALSE(platform::ReadChosenFile(Game().string() + "/Data/Pipe.png"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
    EXPECT_FALSE(fifo.ReaderWasStuck());

    // Only the plain file counts as one for the libraries that open files by name.
    for (const platform::FolderEntry& entry : platform::ListFolder(GameText() + "Data")) {
        EXPECT_EQ(entry.isFile, entry.name == "Plain.png") << entry.name;
    }
    ::close(listener);
}

TEST_F(ConfinedFilesTest, WritersRefuseANamedPipeWithoutWaitingWhetherOrNotItHasAReader) {
    struct Case {
        const char* name;
        bool (*write)(const std::string& path);
    };
    const Case cases[] = {
        {"Game_ErrorLog.txt",
         [](const std::string& path) {
             return platform::AppendToFile(path, "entry") != platform::AppendOutcome::NotOpened;
         }},
        {"Log.txt", WriteLogLine},
        {"dump.pam", [](const std::string& path) { return platform::WriteChosenFile(path, "P7"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlantedFifo fifo(Game() / c.name, PlantedFifo::Watch::Writers);
        const std::string path = GameText() + c.name;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.write(path)) << "no reader";
        // With a reader at the other end the open itself succeeds: the kind of file must refuse it.
        const int reader = ::open((Game() / c.name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_FALSE(c.write(path)) << "with a reader";
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the pipe";
        ::close(reader);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
        EXPECT_FALSE(fifo.WriterGotIn());
        EXPECT_TRUE(fs::is_fifo(Game() / c.name)) << "the pipe stays as it was";
    }
}
