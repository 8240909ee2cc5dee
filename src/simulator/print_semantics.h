#pragma once

#include "jobreader/ticket.h"

// What this printer makes of the commands where the command text leaves the meaning open.
// Every such choice is here, and the table in docs/command-language.md says the same.

namespace ombrel::simulator::semantics {

// The faces of text fonts, a resident font's size in dots and a QR code's error correction
// level are facts of the font table's entries (model/font_table.cpp).

// "<RTFn,size>": size in points, 1/72 inch at the ticket's resolution.
double scalableFontDots(int size, int dots_per_inch);

// A barcode's bars are this many dots tall for each unit of the height in its start command.
inline constexpr int kBarcodeHeightUnit = 8;

// Barcodes print their bars only: no human-readable line and no quiet zone of their own
// (the ticket's white around them is the quiet zone).
inline constexpr bool kHumanReadableLine = false;

// A graphic's pixel prints black when its luminance is below this (of 255).
inline constexpr int kGraphicThreshold = 128;

// The quarter turns clockwise of a rotation.
int quarterTurns(jobreader::Rotation rotation);

} // namespace ombrel::simulator::semantics
