/*
 * Wraps an embedded graphic file in a download header and reads that header back. makeGraphicData
 * puts the header and the file's decimal length in front of the file. announcedGraphicSize parses
 * a header without trusting its length. graphicFileOf combines the two to slice the file out of
 * stored data. graphicFormatOf maps a font table entry to a format; only the BMP and PCX entries
 * have one.
 */
#include "graphic_data.h"

#include "model/font_table.h"

#include <limits>
#include <string>

namespace ombrel::files {

namespace {

constexpr std::string_view kBmpHeader = "<bmp><G";
constexpr std::string_view kPcxHeader = "<pcx><G";

} // namespace

std::optional<GraphicFormat> graphicFormatOf(std::string_view font)
{
    const model::FontEntry* entry = model::findFont(font);
    if (entry == nullptr)
        return std::nullopt;
    if (entry->id == model::FontId::Bmp)
        return GraphicFormat::Bmp;
    if (entry->id == model::FontId::Pcx)
        return GraphicFormat::Pcx;
    return std::nullopt;
}

model::SharedBytes makeGraphicData(GraphicFormat format, std::string_view fileBytes)
{
    // Any format other than Bmp gets the PCX header.
    const std::string_view header = format == GraphicFormat::Bmp ? kBmpHeader : kPcxHeader;
    const std::string length = std::to_string(fileBytes.size());
    std::string data;
    // Room for the header, the length digits, the ">" and the file. A 1234-byte BMP gives
    // "<bmp><G1234>" followed by its 1234 bytes, 1246 bytes in all.
    data.reserve(header.size() + length.size() + 1 + fileBytes.size());
    data.append(header).append(length).append(">").append(fileBytes);
    return model::SharedBytes(std::move(data));
}

std::optional<std::size_t> announcedGraphicSize(std::string_view bytes)
{
    if (!bytes.starts_with(kBmpHeader) && !bytes.starts_with(kPcxHeader))
        return std::nullopt;
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    // Both headers are seven bytes long, so the digits start at the same offset whichever header
    // matched.
    std::size_t at = kBmpHeader.size();
    std::size_t length = 0;
    const std::size_t digitsStart = at;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        const std::size_t digit = static_cast<std::size_t>(bytes[at] - '0');
        // Checks before multiplying, so a long run of digits returns none instead of wrapping
        // around.
        if (length > (largest - digit) / 10)
            return std::nullopt;
        length = length * 10 + digit;
    }
    // At least one digit must be followed directly by ">"; "<bmp><G>" or data that ends among the
    // digits gives none.
    if (at == digitsStart || at >= bytes.size() || bytes[at] != '>')
        return std::nullopt;
    const std::size_t headerSize = at + 1;
    if (length > largest - headerSize)
        return std::nullopt;
    return headerSize + length;
}

std::optional<GraphicFile> graphicFileOf(std::string_view graphicData)
{
    const std::optional<std::size_t> size = announcedGraphicSize(graphicData);
    if (!size || *size > graphicData.size())
        return std::nullopt;
    // Searching from offset 7 skips the ">" inside the header itself, so this finds the ">" that
    // closes the length; the header was already found complete, so the search cannot fail.
    const std::size_t fileStart = graphicData.find('>', kBmpHeader.size()) + 1;
    // The slice ends at the announced size, so bytes after the announced file are dropped.
    return GraphicFile{graphicData.starts_with(kBmpHeader) ? GraphicFormat::Bmp
                                                           : GraphicFormat::Pcx,
                       graphicData.substr(fileStart, *size - fileStart)};
}

} // namespace ombrel::files
