#pragma once
// Bytes like those that games keep in their archives, made in code from a fixed seed so that every
// run measures the same data: bitmap images (flat areas, gradients and textured patches), PCM sound
// (sums of tones with a little noise) and script text (a small vocabulary, Japanese and ASCII).

#include <cstddef>
#include <cstdint>
#include <vector>

enum class GameDataKind { Image, Sound, Text };
inline constexpr GameDataKind GameDataKinds[] = {GameDataKind::Image, GameDataKind::Sound,
                                                 GameDataKind::Text};

const char* GameDataKindName(GameDataKind kind);
// size bytes of the kind; the seed picks one of many different files of the kind.
std::vector<uint8_t> MakeGameData(GameDataKind kind, size_t size, uint64_t seed);
