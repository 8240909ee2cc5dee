#pragma once

#include "model/ticket_layout.h"

#include <QImage>
#include <QRect>

#include <ostream>

#include <string>
#include <vector>

namespace ombrel::simulator::testing {

struct DecodedCode
{
    std::string format; // ZXing's name: "Code39", "UPC-A", "QRCode", ...
    std::string text;

    friend bool operator==(const DecodedCode&, const DecodedCode&) = default;
    friend void PrintTo(const DecodedCode& code, std::ostream* os)
    {
        *os << code.format << " '" << code.text << "'";
    }
};

// The barcode or 2D code ZXing finds in a part of a ticket image, turned any way; none
// when it finds none. Each part a test decodes holds one code at most.
std::vector<DecodedCode> decodeCodes(const QImage& ticket, QRect part);

// The print job the editor's generation pass makes of a layout.
std::string jobOf(const model::TicketLayout& layout);

std::string readTestFile(const char* name);

} // namespace ombrel::simulator::testing
