/*
 * Builds a glyph from text rows, dropping columns past the fifth and leaving the cells after a
 * short row's end at 0.
 */
#include "widgets/PixelGlyph.h"

#include <cstring>

PixelGlyph PixelGlyph::fromRows(const char* const rows[SIZE])
{
    PixelGlyph glyph;
    const size_t width = std::strlen(rows[0]);
    glyph.width = static_cast<unsigned char>(width < SIZE ? width : SIZE);
    for (int r = 0; r < SIZE; ++r) {
        for (int c = 0; c < glyph.width && rows[r][c] != '\0'; ++c) {
            glyph.pixels[r][c] = rows[r][c] == 'X' ? 1 : 0;
        }
    }
    return glyph;
}
