#pragma once
// Reading the editor's data files: the scrambler with its check, the header layouts, the field
// readers at the one cursor (ctx().dataFileCursor) and the whole-file read sequence.
//
// Every reader checks the bytes that remain. A read past the end, a text length of 0 or a count
// that cannot fit throws DataFileError; only the loader of the file catches it and reports the
// file as damaged. Loaders run on the main thread, one at a time.
//
// A close request (platform/os/close_request.h) is looked for while a file is read, scrambled,
// summed and parsed, every megabyte or so; one that is found ends the game there through
// CloseGameDuringDataRead (data/upcalls.h), so the loader neither goes on nor reports anything.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct DataFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Scrambles or descrambles [start, end) of the buffer in place with up to three seed bytes (the
// passes are self-inverse). checkMode < 0 stores the byte sum of the plain range into *checkByte
// first; checkMode > 0 compares the sum after descrambling with *checkByte and, on a difference,
// moves the file aside under a ".broken" name, reports it and ends the process with status 1.
// When seedCount >= 1 and every seed is 0, nothing happens at all. start and end lie inside the
// buffer. A close request stops the work of a file being read (checkMode >= 0), never that of a
// file being written.
void ScrambleData(std::span<uint8_t> buffer, int32_t start, int32_t end, int32_t seedCount,
                  const uint8_t* seeds, int32_t checkMode, uint8_t* checkByte,
                  std::string fileName);

// The files that carry a scrambler header.
enum class ScrambledHeaderKind { GameDat, CommonEvents, TileSets, Database, Map };

struct HeaderLetter {
    int32_t offset;
    char letter;
};

// Where a header keeps its seeds, check byte and letters. The plain letters include the kind
// letter; a file is plain when all of them are present.
struct ScrambledBody {
    int32_t headerLength;
    std::array<int32_t, 3> seedOffsets;
    int32_t checkOffset; // -1: the file has no check byte
    std::array<HeaderLetter, 5> plainLetters;
    int32_t utf8LetterOffset;
};

const ScrambledBody& ScrambledBodyLayout(ScrambledHeaderKind kind);

// What a loader keeps of the header between reading it and making the check.
struct ScrambledHeader {
    ScrambledHeaderKind kind;
    std::array<uint8_t, 3> seeds;
    uint8_t checkByte;
    bool plain;
    bool utf8;
};

// Staging area of most text fields: such a text holds at most 511 bytes after conversion.
constexpr int32_t TextStagingSize = 512;

// Reads the whole file at the path into the cursor's buffer and sets the position to 0; false
// when the file cannot be opened (the loader reports that in its own words).
bool ReadDataFile(const std::string& path);
// Reads up to into.size() bytes from the handle's position (data/archive/file_layer.h) in steps,
// looking for a close request before each; returns the bytes read. For any file read whole that
// may be large.
size_t ReadFileInSteps(int32_t handle, std::span<uint8_t> into);
// The bytes of one step of ReadFileInSteps.
constexpr size_t FileReadStepBytes = 32 * 10 * 4096;
// Up to size bytes from the handle's position in a list of bytes (a vector or a string) that grows
// one step at a time: memory is reserved at once but cleared only as the read reaches it, so a
// close request ends the game before a large file is even cleared whole.
template <typename ByteList> ByteList ReadFileIntoList(int32_t handle, size_t size) {
    ByteList bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const size_t at = bytes.size();
        const size_t step = std::min(FileReadStepBytes, size - at);
        bytes.resize(at + step);
        const size_t got =
            ReadFileInSteps(handle, std::span(reinterpret_cast<uint8_t*>(bytes.data()) + at, step));
        bytes.resize(at + got);
        if (got < step) {
            break;
        }
    }
    return bytes;
}
// Puts the bytes of a file into the cursor as ReadDataFile would.
void SetDataFileBytes(std::vector<uint8_t> bytes);
// Frees the cursor's buffer.
void FreeDataFile();

// Reads the header at offset 0, sets the texts-are-UTF-8 flag, descrambles the body unless the
// file is plain and leaves the position at the header length. Throws DataFileError when the file
// is shorter than its header.
ScrambledHeader BeginScrambledBody(ScrambledHeaderKind kind, const std::string& path);
// The check after the end byte has been read: the sum of the body up to the position. Made only
// when a seed byte is non-zero and the kind has a check byte; a failure does not return.
void CheckScrambledBody(const ScrambledHeader& header, const std::string& path);

// Field readers at the cursor, little-endian, advancing the position.
int32_t ReadInt32();
int16_t ReadInt16();
uint16_t ReadUInt16();
uint8_t ReadByte();
int8_t ReadSignedByte();
// values.size() int32 values in a row; throws before reading any when they do not all remain.
void ReadInt32Array(std::span<int32_t> values);
// A text: int32 length counting the terminating zero, then the bytes. Converted to UTF-8 from the
// game's legacy code page when the texts are not UTF-8; cut to stagingSize - 1 bytes (at a
// character boundary) after conversion.
std::string ReadText(int32_t stagingSize = TextStagingSize);
// ReadText without a copy where none is needed: the view lies in the file buffer (valid until the
// buffer changes) or, when the text had to be converted or cut, in converted.
std::string_view ReadTextView(std::string& converted, int32_t stagingSize);
// An element count: a negative value, or one whose elements (each at least minElementBytes long)
// cannot fit in the bytes that remain, throws DataFileError.
int32_t ReadCount(int32_t minElementBytes);
// Moves the position to an offset inside the file (the end of the file included).
void SeekDataFile(int32_t offset);
// The byte at an offset inside the file, without moving the position.
uint8_t DataFileByteAt(int64_t offset);
int32_t RemainingDataFileBytes();
// The bytes from the position to the end of the file, without moving the position; valid until the
// buffer changes.
std::span<const uint8_t> UnreadDataFileBytes();
