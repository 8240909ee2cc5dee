#pragma once

#include "model/ticket_layout.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::generator {

// A message that ends in "~" is a copy counter: each copy prints its own number.
bool isCopyCounter(std::string_view msg);

// A counter's number in copy k: the number its message begins with (`base`) plus k, with
// the fraction dropped.
std::string counterText(double base, std::int64_t k);

// The whole number a message with an increment holds in copy k >= 1: its whole number
// increased k times. Each increase holds within the int64 range; as they all go one way,
// that is the exact sum held within the range.
std::int64_t incrementedValue(std::string_view msg, std::int64_t increment, std::int64_t k);

// The text a row prints in copy k of a pass that starts at copy 0, before a barcode's data
// is rewritten for the printer: a counter's number, the message increased k times by its
// increment, or the message with copy k's serial number in place of its ${serial}s.
std::string fieldTextOfCopy(const model::FieldRow& row, std::int64_t k,
                            const model::SerialNumbering& serial);

} // namespace ombrel::generator
