#pragma once

// One character of the tiny 5×5 pixel font: rows from the top, 1 for a
// set pixel; columns at or beyond the width stay 0.
struct PixelGlyph
{
    static constexpr int SIZE = 5;

    unsigned char width = 0;
    unsigned char pixels[SIZE][SIZE] = {};

    // rows: SIZE strings of 'X' (set) and '.' (clear), the width the
    // length of the first.
    static PixelGlyph fromRows(const char* const rows[SIZE]);
};
