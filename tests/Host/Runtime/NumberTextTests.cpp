/*
 * Checks how doubles are rounded and written as text, and how templates are filled. FRound results
 * are fed to FloatToStr in two rows, so rounding and writing are also tested in sequence.
 * FormatGeneral is held against the C library as reference, while the other tests use fixed
 * expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/SysUtils.h"

namespace {

TEST(FRoundTest, HalfAwayFromZeroAfterTheNudge)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // The nudge of 1e-12 must not lift a value truly below half: 0.00004999 is 0.4999 of a step at
    // 4 decimals and stays 0.
    const Case cases[] = {
        {0.12345, 4, 0.1235},          // half up
        {-0.12345, 4, -0.1235},        // half away from zero
        {0.00004999, 4, 0.0},          // below half
        {6.25, 4, 6.25},               // already exact
        {987.654 * 0.001, 4, 0.9877},  // a product of two decimals
        {2.5, 0, 3.0},                 // to whole numbers
        {-2.5, 0, -3.0},               // to whole numbers, negative
        {1234.56789, 2, 1234.57},      // two places
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FRound(c.value, c.decimals, 1e-12), c.expected) << c.value;
    // The sign bit is read directly because -0.0 == 0.0, so a comparison of values would miss a
    // negative zero.
    EXPECT_FALSE(std::signbit(FRound(-0.00001, 4, 1e-12))) << "-0 comes back as 0";
}

TEST(FloatToStrTest, GeneralNumberFormat)
{
    struct Case {
        double value;
        const char* text;
    };
    // The rows pin where the exponent form begins: 0.00001 is plain but 0.000009 is 9E-6, and
    // 999999999999999 is plain but 1e15 is 1E15.
    const Case cases[] = {
        {0.24, "0.24"},
        {3.0, "3"},
        {FRound(987.654 * 0.001, 4, 1e-12), "0.9877"},
        {FRound(6.25, 4, 1e-12), "6.25"},
        {1234567.5, "1234567.5"},
        {0.00001, "0.00001"},
        {0.000009, "9E-6"},
        {1e-6, "1E-6"},
        {1.5e-6, "1.5E-6"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789012345678.0, "1.23456789012346E17"},
        {-0.0, "0"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary residue
        {100.0, "100"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

// The digits kept are those C's printf rounds to (halves to even on the exact
// binary value), for any double and any number of digits.
TEST(FloatToStrTest, RoundsAsPrintfDoes)
{
    // The precision of %e counts digits after the point, hence precision - 1 for the same number
    // of significant digits. Both texts are read back as numbers since their spelling differs, as
    // in 9E-6 against 9e-06.
    const auto sameNumber = [](double value, int precision) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.*e", precision - 1, value);
        return std::strtold(FormatGeneral(value, precision).c_str(), nullptr) == std::strtold(printed, nullptr);
    };
    // Ties show at low precision: to one digit 2.5 gives 2 and 3.5 gives 4. The smallest and
    // largest doubles test the ends of the exponent range.
    const double halves[] = {0.125,
                             0.375,
                             2.5,
                             3.5,
                             1e23,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             0.1,
                             1234567890.5};
    for (const double value : halves)
        for (int precision = 1; precision <= 17; ++precision)
            EXPECT_TRUE(sameNumber(value, precision)) << value << " to " << precision << " digits";
    // The fixed seed repeats the same patterns on each run, so a failure can be reproduced.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t pattern = bits();
        double value;
        std::memcpy(&value, &pattern, sizeof value);
        // A NaN never equals itself, so sameNumber would fail on it whatever the text.
        if (!std::isfinite(value))
            continue;
        // Odd rounds use 15 digits, as FloatToStr does; even ones cycle through 1 to 17, for
        // example i = 18 gives 2.
        const int precision = i % 2 ? 15 : 1 + i % 17;
        ASSERT_TRUE(sameNumber(value, precision)) << pattern << " to " << precision << " digits";
    }
}

TEST(FormatTest, TemplatesOfExpressionTexts)
{
    EXPECT_EQ(Format("%g<长度>*%g<宽度>", {3.6, 0.24}), "3.6<长度>*0.24<宽度>");
    EXPECT_EQ(Format("(%s)*%g", {"1.2+3", 2}), "(1.2+3)*2");
    EXPECT_EQ(Format("InternalQtyID = %d", {42}), "InternalQtyID = 42");
    EXPECT_EQ(Format("(%s=%d)and(SameText(%s, %s))", {"A", 1, "Name", "'x'"}), "(A=1)and(SameText(Name, 'x'))");
    // The double nearest 1.005 lies just below it, so two decimals give 1.00, not 1.01.
    EXPECT_EQ(Format("%.2f|%5d|%-4s|%%", {1.005, 7, "ab"}), "1.00|    7|ab  |%");
    // The number before the colon picks the argument, counted from 0.
    EXPECT_EQ(Format("%1:s-%0:s", {"a", "b"}), "b-a");
}

TEST(FormatTest, MissingOrIncompatibleArgumentRaises)
{
    EXPECT_THROW(Format("%g and %g", {1.0}), EConvertError);
    // %d does not truncate a fraction and %s does not turn a number into text, although %g above
    // accepts the integer 2.
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("trailing %", {}), EConvertError);
}

}  // namespace
