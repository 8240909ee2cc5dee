#pragma once

#include "model/shared_bytes.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace ombrel::files {

// The graphic formats a row can download to the printer.
enum class GraphicFormat
{
    Bmp,
    Pcx,
};

// The format of the font table's BMP and PCX entries (any letter case); none for every other
// font text ("JPG" included).
std::optional<GraphicFormat> graphicFormatOf(std::string_view font);

// A row's graphic data: the download header "<bmp><G" or "<pcx><G", the file's length in
// decimal and ">", then the file's bytes unchanged.
model::SharedBytes makeGraphicData(GraphicFormat format, std::string_view fileBytes);

// When bytes begin with a download header "<bmp><G" or "<pcx><G" + n + ">": the length of
// that header plus n, the size of the whole graphic data it announces (which may run past
// the end of bytes). None when no complete header is there or n is too large to be a size.
std::optional<std::size_t> announcedGraphicSize(std::string_view bytes);

// The file a row's graphic data announces and the format its header names.
struct GraphicFile
{
    GraphicFormat format = GraphicFormat::Bmp;
    std::string_view bytes;
};

// None when the data has no complete download header or holds fewer bytes than it
// announces; bytes after the announced file are not part of it.
std::optional<GraphicFile> graphicFileOf(std::string_view graphicData);

} // namespace ombrel::files
