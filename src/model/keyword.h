#pragma once

#include <string_view>

namespace ombrel::model {

// Layout keywords ("F2", "code39", "no", "300", "BMP", ...) compare without regard to
// letter case, as a user may type them either way.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

} // namespace ombrel::model
