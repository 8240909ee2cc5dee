/*
 * Turns bytes that arrive in pieces into UTF-8 text. decode() holds the first bytes in held_ until
 * three are in, then start() settles the encoding from any byte-order mark. convert() then passes
 * UTF-8 through, maps Latin-1 and Windows-1252 byte by byte, or pairs UTF-16 bytes into units that
 * appendUnit() joins into surrogate pairs. Between calls, held_ keeps a lone odd UTF-16 byte and
 * high_half_ keeps a waiting high half. finish() must come last to flush them.
 */
#include "input_decoder.h"

#include "model/unicode_text.h"

namespace ombrel::csv {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

bool isHighHalf(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowHalf(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void InputDecoder::decode(std::string_view bytes, std::string& out)
{
    if (!started_) {
        held_.append(bytes);
        // A byte-order mark takes up to three bytes.
        if (held_.size() < kUtf8Mark.size())
            return;
        start();
        // held_ is moved out and cleared before convert(), which would otherwise take the opening
        // bytes as half a UTF-16 unit.
        const std::string start = std::move(held_);
        held_.clear();
        convert(start, out);
        return;
    }
    convert(bytes, out);
}

void InputDecoder::finish(std::string& out)
{
    // Input of fewer than three bytes reaches here unstarted, so its encoding is only settled now.
    if (!started_) {
        start();
        const std::string start = std::move(held_);
        held_.clear();
        convert(start, out);
    }
    // A lone odd UTF-16 byte or an unpaired high half at the end becomes a single U+FFFD.
    if (!held_.empty() || high_half_ != 0)
        model::appendUtf8(out, kReplacement);
    held_.clear();
    high_half_ = 0;
}

void InputDecoder::start()
{
    started_ = true;
    const std::string_view head = held_;
    const bool unicode = encoding_ == Encoding::Unstated || encoding_ == Encoding::Utf8 ||
                         encoding_ == Encoding::Utf16;
    // A mark is sought only where the given encoding allows it: given Utf16 skips the UTF-8 mark,
    // given Utf8 skips both UTF-16 marks, and Latin-1 and Windows-1252 keep every byte, mark
    // included.
    if (unicode && encoding_ != Encoding::Utf16 && head.starts_with(kUtf8Mark)) {
        encoding_ = Encoding::Utf8;
        held_.erase(0, kUtf8Mark.size());
    } else if (unicode && encoding_ != Encoding::Utf8 && head.starts_with(kUtf16LittleMark)) {
        encoding_ = Encoding::Utf16;
        held_.erase(0, kUtf16LittleMark.size());
    } else if (unicode && encoding_ != Encoding::Utf8 && head.starts_with(kUtf16BigMark)) {
        encoding_ = Encoding::Utf16;
        big_endian_ = true;
        held_.erase(0, kUtf16BigMark.size());
    } else if (encoding_ == Encoding::Utf16) {
        // No mark: text of the first 128 characters has its zero byte first in big-endian.
        big_endian_ = head.size() >= 2 && head[0] == '\0' && head[1] != '\0';
    } else if (encoding_ == Encoding::Unstated) {
        encoding_ = Encoding::Utf8;
    }
}

void InputDecoder::convert(std::string_view bytes, std::string& out)
{
    switch (encoding_) {
    case Encoding::Unstated:
    case Encoding::Utf8:
        out.append(bytes);
        return;
    case Encoding::Latin1:
        for (const char byte : bytes)
            model::appendUtf8(out, static_cast<unsigned char>(byte));
        return;
    case Encoding::Windows1252:
        for (const char byte : bytes)
            model::appendUtf8(out, model::windows1252Character(static_cast<unsigned char>(byte)));
        return;
    case Encoding::Utf16:
        break;
    }
    std::size_t at = 0;
    // A byte held from the last piece pairs with this piece's first byte: after start(), a piece
    // of 3 bytes gives one unit and holds its third byte, and a following 1-byte piece completes
    // the second unit.
    if (!held_.empty() && !bytes.empty()) {
        held_.push_back(bytes[0]);
        at = 1;
        const auto first = static_cast<unsigned char>(held_[0]);
        const auto second = static_cast<unsigned char>(held_[1]);
        held_.clear();
        // Little-endian puts the second byte high: bytes 0x41 0x00 make unit 0x0041.
        appendUnit(static_cast<char16_t>(big_endian_ ? first << 8 | second : second << 8 | first),
                   out);
    }
    for (; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        appendUnit(static_cast<char16_t>(big_endian_ ? first << 8 | second : second << 8 | first),
                   out);
    }
    if (at < bytes.size())
        held_.push_back(bytes[at]);
}

void InputDecoder::appendUnit(char16_t unit, std::string& out)
{
    if (high_half_ != 0) {
        const char16_t high = high_half_;
        high_half_ = 0;
        if (isLowHalf(unit)) {
            // For example, high half 0xD83D and low half 0xDE00 give 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            model::appendUtf8(out, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
                                       (static_cast<char32_t>(unit) - 0xDC00));
            return;
        }
        // A high half with no low half after it becomes U+FFFD, and the current unit is still
        // handled below.
        model::appendUtf8(out, kReplacement);
    }
    if (isHighHalf(unit))
        high_half_ = unit;
    else
        model::appendUtf8(out, isLowHalf(unit) ? kReplacement : unit);
}

} // namespace ombrel::csv
