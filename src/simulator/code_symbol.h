#pragma once

#include "jobreader/ticket.h"

#include <QImage>

#include <string>
#include <vector>

namespace ombrel::simulator {

// A barcode or 2D code encoded by libzint: one pixel per module (a barcode is one pixel
// tall), black on white; null when the data cannot be encoded. `problems` says what was
// wrong with the data, also when it was drawn after a correction.
struct CodeSymbol
{
    QImage modules;
    std::vector<std::string> problems;
};

// Checks the data against the symbology's rules (digits, lengths, check digits) and
// encodes it.
CodeSymbol encodeCode(const jobreader::Code& code);

} // namespace ombrel::simulator
