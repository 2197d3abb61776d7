// The archive codecs against the references players already get from other programs: the Huffman
// decoder and LZ+Huffman against zlib's inflate, the LZ decoder against LZ4, the archive key
// against a plain memory copy. Each runs on image, sound and text data of 4 MB, in memory. The
// vs_* counter is the reference's time divided by ours (above 1: ours is faster), both timed the
// same way (the fastest of several rounds) in the same run.

#include "data/archive/dxa_codecs.h"
#include "data/archive/dxa_format.h"
#include "game_like_data.h"
#include "reference_timing.h"
#include "writer/dxa_writer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <lz4.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// The size requested from MakeGameData for each kind's corpus.
constexpr size_t CorpusBytes = size_t{4} << 20;

// One data kind in every encoding the benchmarks decode. lzHuffman is the Huffman coding of the LZ
// output, not of plain, so decoding it takes two steps.
struct Corpus {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> lz;
    std::vector<uint8_t> huffman;
    std::vector<uint8_t> lzHuffman;
    std::vector<uint8_t> zlib;
    std::vector<uint8_t> lz4;
};

// compressBound gives the worst-case size, and compress2 overwrites size with the bytes it wrote,
// so the vector is trimmed to that. Any result other than Z_OK throws.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& plain) {
    uLongf size = compressBound(plain.size());
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION) !=
        Z_OK) {
        throw std::runtime_error("zlib compression failed");
    }
    packed.resize(size);
    return packed;
}

// LZ4 takes int sizes, which the 4 MiB corpus fits. LZ4_compress_default returns 0 on failure, and
// that throws.
std::vector<uint8_t> Lz4Compress(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> packed(
        static_cast<size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    const int size = LZ4_compress_default(
        reinterpret_cast<const char*>(plain.data()), reinterpret_cast<char*>(packed.data()),
        static_cast<int>(plain.size()), static_cast<int>(packed.size()));
    if (size <= 0) {
        throw std::runtime_error("LZ4 compression failed");
    }
    packed.resize(static_cast<size_t>(size));
    return packed;
}

// Builds each kind's corpus on first use and keeps it in a function-local map, so every benchmark
// of a kind decodes the same bytes and encoding is paid once. References stay valid because
// std::map never moves its nodes on insertion.
const Corpus& CorpusOf(GameDataKind kind) {
    static std::map<GameDataKind, Corpus> corpora;
    auto found = corpora.find(kind);
    if (found != corpora.end()) {
        return found->second;
    }
    Corpus corpus;
    corpus.plain = MakeGameData(kind, CorpusBytes, 1);
    corpus.lz = writer::EncodeDxaLz(corpus.plain);
    corpus.huffman = writer::EncodeDxaHuffman(corpus.plain);
    // Huffman over the LZ stream, matching the two-step decode in DecodeLzHuffman.
    corpus.lzHuffman = writer::EncodeDxaHuffman(corpus.lz);
    corpus.zlib = ZlibCompress(corpus.plain);
    corpus.lz4 = Lz4Compress(corpus.plain);
    // Sizes are printed as a share of the original. For example, 1,048,576 LZ bytes from 4,194,304
    // plain bytes prints 25.0%.
    std::fprintf(stderr,
                 "codec bench %s: %.1f MB; LZ %.1f%%, Huffman %.1f%%, LZ+Huffman %.1f%%, zlib "
                 "%.1f%%, LZ4 %.1f%%\n",
                 GameDataKindName(kind), corpus.plain.size() / 1e6,
                 100.0 * corpus.lz.size() / corpus.plain.size(),
                 100.0 * corpus.huffman.size() / corpus.plain.size(),
                 100.0 * corpus.lzHuffman.size() / corpus.plain.size(),
                 100.0 * corpus.zlib.size() / corpus.plain.size(),
                 100.0 * corpus.lz4.size() / corpus.plain.size());
    // The key is absent here because find failed, so emplace always inserts.
    return corpora.emplace(kind, std::move(corpus)).first->second;
}

// The reference's time, measured once per name and kind.
double ReferenceSeconds(const std::string& name, GameDataKind kind,
                        const std::function<void()>& call) {
    // Only a new name and kind pair is timed. BM_DecodeHuffman and BM_DecodeLzHuffman both pass
    // "zlib" with the same inflate, so the second one reuses the first one's time.
    static std::map<std::pair<std::string, GameDataKind>, double> measured;
    auto [at, added] = measured.try_emplace({name, kind}, 0.0);
    if (added) {
        at->second = SecondsPerCall(call);
    }
    return at->second;
}

// size goes in as the output capacity and comes back as the bytes written. A short result throws
// just like an error code does.
void ZlibInflate(const Corpus& corpus, std::vector<uint8_t>& output) {
    uLongf size = output.size();
    if (uncompress(output.data(), &size, corpus.zlib.data(), corpus.zlib.size()) != Z_OK ||
        size != corpus.plain.size()) {
        throw std::runtime_error("zlib inflate failed");
    }
}

// LZ4_decompress_safe returns a negative value on a malformed stream, or otherwise the bytes
// written. One comparison with the plain size catches both cases.
void Lz4Decode(const Corpus& corpus, std::vector<uint8_t>& output) {
    const int size = LZ4_decompress_safe(
        reinterpret_cast<const char*>(corpus.lz4.data()), reinterpret_cast<char*>(output.data()),
        static_cast<int>(corpus.lz4.size()), static_cast<int>(output.size()));
    if (size != static_cast<int>(corpus.plain.size())) {
        throw std::runtime_error("LZ4 decode failed");
    }
}

// The decoders report failure by returning false. These wrappers turn that into an exception, the
// same way the references fail.
void DecodeHuffman(const Corpus& corpus, std::vector<uint8_t>& output) {
    if (!DecodeArchiveHuffman(corpus.huffman, output)) {
        throw std::runtime_error("Huffman decode failed");
    }
}

void DecodeLz(const Corpus& corpus, std::vector<uint8_t>& output) {
    if (!DecodeArchiveLz(corpus.lz, output)) {
        throw std::runtime_error("LZ decode failed");
    }
}

// Huffman first restores the LZ stream into lz, which the caller sizes to corpus.lz.size(). LZ
// then rebuilds output from it, and || stops at the first failure.
void DecodeLzHuffman(const Corpus& corpus, std::vector<uint8_t>& lz, std::vector<uint8_t>& output) {
    if (!DecodeArchiveHuffman(corpus.lzHuffman, lz) || !DecodeArchiveLz(lz, output)) {
        throw std::runtime_error("LZ+Huffman decode failed");
    }
}

// The registrations pass 0 to 2 through DenseRange as the index into GameDataKinds.
GameDataKind KindOf(const benchmark::State& state) {
    return GameDataKinds[state.range(0)];
}

// Runs our decode in the benchmark loop, checks its output once and sets the counters.
void MeasureDecode(benchmark::State& state, const std::function<void(std::vector<uint8_t>&)>& ours,
                   const char* referenceName,
                   const std::function<void(std::vector<uint8_t>&)>& reference) {
    const GameDataKind kind = KindOf(state);
    const Corpus& corpus = CorpusOf(kind);
    std::vector<uint8_t> output(corpus.plain.size());
    // One untimed decode checks the bytes first, so a wrong decoder is skipped before any speed is
    // recorded.
    ours(output);
    if (output != corpus.plain) {
        state.SkipWithError("the decoded bytes differ from the original");
        return;
    }
    for (auto _ : state) {
        ours(output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetLabel(GameDataKindName(kind));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.plain.size()));
    // A separate buffer, so the reference never writes into output.
    std::vector<uint8_t> scratch(corpus.plain.size());
    // Both sides are timed with SecondsPerCall, not the loop's own timing, so the ratio compares
    // like with like.
    const double referenceSeconds =
        ReferenceSeconds(referenceName, kind, [&] { reference(scratch); });
    const double ourSeconds = SecondsPerCall([&] { ours(output); });
    // For example, a reference time of 8 ms against ours at 4 ms gives vs_zlib = 2. The 4,194,304
    // bytes over 0.008 s give zlib_MBps of about 524.
    state.counters[std::string("vs_") + referenceName] = referenceSeconds / ourSeconds;
    state.counters[std::string(referenceName) + "_MBps"] =
        corpus.plain.size() / referenceSeconds / 1e6;
}

// CorpusOf is called again inside MeasureDecode, and that call returns the cached corpus.
void BM_DecodeHuffman(benchmark::State& state) {
    const Corpus& corpus = CorpusOf(KindOf(state));
    MeasureDecode(
        state, [&](std::vector<uint8_t>& out) { DecodeHuffman(corpus, out); }, "zlib",
        [&](std::vector<uint8_t>& out) { ZlibInflate(corpus, out); });
}
BENCHMARK(BM_DecodeHuffman)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DecodeLz(benchmark::State& state) {
    const Corpus& corpus = CorpusOf(KindOf(state));
    MeasureDecode(
        state, [&](std::vector<uint8_t>& out) { DecodeLz(corpus, out); }, "lz4",
        [&](std::vector<uint8_t>& out) { Lz4Decode(corpus, out); });
}
BENCHMARK(BM_DecodeLz)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DecodeLzHuffman(benchmark::State& state) {
    const Corpus& corpus = CorpusOf(KindOf(state));
    // The intermediate buffer is allocated once, outside the timed loop.
    std::vector<uint8_t> lz(corpus.lz.size());
    MeasureDecode(
        state, [&](std::vector<uint8_t>& out) { DecodeLzHuffman(corpus, lz, out); }, "zlib",
        [&](std::vector<uint8_t>& out) { ZlibInflate(corpus, out); });
}
BENCHMARK(BM_DecodeLzHuffman)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The references on their own, beside ours in the listing.
void BM_ZlibInflate(benchmark::State& state) {
    const Corpus& corpus = CorpusOf(KindOf(state));
    std::vector<uint8_t> output(corpus.plain.size());
    for (auto _ : state) {
        ZlibInflate(corpus, output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetLabel(GameDataKindName(KindOf(state)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.plain.size()));
}
BENCHMARK(BM_ZlibInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Lz4Decode(benchmark::State& state) {
    const Corpus& corpus = CorpusOf(KindOf(state));
    std::vector<uint8_t> output(corpus.plain.size());
    for (auto _ : state) {
        Lz4Decode(corpus, output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetLabel(GameDataKindName(KindOf(state)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.plain.size()));
}
BENCHMARK(BM_Lz4Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The archive key over a buffer that stays in the cache, against copying the same bytes.
void BM_ApplyArchiveKey(benchmark::State& state) {
    // 256 KiB so that the buffer stays in the cache.
    constexpr size_t Size = size_t{256} << 10;
    const ArchiveKey key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
    std::vector<uint8_t> bytes(Size, 0x5A);
    std::vector<uint8_t> copy(Size);
    // Odd start positions and lengths, as files begin at any key position.
    const auto apply = [&] { XorWithArchiveKey({bytes.data() + 3, Size - 5}, 12345, key); };
    for (auto _ : state) {
        // Repeated XOR toggles the bytes back and forth; the values do not matter to the timing.
        apply();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Size));
    // GameDataKind::Image only fills the map key, so the memcpy time is measured once per process.
    const double memcpySeconds = ReferenceSeconds("memcpy", GameDataKind::Image, [&] {
        std::memcpy(copy.data(), bytes.data(), Size);
        benchmark::ClobberMemory();
    });
    // Above 1 means applying the key is faster than copying the same bytes.
    state.counters["vs_memcpy"] = memcpySeconds / SecondsPerCall(apply);
    state.counters["memcpy_MBps"] = Size / memcpySeconds / 1e6;
}
BENCHMARK(BM_ApplyArchiveKey);

} // namespace
