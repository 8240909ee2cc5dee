/*
 * Splits an address as written into host and port text, and reads a port number under a PortRule;
 * the port stays text after splitting so each program applies its own rule.
 */
#include "host_port.h"

namespace ombrel::model {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

HostPortSplit splitHostPort(std::string_view text)
{
    HostPortSplit split;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            split.fault = HostPortFault::UnclosedBracket;
            return split;
        }
        // "[::1]:9100" gives host "::1" and port "9100"; "[::1]" gives no port and "[::1]:" an
        // empty one.
        split.parts.host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':')) {
                split.fault = HostPortFault::JunkAfterBracket;
                return split;
            }
            split.parts.port = std::string(rest.substr(1));
        }
        return split;
    }
    const std::size_t colon = text.find(':');
    // Only a single colon splits: "box:80" gives "box" and "80", while "::1" has more than one and
    // stays all host with no port.
    if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        split.parts.host = text.substr(0, colon);
        split.parts.port = std::string(text.substr(colon + 1));
        return split;
    }
    split.parts.host = text;
    return split;
}

std::optional<std::uint16_t> readPort(std::string_view text, PortRule rule)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (rule.blanks_and_plus_before) {
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        if (text.starts_with('+'))
            text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so the 32-bit sum cannot overflow and "65536" is refused;
        // leading zeros pass, "0080" reads as 80.
        if (value > 65535)
            return std::nullopt;
    }
    // Under kPrinterLinkPorts this refuses "0".
    if (value < rule.lowest)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace ombrel::model
