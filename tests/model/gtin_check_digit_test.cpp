/*
 * Checks the check digit that gtinCheckDigit derives from a digit string without it, against known
 * answers, all zeros included.
 */
#include "model/gtin_check_digit.h"

#include <gtest/gtest.h>

namespace {

TEST(GtinCheckDigit, CheckDigitsOfKnownNumbers)
{
    EXPECT_EQ(ombrel::model::gtinCheckDigit("03600029145"), 2);
    EXPECT_EQ(ombrel::model::gtinCheckDigit("400638133393"), 1);
    EXPECT_EQ(ombrel::model::gtinCheckDigit("00000000000"), 0);
    EXPECT_EQ(ombrel::model::gtinCheckDigit("12345678901"), 2);
}

} // namespace
