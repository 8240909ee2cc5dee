#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::model {

// The number a text begins with: optional blanks, sign, digits, decimal point and exponent.
// A text that begins with no number is 0. Independent of the process locale; never throws.
// A value beyond the range of double reads as plus or minus infinity.
double numericValue(std::string_view text);

// The whole number a text begins with (optional blanks, sign, digits), 0 when none.
// Saturates at the limits of int64 instead of overflowing.
std::int64_t integerValue(std::string_view text);

// A real made whole by dropping its fraction, held within the int64 range (NaN gives 0).
std::int64_t truncateToInteger(double value);

// The sum of two whole numbers, held within the int64 range.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

} // namespace ombrel::model
