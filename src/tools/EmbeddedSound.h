#pragma once

#include <cstddef>
#include <cstdint>

// The sound the signal-generator window plays from memory: a complete WAV
// image (mono, 8-bit, 11025 Hz, 7900 samples, about 0.72 s) of a short
// decaying two-partial tone, computed when the program is compiled.
class EmbeddedSound
{
public:
    static constexpr size_t SIZE = 7944;
    static constexpr size_t DATA_BYTES = 7900;
    static constexpr unsigned RATE = 11025;

    EmbeddedSound() = delete;

    static const uint8_t* data();
    static constexpr size_t size() { return SIZE; }
};
