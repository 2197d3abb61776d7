#include "data/data_file_reader.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/archive/file_layer.h"
#include "data/game_data.h"
#include "data/run_end.h"
#include "data/upcalls.h"
#include "platform/os/close_request.h"
#include "platform/os/files.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

DataFileCursor& cursor() {
    return gameData().dataFileCursor;
}

// The runtime library generator the editor scrambles with: state = state x 214013 + 2531011, its
// output bits 16 to 30. Its sequence must match exactly.
constexpr uint32_t GeneratorMultiplier = 214013u;
constexpr uint32_t GeneratorIncrement = 2531011u;

// Each pass XORs a byte with bits 12 to 14 of the output, which are bits 28 to 30 of the state.
uint8_t ScrambleBits(uint32_t state) {
    return static_cast<uint8_t>((state >> 28) & 7u);
}

// Lanes steps of the generator are one step of another generator of the same form; lane j steps
// through outputs j, j + Lanes, j + 2 x Lanes, ..., so the lanes do not wait on each other. With
// 32 lanes several vectors of them are in flight while one multiply waits.
constexpr size_t Lanes = 32;
struct GeneratorJump {
    uint32_t multiplier = 1;
    uint32_t increment = 0;
};
constexpr GeneratorJump JumpOfLanes() {
    GeneratorJump jump;
    for (size_t i = 0; i < Lanes; ++i) {
        jump.multiplier *= GeneratorMultiplier;
        jump.increment = jump.increment * GeneratorMultiplier + GeneratorIncrement;
    }
    return jump;
}

// Large files are read, scrambled and summed in steps of this many bytes, with a look for a close
// request before each, so that a huge file never holds up a close. A whole number of blocks of
// every pass (Lanes x 1, 2 and 5 bytes), so that each pass goes on across steps.
constexpr size_t StepBytes = FileReadStepBytes;
static_assert(StepBytes % (Lanes * 10) == 0);
// The parse looks for a close request each time its position passes a multiple of this.
constexpr int ParseStepShift = 20;

// A close request ends the game from inside a long read, scramble or parse, rather than after it.
void EndRunIfCloseRequested() {
    if (platform::IsCloseRequested()) {
        CloseGameDuringDataRead();
    }
}

// The generator's 32-bit multiplies take eight lanes at once with AVX2, and the build targets
// processors without it: a second copy of the passes for those that have it is picked at start-up.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(ZEFT_NO_PROCESSOR_CLONES)
#define WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTOR_CLONES
#endif

// The lane states of one pass: lane j holds the state for outputs j, j + Lanes, j + 2 x Lanes, ...
// of the pass's next block. A pass run over a range in steps carries them from step to step.
using LaneStates = std::array<uint32_t, Lanes>;

LaneStates FirstLaneStates(uint8_t seed) {
    LaneStates states{};
    uint32_t state = seed;
    for (uint32_t& laneState : states) {
        state = state * GeneratorMultiplier + GeneratorIncrement;
        laneState = state;
    }
    return states;
}

// The stride is a constant of each pass, so the compiler can lay the lanes side by side. Scrambles
// the length bytes at `at` as the next bytes of the pass; unless they are the last of the range,
// length is a whole number of blocks (Lanes x Stride), so the states are ready for the next step.
template <size_t Stride>
[[gnu::always_inline]] inline void ScramblePass(uint8_t* at, size_t length, LaneStates& carried) {
    // Local states: the carried ones could alias the bytes, which would keep the lanes out of
    // registers.
    LaneStates states = carried;
    const size_t count = (length + Stride - 1) / Stride;
    constexpr GeneratorJump jump = JumpOfLanes();
    size_t done = 0;
    // Plain loops, each of which the compiler can vectorise. The masks are spread over a block of
    // Lanes x Stride bytes with zeros between them, so the buffer takes them in whole vectors
    // instead of one byte at each stride; only blocks that end inside the range are taken so.
    std::array<uint8_t, Lanes * Stride> block{};
    for (; (done + Lanes) * Stride <= length; done += Lanes) {
        for (size_t lane = 0; lane < Lanes; ++lane) {
            block[lane * Stride] = ScrambleBits(states[lane]);
        }
        for (size_t lane = 0; lane < Lanes; ++lane) {
            states[lane] = states[lane] * jump.multiplier + jump.increment;
        }
        uint8_t* blockAt = at + done * Stride;
        for (size_t i = 0; i < Lanes * Stride; ++i) {
            blockAt[i] ^= block[i];
        }
    }
    for (size_t lane = 0; done + lane < count; ++lane) {
        at[(done + lane) * Stride] ^= ScrambleBits(states[lane]);
    }
    carried = states;
}

// Moves the damaged file aside without ever overwriting: name.broken, name.brokenx, ... A file
// that is not on disk (read from an archive) cannot be moved, so the retries stop there; so they
// do when the rename fails for another reason than a taken name.
void MoveDamagedFileAside(const std::string& fileName) {
    const auto onDisk = platform::FindPath(fileName);
    if (!onDisk) {
        return;
    }
    std::string brokenName = *onDisk + ".broken";
    while (!platform::RenameNoReplace(*onDisk, brokenName)) {
        if (!platform::FileExists(*onDisk) || !platform::FileExists(brokenName)) {
            return;
        }
        brokenName += "x";
    }
}

[[noreturn]] void EndRunForDamagedFile(const std::string& fileName) {
    MoveDamagedFileAside(fileName);
    const char* format =
        GetCatalogText(u"ファイル %s が改竄されたか、破損している可能性があります。\n"
                       u"ファイル名を変更しました。");
    ReportError(true, FormatText(format, fileName.c_str()), "", "");
    EndRunForFault();
}

// The next count bytes, moving the position past them; throws unless they remain.
const uint8_t* TakeBytes(int64_t count) {
    DataFileCursor& reader = cursor();
    const int64_t remaining = static_cast<int64_t>(reader.buffer.size()) - reader.position;
    if (count < 0 || count > remaining) {
        throw DataFileError("read past the end of the data file");
    }
    const uint8_t* at = reader.buffer.data() + reader.position;
    const int32_t before = reader.position;
    reader.position += static_cast<int32_t>(count);
    if ((before >> ParseStepShift) != (reader.position >> ParseStepShift)) {
        EndRunIfCloseRequested();
    }
    return at;
}

int32_t LittleEndianInt32(const uint8_t* at) {
    const uint32_t value = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                           (static_cast<uint32_t>(at[2]) << 16) |
                           (static_cast<uint32_t>(at[3]) << 24);
    return static_cast<int32_t>(value);
}

// The longest prefix of at most limit bytes that does not end inside a UTF-8 character.
void CutAtCharacterBoundary(std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    size_t cut = limit;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text.resize(cut);
}

const std::array<ScrambledBody, 5> kLayouts = {{
    // Game.dat: byte 8 is the kind letter of a plain file and a seed of a scrambled one.
    {10, {0, 8, 6}, -1, {{{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}}}, 9},
    // BasicData/CommonEvent.dat
    {10, {0, 3, 9}, 2, {{{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'C'}}}, 6},
    // BasicData/TileSetData.dat
    {10, {0, 3, 9}, 2, {{{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}}}, 6},
    // database .dat files
    {10, {0, 3, 9}, 2, {{{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}}}, 6},
    // map files
    {20, {0, 3, 9}, 2, {{{10, 'Z'}, {11, 'E'}, {12, 'F'}, {13, 'T'}, {14, 'M'}}}, 16},
}};

// Passes of strides 1, 2 and 5, one per seed, over the next length bytes at `at`.
WIDE_VECTOR_CLONES void ScramblePasses(uint8_t* at, size_t length, int32_t seedCount,
                                       std::array<LaneStates, 3>& states) {
    if (seedCount >= 1) {
        ScramblePass<1>(at, length, states[0]);
    }
    if (seedCount >= 2) {
        ScramblePass<2>(at, length, states[1]);
    }
    if (seedCount >= 3) {
        ScramblePass<5>(at, length, states[2]);
    }
}

// The bytes of [start, end) in steps of StepBytes; unless the work must finish, a close request is
// looked for before each.
template <typename Work>
void InSteps(std::span<uint8_t> buffer, int32_t start, int32_t end, bool mustFinish,
             const Work& work) {
    for (auto at = static_cast<size_t>(start); at < static_cast<size_t>(end);) {
        if (!mustFinish) {
            EndRunIfCloseRequested();
        }
        const size_t length = std::min(StepBytes, static_cast<size_t>(end) - at);
        work(buffer.data() + at, length);
        at += length;
    }
}

uint8_t ByteSum(std::span<uint8_t> buffer, int32_t start, int32_t end, bool mustFinish) {
    // The sum is taken modulo 256, so 8-bit additions give it.
    uint8_t sum = 0;
    InSteps(buffer, start, end, mustFinish, [&sum](const uint8_t* at, size_t length) {
        // A local sum: the one outside could alias the bytes, which would keep the loop from
        // being vectorised.
        uint8_t stepSum = 0;
        for (size_t i = 0; i < length; ++i) {
            stepSum = static_cast<uint8_t>(stepSum + at[i]);
        }
        sum = static_cast<uint8_t>(sum + stepSum);
    });
    return sum;
}

} // namespace

void ScrambleData(std::span<uint8_t> buffer, int32_t start, int32_t end, int32_t seedCount,
                  const uint8_t* seeds, int32_t checkMode, uint8_t* checkByte,
                  std::string fileName) {
    if (seedCount >= 1) {
        bool allZero = true;
        for (int32_t i = 0; i < seedCount; ++i) {
            allZero = allZero && seeds[i] == 0;
        }
        if (allZero) {
            return;
        }
    }
    // A file being written (a save) is scrambled whole whatever comes: a close must not lose it.
    const bool writing = checkMode < 0;
    if (writing) {
        *checkByte = ByteSum(buffer, start, end, writing);
    }
    if (seedCount >= 1) {
        std::array<LaneStates, 3> states{};
        for (int32_t i = 0; i < std::min(seedCount, 3); ++i) {
            states[static_cast<size_t>(i)] = FirstLaneStates(seeds[i]);
        }
        InSteps(buffer, start, end, writing, [seedCount, &states](uint8_t* at, size_t length) {
            ScramblePasses(at, length, seedCount, states);
        });
    }
    if (checkMode > 0 && ByteSum(buffer, start, end, writing) != *checkByte) {
        EndRunForDamagedFile(fileName);
    }
}

const ScrambledBody& ScrambledBodyLayout(ScrambledHeaderKind kind) {
    return kLayouts[static_cast<size_t>(kind)];
}

size_t ReadFileInSteps(int32_t handle, std::span<uint8_t> into) {
    size_t read = 0;
    while (read < into.size()) {
        EndRunIfCloseRequested();
        const size_t step = std::min(StepBytes, into.size() - read);
        const size_t got = ReadFileData(into.data() + read, step, handle);
        read += got;
        if (got < step) {
            break;
        }
    }
    return read;
}

bool ReadDataFile(const std::string& path) {
    const int32_t handle = OpenReadFile(path);
    if (handle == 0) {
        return false;
    }
    const int64_t size = ReadFileSizeByHandle(handle);
    if (size < 0 || size > std::numeric_limits<int32_t>::max()) {
        DeleteHandle(handle);
        throw DataFileError("data file size out of range");
    }
    DataFileBytes& bytes = cursor().buffer;
    // The old buffer goes first, so that two large files never take memory at once.
    bytes = DataFileBytes();
    bytes = DataFileBytes(static_cast<size_t>(size));
    cursor().position = 0;
    const size_t read = ReadFileInSteps(handle, bytes);
    DeleteHandle(handle);
    // A file that reads short keeps zeros after what it gave.
    std::fill(bytes.begin() + read, bytes.end(), uint8_t{0});
    return true;
}

void SetDataFileBytes(std::vector<uint8_t> bytes) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw DataFileError("data file size out of range");
    }
    DataFileBytes& buffer = cursor().buffer;
    buffer = DataFileBytes(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    cursor().position = 0;
}

void FreeDataFile() {
    cursor().buffer = DataFileBytes();
    cursor().position = 0;
}

ScrambledHeader BeginScrambledBody(ScrambledHeaderKind kind, const std::string& path) {
    const ScrambledBody& layout = ScrambledBodyLayout(kind);
    DataFileBytes& buffer = cursor().buffer;
    if (static_cast<int64_t>(buffer.size()) < layout.headerLength) {
        throw DataFileError("data file shorter than its header");
    }
    ScrambledHeader header{};
    header.kind = kind;
    for (size_t i = 0; i < 3; ++i) {
        header.seeds[i] = buffer[static_cast<size_t>(layout.seedOffsets[i])];
    }
    if (layout.checkOffset >= 0) {
        header.checkByte = buffer[static_cast<size_t>(layout.checkOffset)];
    }
    header.plain = true;
    for (const HeaderLetter& letter : layout.plainLetters) {
        header.plain = header.plain && buffer[static_cast<size_t>(letter.offset)] ==
                                           static_cast<uint8_t>(letter.letter);
    }
    header.utf8 = buffer[static_cast<size_t>(layout.utf8LetterOffset)] == 'U';

    cursor().textsAreUtf8 = header.utf8 ? 1 : 0;
    if (!header.plain) {
        ScrambleData(buffer, layout.headerLength, static_cast<int32_t>(buffer.size()), 3,
                     header.seeds.data(), 0, nullptr, path);
    }
    cursor().position = layout.headerLength;
    return header;
}

void CheckScrambledBody(const ScrambledHeader& header, const std::string& path) {
    const ScrambledBody& layout = ScrambledBodyLayout(header.kind);
    const bool seeded = header.seeds[0] != 0 || header.seeds[1] != 0 || header.seeds[2] != 0;
    if (layout.checkOffset < 0 || !seeded) {
        return;
    }
    uint8_t checkByte = header.checkByte;
    ScrambleData(cursor().buffer, layout.headerLength, cursor().position, 0, nullptr, 3, &checkByte,
                 path);
}

std::span<const uint8_t> UnreadDataFileBytes() {
    return std::span<const uint8_t>(cursor().buffer)
        .subspan(static_cast<size_t>(cursor().position));
}

int32_t RemainingDataFileBytes() {
    return static_cast<int32_t>(cursor().buffer.size()) - cursor().position;
}

uint8_t ReadByte() {
    return *TakeBytes(1);
}

int8_t ReadSignedByte() {
    return static_cast<int8_t>(ReadByte());
}

uint16_t ReadUInt16() {
    const uint8_t* at = TakeBytes(2);
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

int16_t ReadInt16() {
    return static_cast<int16_t>(ReadUInt16());
}

int32_t ReadInt32() {
    return LittleEndianInt32(TakeBytes(4));
}

void ReadInt32Array(std::span<int32_t> values) {
    if (values.size() > static_cast<size_t>(RemainingDataFileBytes()) / 4) {
        throw DataFileError("read past the end of the data file");
    }
    const uint8_t* at = TakeBytes(static_cast<int64_t>(values.size()) * 4);
    constexpr size_t step = StepBytes / 4;
    for (size_t first = 0; first < values.size(); first += step) {
        if (first != 0) {
            EndRunIfCloseRequested();
        }
        for (int32_t& value : values.subspan(first, std::min(step, values.size() - first))) {
            value = LittleEndianInt32(at);
            at += 4;
        }
    }
}

int32_t ReadCount(int32_t minElementBytes) {
    const int32_t count = ReadInt32();
    if (count < 0 || static_cast<int64_t>(count) * minElementBytes > RemainingDataFileBytes()) {
        throw DataFileError("element count does not fit in the data file");
    }
    return count;
}

std::string_view ReadTextView(std::string& converted, int32_t stagingSize) {
    const int32_t length = ReadInt32();
    if (length <= 0) {
        throw DataFileError("text length of 0");
    }
    const char* at = reinterpret_cast<const char*>(TakeBytes(length));

    // The text ends at its first zero byte, as the staging copy does.
    const void* zero = std::memchr(at, 0, static_cast<size_t>(length));
    std::string_view text(at, zero != nullptr ? static_cast<const char*>(zero) - at : length);
    const auto limit = static_cast<size_t>(stagingSize - 1);
    if (cursor().textsAreUtf8 != 0 && text.size() <= limit) {
        return text;
    }
    converted = cursor().textsAreUtf8 != 0
                    ? std::string(text)
                    : LocaleTextToUtf8(text, LocaleNameOfTextCode(shellState().TextCodeIndex));
    CutAtCharacterBoundary(converted, limit);
    return converted;
}

std::string ReadText(int32_t stagingSize) {
    std::string converted;
    const std::string_view text = ReadTextView(converted, stagingSize);
    return text.data() == converted.data() ? std::move(converted) : std::string(text);
}

void SeekDataFile(int32_t offset) {
    if (offset < 0 || offset > static_cast<int32_t>(cursor().buffer.size())) {
        throw DataFileError("offset outside the data file");
    }
    cursor().position = offset;
}

uint8_t DataFileByteAt(int64_t offset) {
    if (offset < 0 || offset >= static_cast<int64_t>(cursor().buffer.size())) {
        throw DataFileError("offset outside the data file");
    }
    return cursor().buffer[static_cast<size_t>(offset)];
}
