/*
 * Reads a picture's stated width and height from the raw header of a BMP or PCX file. When the
 * row's font names a graphic format, it pairs that size with the wrapped graphic data.
 */
#include "graphic_import.h"

#include "little_endian.h"
#include "picture_headers.h"

namespace ombrel::files {

PictureSize pictureSize(GraphicFormat format, std::string_view fileBytes)
{
    if (format == GraphicFormat::Bmp)
        return {readLittleEndian32(fileBytes, bmp::kWidthOffset),
                readLittleEndian32(fileBytes, bmp::kHeightOffset)};
    return {readLittleEndian16(fileBytes, pcx::kXmaxOffset),
            readLittleEndian16(fileBytes, pcx::kYmaxOffset)};
}

GraphicImport importGraphic(std::string_view font, std::string_view fileBytes)
{
    const std::optional<GraphicFormat> format = graphicFormatOf(font);
    if (!format)
        return {};
    // The size is read from the raw file bytes, before makeGraphicData puts the download header in
    // front of them.
    return {pictureSize(*format, fileBytes), makeGraphicData(*format, fileBytes)};
}

} // namespace ombrel::files
