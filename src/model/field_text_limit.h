#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrel::model {

// The longest text a row's text holds, counted in UTF-16 units as text fields count: a text
// field lays its whole text out again on every keystroke and every blink of its cursor, and
// beyond this a keystroke would take longer than a tenth of a second. Ticket texts are a few
// hundred characters at most.
inline constexpr std::size_t kMaxFieldTextUnits = 32768;

// The text cut to at most kMaxFieldTextUnits at a character boundary; as it is when it fits.
std::string withinFieldTextLimit(std::string_view utf8);

} // namespace ombrel::model
