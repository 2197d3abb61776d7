#pragma once
// What the text floor asks of the floors above it: the window sounds. The application installs
// the answer when it makes its context; until then nothing sounds.

#include <cstdint>

struct TextUpcalls {
    void (*playSoundEffect)(int32_t entry) = nullptr;
};

void InstallTextUpcalls(const TextUpcalls& upcalls);

void PlayWindowSound(int32_t entry);
