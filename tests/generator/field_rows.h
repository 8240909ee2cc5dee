#pragma once

#include "model/ticket_layout.h"

#include <string>

namespace ombrel::generator::testing {

// A field row with the values a test cares about; scale-down and increment keep their
// defaults.
inline model::FieldRow field(int row, int column, std::string font, std::string height,
                             std::string width, std::string rot, std::string msg)
{
    model::FieldRow f;
    f.row = row;
    f.column = column;
    f.font = std::move(font);
    f.height = std::move(height);
    f.width = std::move(width);
    f.rot = std::move(rot);
    f.msg = std::move(msg);
    return f;
}

} // namespace ombrel::generator::testing
