#pragma once

#include "graphic_import.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ombrel::files {

// The dots a row's graphic covers on the ticket: its picture's width and height in pixels,
// which the printer prints one dot each. Unlike the picture size the preview reads, these
// are the real extents: a top-down bitmap's negative height counts by its magnitude, and a
// PCX picture spans Xmin to Xmax and Ymin to Ymax inclusive.
struct PictureExtent
{
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const PictureExtent&, const PictureExtent&) = default;
};

// The extent of the picture in a row's graphic data ("<bmp><G" or "<pcx><G", the length,
// ">", the file). None when the data has no complete download header or its file is not a
// BMP or PCX picture of that kind.
std::optional<PictureExtent> pictureExtent(std::string_view graphicData);

// The picture size that importing the file in a row's graphic data gave (see pictureSize),
// which the preview draws every graphic row at. None when the data has no complete download
// header.
std::optional<PictureSize> importedPictureSize(std::string_view graphicData);

} // namespace ombrel::files
