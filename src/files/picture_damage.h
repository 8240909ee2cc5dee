#pragma once

#include <string>
#include <string_view>

namespace ombrel::files {

// Where a PNG or JPEG file breaks the structure of its format, in words that complete
// "it is damaged: ...": a file that ends within a part, a PNG chunk whose check sum does
// not match, a JPEG segment where a marker should begin. Empty when the structure holds
// (the damage, if any, is then within the compressed picture data) or when the bytes are
// neither PNG nor JPEG. Only the chunk and segment headers are walked; nothing is decoded.
std::string pictureDamage(std::string_view fileBytes);

} // namespace ombrel::files
