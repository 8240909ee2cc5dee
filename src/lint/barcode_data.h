#pragma once

#include "model/font_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrel::lint {

// Why a symbology cannot encode this data, in plain words naming it by `name` ("UPC",
// "code39", ...); none when it can. `data` is the field text of one copy, before the
// generator rewrites it for the printer.
std::optional<std::string>
barcodeDataProblem(std::string_view name, const model::Symbology& symbology, std::string_view data);

} // namespace ombrel::lint
