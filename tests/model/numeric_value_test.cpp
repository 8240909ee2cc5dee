/*
 * Tests two readers of the number a free text begins with: numericValue reads decimals with an
 * optional exponent, and integerValue reads whole numbers. Both give 0 when no number starts the
 * text instead of failing.
 */
#include "model/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using ombrel::model::integerValue;
using ombrel::model::numericValue;

struct NumberCase
{
    std::string text;
    double value;
};

TEST(NumericValue, ReadsTheNumberATextBeginsWith)
{
    // Reading stops at the first character that cannot continue a decimal, so "1,5" gives 1 and a
    // dangling "1e+" gives 1. Hex, "nan" and "inf" are not read, while leading blanks are skipped.
    const NumberCase cases[] = {
        {"", 0},        {"x", 0},       {"-", 0},           {"+", 0},
        {".", 0},       {"3.25", 3.25}, {"6.0", 6},         {"12.7~", 12.7},
        {"100~", 100},  {"-90", -90},   {"+90", 90},        {".5", 0.5},
        {"5.", 5},      {"1e3", 1000},  {"1E+2x", 100},     {"2e-1", 0.2},
        {"1e", 1},      {"1e+", 1},     {"7abc", 7},        {" 42", 42},
        {"1,5", 1},     {"0x10", 0},    {"nan", 0},         {"inf", 0},
        {"-0.5", -0.5}, {"1e-999", 0},  {"0.0000e-400", 0}, {"99999999999999999999", 1e20},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(NumericValue, OutOfRangeReadsAsInfinityWithoutFailing)
{
    EXPECT_EQ(numericValue("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(numericValue("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(numericValue(std::string(400, '9')), std::numeric_limits<double>::infinity());
    // A value too small for a double reads as 0 rather than as an error.
    EXPECT_EQ(numericValue("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(IntegerValue, ReadsTheLeadingWholeNumberAndSaturates)
{
    EXPECT_EQ(integerValue(""), 0);
    EXPECT_EQ(integerValue("abc"), 0);
    EXPECT_EQ(integerValue("100"), 100);
    EXPECT_EQ(integerValue("-5x"), -5);
    // Reading stops at the point, so "12.7" gives 12, and values beyond the int64 range clamp to
    // its limits.
    EXPECT_EQ(integerValue("12.7"), 12);
    EXPECT_EQ(integerValue("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(integerValue("-99999999999999999999"), std::numeric_limits<std::int64_t>::min());
}

} // namespace
