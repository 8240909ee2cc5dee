#pragma once

#include <cstdint>
#include <string_view>

namespace ombrel::model {

// Text colours of the printer address field, which show the state of the printer link.
// Every repaint sets the connected or the not-connected colour; opening the
// connection sets the opened colour when it finds the link up at once.
inline constexpr std::uint32_t kLinkConnectedColour = 0x00AAAA;
inline constexpr std::uint32_t kLinkOpenedColour = 0x00AAFF;
inline constexpr std::uint32_t kLinkDownColour = 0xFF0000;

// The colour of the printer address field for a state of the printer link: the connected
// colour when it is connected and has an address, red otherwise.
constexpr std::uint32_t addressColour(bool connected, std::string_view remote_address)
{
    return connected && !remote_address.empty() ? kLinkConnectedColour : kLinkDownColour;
}

} // namespace ombrel::model
