#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel::model {

// Ticket printers take their jobs on this TCP port; the simulated printer listens on it.
inline constexpr std::uint16_t kPrinterPort = 9100;

// A network address as a person writes it, for the printer link and the simulated
// printer's listener alike: HOST, HOST:PORT, [IPv6] or [IPv6]:PORT. A text with more than
// one colon and no brackets is all host: an IPv6 address on the default port.
struct HostPort
{
    std::string host;
    std::optional<std::string> port; // the text after the colon, when a colon is there
};

enum class HostPortFault
{
    None,
    UnclosedBracket,  // "[::1"
    JunkAfterBracket, // "[::1]x": only ":PORT" may follow "]"
};

struct HostPortSplit
{
    HostPort parts;
    HostPortFault fault = HostPortFault::None;
};

// The host and port of `text`, as written; each program judges the host by its own needs.
HostPortSplit splitHostPort(std::string_view text);

// Which port texts a program takes. Both take decimal digits up to 65535, with blanks after
// them. The printer link needs a real port (1 and up) that starts with a digit; the
// listener also takes 0 (any free port) and blanks or a "+" before the digits.
struct PortRule
{
    std::uint16_t lowest = 1;
    bool blanks_and_plus_before = false;
};

inline constexpr PortRule kPrinterLinkPorts{.lowest = 1, .blanks_and_plus_before = false};
inline constexpr PortRule kListenerPorts{.lowest = 0, .blanks_and_plus_before = true};

// The port a text names under `rule`; none when it names none.
std::optional<std::uint16_t> readPort(std::string_view text, PortRule rule);

} // namespace ombrel::model
