#pragma once

#include "model/font_table.h"
#include "model/rotation.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ombrel::jobreader {

// Byte offsets count from the first byte of the job (or of the connection).
using Offset = std::uint64_t;

// How the printer turns what it draws: "<NR>", "<RR>" (a quarter turn clockwise), "<RL>" (a
// quarter turn anticlockwise), "<RU>" (upside down). Everything turns about its position.
using Rotation = model::Rotation;

// Dots down from the top edge (row) and across from the left edge (column) of the ticket
// as it lies landscape.
struct Position
{
    int row = 0;
    int column = 0;

    friend bool operator==(const Position&, const Position&) = default;
};

// Where a drawing goes: the position, the rotation in force and the byte offset of the
// command that set the position (so that a position outside the ticket is told once).
struct Placement
{
    Position at;
    Rotation rotation = Rotation::None;
    Offset position_offset = 0;
};

// Text in a resident font ("<F3>", sized by "<HW>" and "<SD>") or a scalable font
// ("<RTF1,12>", sized by its own number). No font chosen yet: `font` is null.
struct TextStyle
{
    const model::FontEntry* font = nullptr;
    int height = 1; // "<HWh,w>" multipliers, resident fonts
    int width = 1;
    int scale_down = 1; // "<SDn>", resident fonts
    int size = 0;       // "<RTFn,size>", scalable fonts
};

struct TextRun
{
    Placement placement;
    TextStyle style;
    std::string text; // as received; UTF-8 when the editor wrote it
    // True when no position command came since the previous text run, which this one then
    // continues.
    bool continues = false;
};

// A barcode or 2D code with its data as the symbology encodes it: UPC and EAN-13 guard
// marks are taken out.
struct Code
{
    Placement placement;
    const model::FontEntry* symbology = nullptr; // a barcode or 2D entry of the font table
    std::string data;
    int bar_width = 1;    // "<Xn>": the narrowest bar, or a 2D module, in dots
    int height = 0;       // barcodes: the number of their start command
    char orientation = 0; // barcodes: 'P', 'L' or 0 for none
};

enum class GraphicFormat
{
    Bmp,
    Pcx,
};

struct Graphic
{
    Placement placement;
    GraphicFormat format = GraphicFormat::Bmp;
    std::string bytes; // the downloaded file, unchanged
};

using Drawing = std::variant<TextRun, Code, Graphic>;

struct Instruction
{
    Offset offset = 0; // where the drawing's bytes begin
    Drawing drawing;
};

// A problem met while reading or drawing a ticket, in plain words.
struct Warning
{
    Offset offset = 0;
    std::string reason;

    friend bool operator==(const Warning&, const Warning&) = default;
};

// One ticket: everything between two "<p>" commands (or the job's start and end).
struct Ticket
{
    std::uint64_t number = 0; // 1 for the first ticket of the job
    Offset begin = 0;         // first byte
    Offset end = 0;           // one past the last byte, "<p>" included
    bool printed = false;     // ended by "<p>", not by the end of the job
    std::vector<Instruction> instructions;
    std::vector<Warning> warnings;
};

} // namespace ombrel::jobreader
