// Text in columns on a terminal: East Asian wide and full-width characters
// take two cells, every other character one; control characters are shown,
// not obeyed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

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

// A text as a terminal is to show it: each control character (C0, DEL and
// the C1 controls), which a terminal would obey (ring the bell, move the
// cursor, begin an escape sequence), as a visible escape: "\n", "\r", "\t",
// else "\x1b" ("\u009b" for a C1 control); a byte that begins no UTF-8
// character as "\xff". The rest as it stands.
inline std::string VisibleText(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    const auto escape = [](std::string& out, const char* prefix, unsigned char code) {
        out.append(prefix).append(1, digits[code >> 4]).append(1, digits[code & 0xF]);
    };
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0x20 && lead < 0x7F) {
            shown += text[i++];
            continue;
        }
        const size_t bytes = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (bytes > 1 && i + bytes <= text.size() &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i + 1),
                        text.begin() + static_cast<std::ptrdiff_t>(i + bytes),
                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; })) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (lead == 0xC2 && next < 0xA0)  // U+0080 to U+009F
                escape(shown, "\\u00", next);
            else
                shown.append(text.substr(i, bytes));
            i += bytes;
            continue;
        }
        if (lead == '\n')
            shown += "\\n";
        else if (lead == '\r')
            shown += "\\r";
        else if (lead == '\t')
            shown += "\\t";
        else
            escape(shown, "\\x", lead);
        ++i;
    }
    return shown;
}
