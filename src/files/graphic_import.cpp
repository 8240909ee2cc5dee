#include "graphic_import.h"

#include "little_endian.h"

namespace ombrel::files {

namespace {

constexpr std::size_t kBmpWidthOffset = 18;
constexpr std::size_t kBmpHeightOffset = 22;
constexpr std::size_t kPcxXmaxOffset = 8;
constexpr std::size_t kPcxYmaxOffset = 10;

} // namespace

PictureSize pictureSize(GraphicFormat format, std::string_view fileBytes)
{
    if (format == GraphicFormat::Bmp)
        return {readLittleEndian32(fileBytes, kBmpWidthOffset),
                readLittleEndian32(fileBytes, kBmpHeightOffset)};
    return {readLittleEndian16(fileBytes, kPcxXmaxOffset),
            readLittleEndian16(fileBytes, kPcxYmaxOffset)};
}

GraphicImport importGraphic(std::string_view font, std::string_view fileBytes)
{
    const std::optional<GraphicFormat> format = graphicFormatOf(font);
    if (!format)
        return {};
    return {pictureSize(*format, fileBytes), makeGraphicData(*format, fileBytes)};
}

} // namespace ombrel::files
