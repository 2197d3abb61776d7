/*
 * Writes eight files into a temporary game folder and its Data subfolder. It registers the private
 * fonts, checks which files were picked and in what order, and checks that the one real font
 * became installed. It then removes the returned list and checks that the font is gone again.
 */
#include "app/start/private_fonts.h"
#include "data/temp_folder.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "platform/sample_font.h"
#include "writer/scrambled_file_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(PrivateFontsTest, GameAndDataFolderFontsAreRegisteredByPatternThenRemoved) {
    platform::InstallFontEngine(nullptr);
    TempFolder folder;
    // Three bytes that form no font. Most of them still appear in the returned list, so files are
    // chosen by their names, not by whether they load.
    const std::vector<uint8_t> junk{'n', 'o', 't'};
    for (const char* name : {"b.fnt", "Sample.TTF", "c.otf", "a.ttc", "notes.txt", "Data/f.ttf",
                             "Data/g.otf", "Data/e.TTC"}) {
        writer::WriteFileBytes(folder.Path() / name, junk);
    }
    writer::WriteFileBytes(folder.Path() / "Sample.TTF", SampleFontBytes());

    const std::vector<std::string> list = RegisterPrivateFonts(folder.WithSlash(), "Data/");
    // The order goes by pattern and then by folder. In the game folder it is .ttf, .ttc, .otf,
    // then .fnt, with case ignored. In the data folder only .ttf and .ttc are taken, so Data/g.otf
    // and notes.txt are left out.
    EXPECT_EQ(list, (std::vector<std::string>{"Sample.TTF", "a.ttc", "c.otf", "b.fnt", "Data/f.ttf",
                                              "Data/e.TTC"}));
    EXPECT_TRUE(platform::IsFontInstalled(SampleFontFamily, platform::AnyCharacterSet));

    RemovePrivateFonts(folder.WithSlash(), list);
    EXPECT_FALSE(platform::IsFontInstalled(SampleFontFamily, platform::AnyCharacterSet));
}

} // namespace
