/*
 * Turns numbers and format strings into text with a point as decimal separator. Format walks the
 * format string once, reads one directive at a time, picks the argument and hands floating values
 * to FormatGeneral, FixedText or ScientificText; integers and texts are converted in place. The
 * result then goes through Pad and is appended to the output. A directive that is cut short, of
 * unknown type or without a fitting argument ends in EConvertError, so no partial text is
 * returned.
 */
#include "Host/Runtime/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// NaN is tested first because it compares false with 0 and would otherwise come out as "INF".
std::string NonFinite(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

// Works on the rounded scientific digits, so the choice of notation follows the rounding:
// 999999999999999.9 at 15 digits becomes 1.00000000000000e+15 and prints as "1E15", not as fixed
// text.
std::string FormatGeneral(double value, int precision)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    if (precision < 1 || precision > 18)
        precision = 15;
    // Negative zero equals 0.0 too, so it also prints without a sign.
    if (value == 0.0)
        return "0";
    // The digits of "%.*e", rounded exactly as C's printf rounds them, in less
    // than half its instructions (a CSV bill writes one such number a line),
    // trailing zeros dropped; the text is put together in place.
    char printed[64];
    const char* const end =
        std::to_chars(printed, printed + sizeof printed, value, std::chars_format::scientific, precision - 1).ptr;
    const bool negative = printed[0] == '-';
    char digits[24];
    int n = 0;
    const char* p = printed + (negative ? 1 : 0);
    // Collects the mantissa digits without the point: 1234.5 gives the digits 12345, once the
    // zeros are dropped, and exponent 3.
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.')
            digits[n++] = *p;
    int exponent = 0;  // of the first digit
    if (p != end) {
        ++p;
        // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
        if (*p == '+')
            ++p;
        std::from_chars(p, end, exponent);
    }
    // At least one digit stays, since the branches below read digits[0].
    while (n > 1 && digits[n - 1] == '0')
        --n;
    char text[64];
    char* out = text;
    if (negative)
        *out++ = '-';
    // Fixed notation from 0.00001 up to 15 integer digits.
    if (exponent >= 0 && exponent < 15) {
        const int whole = exponent + 1;
        out = std::copy_n(digits, std::min(n, whole), out);
        // With no more digits than integer places, zeros fill the gap and no point is written:
        // 1500 has digits 15 and whole 4, so two zeros follow. For 1234.5 the fifth digit goes
        // behind the point.
        if (n <= whole) {
            out = std::fill_n(out, whole - n, '0');
        } else {
            *out++ = '.';
            out = std::copy(digits + whole, digits + n, out);
        }
    } else if (exponent < 0 && exponent >= -5) {
        *out++ = '0';
        *out++ = '.';
        // The zeros between the point and the first digit: 0.00015 has exponent -4, so three zeros
        // come before 15.
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy_n(digits, n, out);
    } else {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + n, out);
        }
        *out++ = 'E';
        out = std::to_chars(out, text + sizeof text, exponent).ptr;
    }
    return std::string(text, out);
}

std::string FloatToStr(double value)
{
    return FormatGeneral(value, 15);
}

std::string QuotedStr(std::string_view text)
{
    std::string result = "'";
    for (char c : text) {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result + "'";
}

namespace {

[[noreturn]] void InvalidFormat(std::string_view format)
{
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Width counts bytes and is a minimum: longer text is never cut, and the -1 of an absent width
// leaves the text as it is.
std::string Pad(std::string text, int width, bool left)
{
    if (width > 0 && static_cast<int>(text.size()) < width) {
        const std::string fill(width - text.size(), ' ');
        text = left ? text + fill : fill + text;
    }
    return text;
}

std::string FixedText(double v, int precision, bool thousands)
{
    if (!std::isfinite(v))
        return NonFinite(v);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    std::string s = buf;
    // Drops the sign when rounding left only zeros: -0.001 with two decimals gives "-0.00", which
    // becomes "0.00".
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) {
        if (!s.empty() && s[0] == '-')
            s.erase(0, 1);  // no negative zero
    }
    if (thousands) {
        const bool neg = !s.empty() && s[0] == '-';
        const auto dot = s.find('.');
        std::string intPart = s.substr(neg ? 1 : 0, (dot == std::string::npos ? s.size() : dot) - (neg ? 1 : 0));
        std::string grouped;
        for (size_t i = 0; i < intPart.size(); ++i) {
            // A comma goes in wherever the digits still to come are a multiple of three: in
            // 1234567 before the 2 (six left) and before the 5 (three left). The sign was set
            // aside so that it is not counted as a digit.
            if (i > 0 && (intPart.size() - i) % 3 == 0)
                grouped += ',';
            grouped += intPart[i];
        }
        if (neg)
            grouped.insert(0, 1, '-');
        if (dot != std::string::npos)
            grouped += s.substr(dot);
        s = std::move(grouped);
    }
    return s;
}

// Precision counts significant digits, one of them before the point: 12345 with precision 3 gives
// "1.23E+004".
std::string ScientificText(double v, int precision)
{
    if (!std::isfinite(v))
        return NonFinite(v);
    // Host form: mantissa with precision-1 decimals, "E", sign and at least three exponent digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, v);
    std::string s = buf;
    const auto e = s.find('E');
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    const char sign = exp[0];
    std::string digits = exp.substr(1);
    // printf writes at least two exponent digits; zeros go in front up to three, and longer
    // exponents stay as they are.
    while (digits.size() < 3)
        digits.insert(0, 1, '0');
    mant += 'E';
    mant += sign;
    mant += digits;
    return mant;
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args)
{
    // Pointers to the arguments make them reachable by index; the list they point into outlives
    // this call.
    const std::vector<const TVarRec*> list = [&] {
        std::vector<const TVarRec*> v;
        for (const auto& a : args)
            v.push_back(&a);
        return v;
    }();
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= format.size())
            InvalidFormat(format);
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        // [index:]
        size_t j = i;
        int number = -1;
        // Returns -1 when no digit stands at k, which keeps an absent number apart from a written
        // 0, and moves k past the digits it read.
        auto readNumber = [&](size_t& k) {
            int v = -1;
            while (k < format.size() && format[k] >= '0' && format[k] <= '9') {
                v = (v < 0 ? 0 : v * 10) + (format[k] - '0');
                ++k;
            }
            return v;
        };
        // Read with a separate position, because digits here may be an index or a width. Only a
        // colon after them makes them an index; otherwise i has not moved and they are read again
        // as the width.
        number = readNumber(j);
        if (j < format.size() && format[j] == ':') {
            if (number < 0)
                InvalidFormat(format);
            // An index also moves the running position: after "%1:s" a plain "%s" takes argument
            // 2.
            next = static_cast<size_t>(number);
            i = j + 1;
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        const int width = readNumber(i);
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A point without digits counts as precision 0, unlike no point at all, which leaves
            // -1 and lets the type choose its default.
            precision = readNumber(i);
            if (precision < 0)
                precision = 0;
        }
        if (i >= format.size())
            InvalidFormat(format);
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (next >= list.size())
            InvalidFormat(format);
        const auto& value = list[next++]->Value();
        std::string text;
        switch (type) {
            case 'd':
            case 'u':
            case 'x': {
                if (!std::holds_alternative<int64_t>(value))
                    InvalidFormat(format);
                const int64_t v = std::get<int64_t>(value);
                if (type == 'x') {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
                    text = buf;
                } else {
                    // For 'u' only the low 32 bits are kept, so -1 prints as 4294967295.
                    text = std::to_string(type == 'u' ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v);
                }
                // For integers the precision is a minimum number of digits, with the sign not
                // counted: -5 under "%.3d" gives "-005".
                if (precision > 0) {
                    const bool neg = !text.empty() && text[0] == '-';
                    std::string digits = neg ? text.substr(1) : text;
                    while (static_cast<int>(digits.size()) < precision)
                        digits.insert(0, 1, '0');
                    if (neg)
                        digits.insert(0, 1, '-');
                    text = std::move(digits);
                }
                break;
            }
            case 'g':
            case 'f':
            case 'e':
            case 'n': {
                double v;
                if (std::holds_alternative<double>(value))
                    v = std::get<double>(value);
                else if (std::holds_alternative<int64_t>(value))
                    v = static_cast<double>(std::get<int64_t>(value));
                else
                    InvalidFormat(format);
                if (type == 'g')
                    text = FormatGeneral(v, precision < 0 ? 15 : precision);
                else if (type == 'e')
                    text = ScientificText(v, precision < 0 ? 15 : (precision == 0 ? 1 : precision));
                else
                    text = FixedText(v, precision < 0 ? 2 : precision, type == 'n');
                break;
            }
            case 's': {
                if (!std::holds_alternative<std::string>(value))
                    InvalidFormat(format);
                text = std::get<std::string>(value);
                // For texts the precision is a maximum in bytes: "%.3s" turns "abcdef" into "abc".
                if (precision >= 0 && static_cast<int>(text.size()) > precision)
                    text.resize(precision);
                break;
            }
            default:
                InvalidFormat(format);
        }
        out += Pad(std::move(text), width, left);
    }
    return out;
}
