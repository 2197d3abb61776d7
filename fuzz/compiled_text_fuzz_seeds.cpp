// zeft-compiled-text-fuzz-seeds DIR: writes the compiled-text fuzz target's seeds into DIR: a
// flags byte, then the source text and the inserted texts, separated by zero bytes.

#include "writer/scrambled_file_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

using namespace std::string_literals;

// The bytes are written as given, embedded zero bytes included; the seeds below are std::string
// literals so that nothing after a "\0" is cut off.
void WriteSeed(const std::filesystem::path& folder, const std::string& name,
               const std::string& bytes) {
    writer::WriteFileBytes(folder / name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void WriteCompiledTextSeeds(const std::filesystem::path& folder) {
    // Creates DIR and any missing parents first.
    std::filesystem::create_directories(folder);
    // The flags byte 0x40 sets only the top bits, so the target's search pattern is one byte long
    // and all four option bits are clear.
    WriteSeed(folder, "every_code",
              "\x40"
              R"(<C>\c[3]a\f[20]\E\N\-[5]\r[漢字,かんじ]\sp[3]\.\!\^\font[1]\space[4]\i[5])"
              R"(\img[p.png]\mx[1]\my[2]\A+\A-\ax[2]\ay[3]\iS[3]\>\<\cE[2]\imgS[q]\wE[2])"
              R"(\cS[1]\isize[50]\bx[3]\f+[1]\sh+\sh-\\\x\pic[1]<L><R>)"
              "\r\n"s);
    // Flags 0x01 turn on variablesOnly; the pieces after the zero bytes become the string
    // variables, database texts and prefix, and themselves hold codes, so insertions nest.
    WriteSeed(folder, "variables",
              "\x01"
              R"(\v[\v[1]]\v2[3]\s[0]\s[1]\self[2]\cself[6]\sys[3]\sysS[4])"
              "\0ins\\v[1]\0text\\s[0]\0type"s);
    // All flags are clear; the inserted pieces hold database and variable codes of their own.
    WriteSeed(folder, "database",
              "\x00"
              R"(\udb[0]\udb[0:1]\udb[0:1:0]\udb[0:0:1]\cdb[0:0:0]\sdb[1:2:3:4])"
              "\0\\udb[0:1]\0\\udb[0:0:1]\\v[2]\0\\c[2]"s);
    // Flags 0x08 set TestPlayMode; none of the brackets is ever closed.
    WriteSeed(folder, "unclosed",
              "\x08"
              R"(\v[12\c[99999\-[-500\font[9\f+[3\udb[0:1)"s);
    // Flags 0x06 set firstLineNumber and wrap; pieces 1 and 2 are empty and piece 3, the prefix,
    // is "<\v[1]>".
    WriteSeed(folder, "first_line", "\x06@15\nHello\0\0\0<\\v[1]>"s);
    // Flags 0xC0 make the search pattern three bytes long.
    WriteSeed(folder, "blocks",
              "\xC0\x01\x06\x02\x0E\x0E\x11\x01"
              "a\x01\x02\x09漢字,かんじ]\x01\x05\x18\x5C\x16\x01\\cx\x01\x02\x01\x01\x7F"
              "\0\\"s);
    // Flags 0x80 make the search pattern two bytes long.
    WriteSeed(folder, "legacy_and_damaged",
              "\x80\x01\x02\x0E\x0E\x11\x01\x05\x01\x1F\x0E\x0E\x15\x01\xFF\x01\x00\xE3\x81"
              "\\\xF0"s);
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when writing throws, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-compiled-text-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        WriteCompiledTextSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-compiled-text-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
