// The text of a JSON file as a JSON parser reads it, a character at a time,
// with a bound on the length of each string: a parser keeps a string whole
// until its closing quote, so a file holding one huge string took several
// times the file's size before anything could refuse it. Reading through
// TQTKJsonChars, the parser stops as soon as a string passes the bound.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

// A string in a model file or a table file is at most this many bytes as
// written (escapes counted as written).
inline constexpr std::size_t CQTKMaxJsonText = 64 * 1024;

// Raised by TQTKJsonChars when a string passes its bound; the parser's
// caller names where.
struct EQTKJsonTextTooLong {
    std::size_t offset = 0;  // of the string's opening quote
};

// Where a scan of JSON text stands: inside a string or not, after a
// backslash in one, and since where.
struct TQTKJsonTextScan {
    const char* begin = nullptr;   // of the whole text
    const char* opened = nullptr;  // the opening quote of the string being read; nil outside one
    bool escaped = false;
    std::size_t limit = CQTKMaxJsonText;

    void Step(const char* at)
    {
        const char c = *at;
        if (!opened) {
            if (c == '"')
                opened = at;
            return;
        }
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            opened = nullptr;
        if (opened && static_cast<std::size_t>(at - opened) > limit)
            throw EQTKJsonTextTooLong{static_cast<std::size_t>(opened - begin)};
    }
};

// An iterator over the characters of a JSON text that keeps a scan up to
// date as it moves on (a parser reads each character once, in order).
class TQTKJsonChars {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TQTKJsonChars() = default;
    TQTKJsonChars(const char* at, TQTKJsonTextScan* scan) : at_(at), scan_(scan) {}

    // The text from its start to its end, scanned by `scan`.
    static std::pair<TQTKJsonChars, TQTKJsonChars> Over(std::string_view text, TQTKJsonTextScan& scan)
    {
        scan.begin = text.data();
        scan.opened = nullptr;
        scan.escaped = false;
        return {TQTKJsonChars(text.data(), &scan), TQTKJsonChars(text.data() + text.size(), &scan)};
    }

    const char& operator*() const { return *at_; }
    TQTKJsonChars& operator++()
    {
        scan_->Step(at_);
        ++at_;
        return *this;
    }
    TQTKJsonChars operator++(int)
    {
        TQTKJsonChars before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TQTKJsonChars& a, const TQTKJsonChars& b) { return a.at_ == b.at_; }
    friend bool operator!=(const TQTKJsonChars& a, const TQTKJsonChars& b) { return a.at_ != b.at_; }

private:
    const char* at_ = nullptr;
    TQTKJsonTextScan* scan_ = nullptr;
};
