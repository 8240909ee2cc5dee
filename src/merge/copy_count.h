#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ombrel::merge {

// A copy count as a person writes it on a command line or in a quantity column: decimal
// digits, blanks around them allowed, from 0 to the most copies one pass builds. None for
// anything else: a sign, a fraction, a word or a number beyond the bound. Unlike the
// window's copies field, which reads "2.5" or "2 tickets" as 2, nothing is guessed.
std::optional<std::int64_t> parseCopyCount(std::string_view text);

// A quantity column's count: a copy count, also written with a fraction of zeros ("2.0",
// "3.00"), as spreadsheets write whole numbers of a column they hold as numbers.
std::optional<std::int64_t> parseQuantity(std::string_view text);

} // namespace ombrel::merge
