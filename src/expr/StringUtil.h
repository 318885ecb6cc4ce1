#pragma once

// Character classes of the expression lexer. Only ASCII counts: letters
// with accents and other scripts are not letters.
class StringUtil
{
public:
    StringUtil() = delete;

    static bool isLower(unsigned int c) { return c >= 'a' && c <= 'z'; }
    static bool isUpper(unsigned int c) { return c >= 'A' && c <= 'Z'; }
    static bool isAlpha(unsigned int c) { return isLower(c) || isUpper(c); }
    static bool isDigit(unsigned int c) { return c >= '0' && c <= '9'; }
    static bool isAlnum(unsigned int c) { return isAlpha(c) || isDigit(c); }
};
