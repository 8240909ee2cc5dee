#pragma once

#include "graphic_data.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::files {

// The largest picture the printer takes, in pixels a side and in all.
inline constexpr std::int64_t kLargestGraphicSide = 16384;
inline constexpr std::int64_t kLargestGraphicArea = std::int64_t{32} << 20;

// The dots a printable graphic covers on the ticket: its picture's width and height in
// pixels, which the printer prints one dot each. A top-down bitmap's negative height counts
// by its magnitude, and a PCX picture spans Xmin to Xmax and Ymin to Ymax inclusive.
struct PictureExtent
{
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const PictureExtent&, const PictureExtent&) = default;
};

// What keeps a file from printing, by kind, so that a caller can word its own message for
// the kinds it names differently.
enum class GraphicFault
{
    None,
    EmptyFile,   // no bytes at all
    CutDownload, // a row's graphic data whose download header is incomplete or cut short
    OtherFormat, // the file is not of the download's format
    CutHeader,   // the file ends within its header
    NoPixels,    // the header states a picture of no pixels
    Unsupported, // a header field the printer does not read (depth, compression, planes...)
    TooLarge,    // more than kLargestGraphicSide a side or kLargestGraphicArea in all
    CutData,     // the file ends before the picture's first line
};

// Whether the printer prints a file as a graphic download, with the dots it covers or the
// reason it prints nothing. Lint, the graphic import, and the printer simulator all judge
// graphics here, so that they agree on every file.
struct GraphicVerdict
{
    GraphicFault fault = GraphicFault::None;
    // Words that complete "The file is refused: ..."; empty when printable.
    std::string problem;
    PictureExtent extent; // when printable

    bool printable() const { return fault == GraphicFault::None; }
};

// A BMP prints when its header begins with "BM" and holds an info header of at least 40
// bytes, a picture of at least one pixel (a negative height is a top-down picture), one
// plane, a depth of 1, 4, 8, 16, 24 or 32 bits, no compression or one that fits the depth
// (RLE8 at 8 bits, RLE4 at 4, bit fields at 16 or 32), and its picture data starts within
// the file. A PCX prints when it begins with the byte 10, has a whole 128-byte header, a
// known encoding, 1, 2, 4 or 8 bits in one plane or 1 bit in 4 planes or 8 bits in 3 or 4,
// a line length that fits its width, and at least one complete line of data. Either must
// fit kLargestGraphicSide and kLargestGraphicArea.
GraphicVerdict judgeGraphicFile(GraphicFormat format, std::string_view fileBytes);

// The same for a row's graphic data ("<bmp><G" or "<pcx><G", the length, ">", the file):
// the file it announces, judged in the format its header names.
GraphicVerdict judgeGraphicData(std::string_view graphicData);

// judgeGraphicFile's problem alone: empty when the file prints.
std::string printableGraphicProblem(GraphicFormat format, std::string_view fileBytes);

// "PNG", "JPEG", "GIF", "SVG", "BMP", "PCX" when the first bytes show one of these
// formats; empty otherwise.
std::string_view pictureFormatName(std::string_view fileBytes);

} // namespace ombrel::files
