#pragma once

#include "layout_file_content.h"

#include <string>

namespace ombrel::files {

// The bytes of a layout file: the 175 records in their order, each followed by one
// carriage return, nothing before or after. Positions are one character each (see
// position_character.h), texts their UTF-8 bytes as held, graphic data its bytes as held.
//
// The records have no escape. A position of 13 is its carriage return character and the
// graphic data may hold byte 13; the reader tells both apart from record ends. A text
// cannot: the fields never accept a carriage return, and one put in by other means is
// left out of the file.
std::string encodeLayoutFile(const LayoutFileContent& content);

} // namespace ombrel::files
