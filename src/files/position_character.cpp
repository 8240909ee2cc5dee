/*
 * Turns slider positions into UTF-8 style characters of up to six bytes, and reads them back.
 * appendPositionCharacter picks the sequence length from the value's size and spreads its bits
 * over the bytes. The readers walk a piece with characterAt, which decodes one sequence or falls
 * back to the lead byte alone when the sequence is malformed, cut short or overlong. Row pieces
 * add up their characters; column pieces keep the last one.
 */
#include "position_character.h"

#include <cstdint>
#include <limits>

namespace ombrel::files {

namespace {

constexpr int kMaxSequenceLength = 6;

// Lead bytes by sequence length: 0xxxxxxx, 110xxxxx, 1110xxxx, ... 1111110x.
constexpr unsigned char kLeadMarker[kMaxSequenceLength + 1] = {0,    0x00, 0xC0, 0xE0,
                                                               0xF0, 0xF8, 0xFC};
// The smallest value that needs a sequence of this length; shorter forms are ill-formed.
constexpr std::uint32_t kSmallestValue[kMaxSequenceLength + 1] = {
    0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

// Grows the length while the value reaches the next length's smallest value: 300 passes 0x80 but
// not 0x800, so it takes 2 bytes.
int sequenceLengthOf(std::uint32_t value)
{
    int length = 1;
    while (length < kMaxSequenceLength && value >= kSmallestValue[length + 1])
        ++length;
    return length;
}

int sequenceLengthFromLead(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0; // a continuation byte cannot begin a character
    int length = 2;
    // Counts the lead's one bits after the first two: 0xE2 gives 3. For 0xFE and 0xFF the loop
    // stops at 6 with the next bit still set.
    while (length < kMaxSequenceLength && (lead & (0x80 >> length)) != 0)
        ++length;
    return (lead & (0x80 >> length)) == 0 ? length : 0; // 0xFE and 0xFF begin nothing
}

struct Character
{
    std::uint32_t code_point = 0;
    std::size_t length = 1; // bytes taken from the piece
};

Character characterAt(std::string_view piece, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(piece[at]);
    const Character asByte{lead, 1};
    const int length = sequenceLengthFromLead(lead);
    if (length == 0 || static_cast<std::size_t>(length) > piece.size() - at)
        return asByte;
    if (length == 1)
        return asByte;

    // The lead keeps 7 minus length payload bits (5 in a 2-byte sequence), and each continuation
    // byte adds six more.
    std::uint32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(piece[at + i]);
        if ((next & 0xC0) != 0x80)
            return asByte;
        value = value << 6 | (next & 0x3F);
    }
    // An overlong form, such as 0xC0 0x80 for 0, is read as its lead byte alone. The caller then
    // moves one byte on, so the continuation byte is read as its own value too.
    if (value < kSmallestValue[length])
        return asByte;
    return {value, static_cast<std::size_t>(length)};
}

} // namespace

void appendPositionCharacter(std::string& out, int position)
{
    const auto value = static_cast<std::uint32_t>(position < 0 ? 0 : position);
    const int length = sequenceLengthOf(value);
    if (length == 1) {
        out.push_back(static_cast<char>(value));
        return;
    }
    const std::size_t start = out.size();
    // Fills the continuation bytes from the last back, six bits each, and leaves the top bits for
    // the lead: 300 gives 0xAC, then 4 joins the marker as 0xC4.
    out.resize(start + length);
    std::uint32_t rest = value;
    for (int i = length - 1; i > 0; --i) {
        out[start + i] = static_cast<char>(0x80 | (rest & 0x3F));
        rest >>= 6;
    }
    out[start] = static_cast<char>(kLeadMarker[length] | rest);
}

bool isOnePositionCharacter(std::string_view piece)
{
    if (piece.empty())
        return false;
    const auto length =
        static_cast<std::size_t>(sequenceLengthFromLead(static_cast<unsigned char>(piece.front())));
    // The lead's length must match both the whole piece and what actually decodes. A bad
    // continuation or extra bytes fail, while any single byte below 0x80, carriage return
    // included, passes.
    return length == piece.size() && characterAt(piece, 0).length == length;
}

int rowPositionOf(std::string_view piece)
{
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    std::int64_t sum = 0;
    for (std::size_t at = 0; at < piece.size();) {
        const Character c = characterAt(piece, at);
        sum += c.code_point;
        // Stops once the sum reaches the largest int, so the int64 sum stays far from overflow and
        // the cast back is in range.
        if (sum >= largest)
            return static_cast<int>(largest);
        at += c.length;
    }
    return static_cast<int>(sum);
}

int columnPositionOf(std::string_view piece)
{
    std::uint32_t last = 0;
    for (std::size_t at = 0; at < piece.size();) {
        const Character c = characterAt(piece, at);
        last = c.code_point;
        at += c.length;
    }
    return static_cast<int>(last); // at most 0x7FFFFFFF, six bytes' worth
}

} // namespace ombrel::files
