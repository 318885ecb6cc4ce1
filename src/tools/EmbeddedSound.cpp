#include "tools/EmbeddedSound.h"

#include <array>

namespace {

using Image = std::array<uint8_t, EmbeddedSound::SIZE>;

constexpr double PI = 3.14159265358979323846;
constexpr double FUNDAMENTAL_HZ = 880.0;
constexpr int ATTACK_SAMPLES = 60;
// Per-sample fall: about -31 dB by the last sample.
constexpr double DECAY = 0.99955;
constexpr double LEVEL = 100.0; // of 127 around the 8-bit midpoint

// A phasor turning by one step per sample: cos and sin of the step from
// their series (the steps here stay below 1 rad, where 12 terms are exact
// to the last bit of a double).
struct Rotor
{
    double stepCos = 1.0, stepSin = 0.0;
    double c = 1.0, s = 0.0;

    constexpr explicit Rotor(double step)
    {
        double cosSum = 0.0, sinSum = 0.0, term = 1.0;
        for (int k = 0; k < 24; ++k) {
            const double signed_ = (k / 2) % 2 == 0 ? term : -term;
            if (k % 2 == 0) {
                cosSum += signed_;
            } else {
                sinSum += signed_;
            }
            term = term * step / (k + 1);
        }
        stepCos = cosSum;
        stepSin = sinSum;
    }

    constexpr double next()
    {
        const double value = s;
        const double c2 = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = c2;
        return value;
    }
};

constexpr void put32(Image& image, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i) {
        image[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

constexpr void put16(Image& image, size_t at, uint16_t v)
{
    image[at] = static_cast<uint8_t>(v & 0xFF);
    image[at + 1] = static_cast<uint8_t>(v >> 8);
}

constexpr void putTag(Image& image, size_t at, const char* tag)
{
    for (size_t i = 0; i < 4; ++i) {
        image[at + i] = static_cast<uint8_t>(tag[i]);
    }
}

constexpr Image makeImage()
{
    Image image{};
    putTag(image, 0, "RIFF");
    put32(image, 4, EmbeddedSound::SIZE - 8);
    putTag(image, 8, "WAVE");
    putTag(image, 12, "fmt ");
    put32(image, 16, 16);
    put16(image, 20, 1); // PCM
    put16(image, 22, 1); // mono
    put32(image, 24, EmbeddedSound::RATE);
    put32(image, 28, EmbeddedSound::RATE); // bytes per second
    put16(image, 32, 1);                   // bytes per frame
    put16(image, 34, 8);
    putTag(image, 36, "data");
    put32(image, 40, EmbeddedSound::DATA_BYTES);

    const double step = 2.0 * PI * FUNDAMENTAL_HZ / EmbeddedSound::RATE;
    Rotor fundamental(step), octave(2.0 * step);
    double envelope = 1.0;
    for (size_t i = 0; i < EmbeddedSound::DATA_BYTES; ++i) {
        const double attack = i < ATTACK_SAMPLES ? static_cast<double>(i) / ATTACK_SAMPLES : 1.0;
        const double wave = 0.75 * fundamental.next() + 0.25 * octave.next();
        const double sample = 128.0 + LEVEL * attack * envelope * wave; // 28..228
        image[44 + i] = static_cast<uint8_t>(static_cast<int>(sample + 0.5));
        envelope *= DECAY;
    }
    return image;
}

constexpr Image IMAGE = makeImage();

} // namespace

const uint8_t* EmbeddedSound::data()
{
    return IMAGE.data();
}
