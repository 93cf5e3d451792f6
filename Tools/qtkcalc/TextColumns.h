// Text in columns on a terminal: East Asian wide and full-width characters
// take two cells, every other character one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// Whether a code point is drawn two cells wide (East Asian Wide or Fullwidth).
inline bool IsWideCodePoint(std::uint32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Cells a UTF-8 text takes on a terminal; a broken sequence counts a cell a byte.
inline int DisplayWidth(const std::string& text)
{
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (bytes <= 1 || i + bytes > text.size()) {
            ++width;
            ++i;
            continue;
        }
        std::uint32_t c = lead & (0x7F >> bytes);
        for (size_t k = 1; k < bytes; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        width += IsWideCodePoint(c) ? 2 : 1;
        i += bytes;
    }
    return width;
}

inline std::string PadLeft(const std::string& text, int width)
{
    return std::string(static_cast<size_t>(std::max(0, width - DisplayWidth(text))), ' ') + text;
}

inline std::string PadRight(const std::string& text, int width)
{
    return text + std::string(static_cast<size_t>(std::max(0, width - DisplayWidth(text))), ' ');
}
