#pragma once

#include "jobreader/ticket.h"
#include "pcx_image.h"

namespace ombrel::simulator {

// The picture of a graphic download, read within the size limits of pcx_image.h, as one
// bit per pixel: black (1) where the picture is darker than the threshold of the print
// rules, white (0) elsewhere.
DecodedPicture readGraphic(const jobreader::Graphic& graphic);

} // namespace ombrel::simulator
