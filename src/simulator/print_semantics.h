#pragma once

#include "jobreader/ticket.h"

#include <optional>
#include <string>
#include <string_view>

// What this printer makes of the commands where the command text leaves the meaning open.
// Every such choice is here, and the table in the README's printer section says the same.

namespace ombrel::simulator::semantics {

// A screen font of the project's own font packages standing in for a printer font.
struct Face
{
    std::string_view family;
    bool bold = false;
    bool italic = false;
};

// A resident font: its face and its size in dots at "<HW1,1>" and "<SD1>".
struct ResidentFont
{
    std::string_view name;
    Face face;
    int dots = 0;
};

const ResidentFont* residentFont(std::string_view name);
// Scalable fonts have a face and take their size from "<RTFn,size>" alone.
std::optional<Face> scalableFace(std::string_view name);

// "<RTFn,size>": size in points, 1/72 inch at the ticket's resolution.
double scalableFontDots(int size, int dots_per_inch);

// A barcode's bars are this many dots tall for each unit of the height in its start command.
inline constexpr int kBarcodeHeightUnit = 8;

// Barcodes print their bars only: no human-readable line and no quiet zone of their own
// (the ticket's white around them is the quiet zone).
inline constexpr bool kHumanReadableLine = false;

// The QR error correction level of "<QR4>", "<QR6>", "<QR8>": 1 = L (7 %), 2 = M (15 %),
// 3 = Q (25 %). The module size is the bar width "<Xn>".
int qrErrorCorrectionLevel(std::string_view name);

// A graphic's pixel prints black when its luminance is below this (of 255).
inline constexpr int kGraphicThreshold = 128;

// The quarter turns clockwise of a rotation.
int quarterTurns(jobreader::Rotation rotation);

} // namespace ombrel::simulator::semantics
