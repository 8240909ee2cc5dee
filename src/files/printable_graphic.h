#pragma once

#include "graphic_data.h"

#include <string>
#include <string_view>

namespace ombrel::files {

// Why the printer cannot print `fileBytes` as a graphic download of `format`, in words
// that complete "The file is refused: ..."; empty when it can. A BMP needs a header that
// begins with "BM" and states a picture size, a depth of 1, 4, 8, 16, 24 or 32 bits and
// a compression the format defines; a PCX needs its marker byte 10, a known encoding and
// depth, and a picture of at least one pixel. A picture in another format is named.
std::string printableGraphicProblem(GraphicFormat format, std::string_view fileBytes);

// "PNG", "JPEG", "GIF", "SVG", "BMP", "PCX" when the first bytes show one of these
// formats; empty otherwise.
std::string_view pictureFormatName(std::string_view fileBytes);

} // namespace ombrel::files
