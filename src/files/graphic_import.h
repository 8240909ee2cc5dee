#pragma once

#include "graphic_data.h"

#include "model/shared_bytes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ombrel::files {

// A picture's width and height as its file header states them, read unsigned: a top-down
// bitmap's negative height reads as 2^32 minus its magnitude.
struct PictureSize
{
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// BMP: the 32-bit width and height at offsets 18 and 22. PCX: the 16-bit Xmax and Ymax at
// offsets 8 and 10 (not Xmax - Xmin + 1). Bytes the file lacks count as 0.
PictureSize pictureSize(GraphicFormat format, std::string_view fileBytes);

// What importing a file into a row with this font gives: for "BMP" and "PCX" the picture
// size and the graphic data; for any other font neither.
struct GraphicImport
{
    std::optional<PictureSize> size;
    model::SharedBytes data;
};

GraphicImport importGraphic(std::string_view font, std::string_view fileBytes);

} // namespace ombrel::files
