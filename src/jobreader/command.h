#pragma once

#include "ticket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ombrel::jobreader {

// The commands a job holds, one struct per command, as read from the text between "<"
// and ">".
namespace command {

struct Print // "<p>"
{};
struct SetPosition // "<RCrow,column>"
{
    Position at;
};
struct SetGraphicPosition // "<SProw,column>"
{
    Position at;
};
struct SetRotation // "<NR>", "<RR>", "<RL>", "<RU>"
{
    Rotation rotation = Rotation::None;
};
struct SetSize // "<HWh,w>"
{
    int height = 1;
    int width = 1;
};
struct SetResidentFont // "<F2>" to "<F13>"
{
    const model::FontEntry* font = nullptr;
};
struct SetScalableFont // "<RTFn,size>"
{
    const model::FontEntry* font = nullptr;
    int size = 0;
};
struct SetScaleDown // "<SDn>"
{
    int factor = 1;
};
struct SetBarWidth // "<Xn>"
{
    int dots = 1;
};
struct StartBarcode // "<f", "<u", "<e", "<n", "<o" + orientation letter + height
{
    const model::FontEntry* symbology = nullptr;
    char orientation = 0;
    int height = 0;
    bool height_missing = false;
};
struct StartTwoD // "<QR4>", "<QR6>", "<QR8>"
{
    const model::FontEntry* symbology = nullptr;
};
struct SetGraphicFormat // "<bmp>", "<pcx>"
{
    GraphicFormat format = GraphicFormat::Bmp;
};
struct StartGraphic // "<Glength>": that many raw bytes follow
{
    std::uint64_t length = 0;
};
// A command that could not be read, with the reason in plain words.
struct Unreadable
{
    std::string reason;
};

} // namespace command

using Command = std::variant<command::Print, command::SetPosition, command::SetGraphicPosition,
                             command::SetRotation, command::SetSize, command::SetResidentFont,
                             command::SetScalableFont, command::SetScaleDown, command::SetBarWidth,
                             command::StartBarcode, command::StartTwoD, command::SetGraphicFormat,
                             command::StartGraphic, command::Unreadable>;

// Positions, sizes and heights beyond this are refused as malformed: no ticket is that big,
// and the limit keeps every later computation inside int.
inline constexpr int kLargestNumber = 1'000'000;

// Reads the text between "<" and ">". Names are read as the generator writes them; font
// names in any letter case, as the generator copies them from the font box. A lower-case
// "f" followed by a number is read as the interleaved 2 of 5 start: the job reader checks
// what follows it to tell it from a resident font typed in lower case.
Command parseCommand(std::string_view body);

} // namespace ombrel::jobreader
