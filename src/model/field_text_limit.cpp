#include "field_text_limit.h"

namespace ombrel::model {

namespace {

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A character of four UTF-8 bytes lies outside the basic plane: two UTF-16 units.
std::size_t unitsOf(char lead)
{
    return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1;
}

} // namespace

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char byte : utf8) {
        if (!isContinuation(byte))
            units += unitsOf(byte);
    }
    return units;
}

std::string withinFieldTextLimit(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if (isContinuation(utf8[at]))
            continue;
        units += unitsOf(utf8[at]);
        if (units > kMaxFieldTextUnits)
            return std::string(utf8.substr(0, at));
    }
    return std::string(utf8);
}

} // namespace ombrel::model
