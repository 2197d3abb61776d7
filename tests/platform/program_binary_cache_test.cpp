/*
 * Checks the renderer's program binary cache. EncodeProgramCacheFile and DecodeProgramCacheFile
 * must round-trip an intact binary, and decoding must refuse every damaged file. The fixture
 * points XDG_CACHE_HOME at a temporary folder before the renderer starts, so the linked programs
 * are kept under zeft/shaders there. The tests then spoil those files and build a new screen. That
 * screen must still draw, and each file must be written afresh with a binary that the driver
 * accepts.
 */
#include "data/temp_folder.h"
#include "platform/gl/program_binary_cache.h"
#include "renderer_fixture.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using platform::DecodeProgramCacheFile;
using platform::EncodeProgramCacheFile;
using platform::ProgramBinary;

// The temporary stream truncates the file and is closed at the end of the statement, so a later
// read sees the new bytes.
void Overwrite(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(ProgramCacheFileTest, AnIntactFileGivesItsBinaryAndEveryDamageIsRefused) {
    const ProgramBinary binary{0x875f, {1, 2, 3, 4, 5, 6, 7}};
    const std::vector<uint8_t> file = EncodeProgramCacheFile(binary);
    // Magic, layout version, format, length and checksum before the binary.
    ASSERT_EQ(file.size(), 28u + binary.bytes.size());
    const auto intact = DecodeProgramCacheFile(file);
    ASSERT_TRUE(intact);
    EXPECT_EQ(intact->format, 0x875fu);
    EXPECT_EQ(intact->bytes, binary.bytes);

    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Flipping bit 0x40 of one byte in a copy. Offsets 0, 8, 16 and 20 fall in the fields that the
    // names below give.
    const auto changed = [&file](size_t at) {
        std::vector<uint8_t> bytes = file;
        bytes[at] ^= 0x40;
        return bytes;
    };
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    // Every case must be refused. This includes an intact encoding of an empty binary.
    const Damage damages[] = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(file.begin(), file.begin() + 20)},
        {"binary cut short", std::vector<uint8_t>(file.begin(), file.end() - 1)},
        {"a byte more", longer},
        {"magic", changed(0)},
        {"layout version", changed(8)},
        {"length", changed(16)},
        {"checksum", changed(20)},
        {"binary", changed(file.size() - 1)},
        {"no binary", EncodeProgramCacheFile({0x875f, {}})},
    };
    for (const Damage& damage : damages) {
        EXPECT_FALSE(DecodeProgramCacheFile(damage.bytes)) << damage.what;
    }
}

// The cache home points at a fresh folder for the test, and back afterwards.
class ProgramCacheTest : public RendererTest {
protected:
    void SetUp() override {
        // Kept so that TearDown can put back the value from before the test, or unset the variable
        // if there was none.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) {
            oldCacheHome = old;
        }
        ::setenv("XDG_CACHE_HOME", home.Path().c_str(), 1);
        // The variable is set first, because the renderer made here writes its cache files into
        // the new folder.
        RendererTest::SetUp();
        // Skipping only after a successful SetUp keeps a failed setup from querying binaries.
        if (!HasFatalFailure() && !platform::ProgramBinariesAvailable()) {
            GTEST_SKIP() << "the driver gives no program binaries";
        }
    }
    void TearDown() override {
        // The renderer goes before the cache home is restored, the reverse of SetUp.
        RendererTest::TearDown();
        if (oldCacheHome) {
            ::setenv("XDG_CACHE_HOME", oldCacheHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_CACHE_HOME");
        }
    }

    // The files that the renderer wrote, in no set order.
    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> files;
        const fs::path folder = home.Path() / "zeft" / "shaders";
        for (const auto& entry : fs::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        return files;
    }

    // A fresh screen whose programs come from the cache as it stands: it must still draw.
    void ExpectNewScreenDraws() {
        // The screen is dropped before its window, so the old renderer is gone before SetUp builds
        // a new one from the cache.
        screen.reset();
        window.reset();
        RendererTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const int image = SolidImage(8, 8, Rgb(200, 40, 90));
        renderer->DrawImage(4, 4, image, false);
        const platform::RgbaImage pixels = screen->ReadPixels();
        const auto at = [&pixels](int x, int y) {
            // Row-major RGBA: four bytes per pixel.
            const size_t i = (static_cast<size_t>(y) * pixels.width + x) * 4;
            return Pixel{pixels.pixels[i], pixels.pixels[i + 1], pixels.pixels[i + 2],
                         pixels.pixels[i + 3]};
        };
        EXPECT_TRUE(Near(at(4, 4), Rgb(200, 40, 90)));
        EXPECT_TRUE(Near(at(11, 11), Rgb(200, 40, 90)));
        // The 8 × 8 image drawn at (4, 4) covers 4..11, so (12, 12) stays black.
        EXPECT_TRUE(Near(at(12, 12), Rgb(0, 0, 0)));
    }

    TempFolder home;
    std::optional<std::string> oldCacheHome;
};

TEST_F(ProgramCacheTest, ADamagedCacheFileIsIgnoredAndWrittenAfresh) {
    // The screen's programs were linked and kept when the fixture made it.
    const std::vector<fs::path> files = CacheFiles();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        EXPECT_TRUE(DecodeProgramCacheFile(ReadBytes(file))) << file;
    }
    ExpectNewScreenDraws();

    // These 300 bytes are no valid cache file, so every file must fail to decode when the new
    // screen starts.
    const std::vector<uint8_t> garbage(300, 0x5a);
    for (const fs::path& file : files) {
        Overwrite(file, garbage);
    }
    ExpectNewScreenDraws();
    for (const fs::path& file : files) {
        EXPECT_TRUE(DecodeProgramCacheFile(ReadBytes(file))) << file << " was not written afresh";
    }
}

TEST_F(ProgramCacheTest, ABinaryTheDriverRefusesIsCompiledAgainWithoutAnError) {
    // An intact cache file whose binary is no program the driver knows.
    const std::vector<fs::path> files = CacheFiles();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const auto kept = DecodeProgramCacheFile(ReadBytes(file));
        ASSERT_TRUE(kept);
        // Inverting every byte and encoding again gives a new checksum. The file still decodes,
        // but the driver has no such program.
        ProgramBinary wrong = *kept;
        for (uint8_t& byte : wrong.bytes) {
            byte = static_cast<uint8_t>(~byte);
        }
        Overwrite(file, EncodeProgramCacheFile(wrong));
    }
    // Creating the screen checks for GL errors, so one left behind would fail it.
    ExpectNewScreenDraws();
    for (const fs::path& file : files) {
        const auto rewritten = DecodeProgramCacheFile(ReadBytes(file));
        ASSERT_TRUE(rewritten);
        // Loading by file name succeeds, so the file now holds a binary that the driver takes.
        EXPECT_TRUE(platform::LoadCachedProgram(file.filename().string())) << file;
    }
}

} // namespace
