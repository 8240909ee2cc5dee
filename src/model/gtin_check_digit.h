#pragma once

#include <string_view>

namespace ombrel::model {

// The check digit, 0 to 9, that ends a UPC-A or EAN-13 number whose other digits are
// `digits`. The one place this rule is written: the layout checks and the simulated printer
// both use it.
int gtinCheckDigit(std::string_view digits);

} // namespace ombrel::model
