#pragma once

#include "graphic_import.h"

#include <optional>
#include <string_view>

namespace ombrel::files {

// The picture size that importing the file in a row's graphic data gave (see pictureSize),
// which the preview draws every graphic row at. None when the data has no complete download
// header.
std::optional<PictureSize> importedPictureSize(std::string_view graphicData);

} // namespace ombrel::files
