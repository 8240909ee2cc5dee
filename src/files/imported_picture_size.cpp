/*
 * Recovers a row's picture size from its stored graphic data: it strips the download header and
 * reads the embedded file's own header.
 */
#include "imported_picture_size.h"

#include "graphic_data.h"

namespace ombrel::files {

std::optional<PictureSize> importedPictureSize(std::string_view graphicData)
{
    const std::optional<GraphicFile> graphic = graphicFileOf(graphicData);
    if (!graphic)
        return std::nullopt;
    return pictureSize(graphic->format, graphic->bytes);
}

} // namespace ombrel::files
