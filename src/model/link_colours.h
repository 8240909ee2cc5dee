#pragma once

#include <cstdint>

namespace ombrel::model {

// Text colours of the printer address field, which show the state of the printer link.
// Every generation pass sets the connected or the not-connected colour; opening the
// connection sets the opened colour when it finds the link up at once.
inline constexpr std::uint32_t kLinkConnectedColour = 0x00AAAA;
inline constexpr std::uint32_t kLinkOpenedColour = 0x00AAFF;
inline constexpr std::uint32_t kLinkDownColour = 0xFF0000;

} // namespace ombrel::model
