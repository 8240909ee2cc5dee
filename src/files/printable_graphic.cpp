/*
 * Decides whether a BMP or PCX file prints as a graphic download, and what extent it has.
 * judgeGraphicData unwraps a row's download with graphicFileOf and hands the file to
 * judgeGraphicFile. That function refuses an empty file, then sends Bmp to judgeBmp and every
 * other format to judgePcx. Each judge checks header fields in a fixed order and returns at the
 * first fault, with a GraphicFault kind and words that complete the refusal. Only a file that
 * passes every check carries its extent.
 */
#include "printable_graphic.h"

#include "little_endian.h"
#include "picture_headers.h"

#include <cstdint>
#include <cstdlib>

namespace ombrel::files {

namespace {

// Reads past the end as 0, so single-byte header reads need no size check of their own.
unsigned char byteAt(std::string_view bytes, std::size_t at)
{
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

GraphicVerdict refused(GraphicFault fault, std::string problem)
{
    return {fault, std::move(problem), {}};
}

// "it is a PNG picture, not a BMP file"
std::string otherFormat(std::string_view fileBytes, std::string_view wanted)
{
    // An empty name gives "it is not a BMP file"; "SVG" gives "it is an SVG picture, not a BMP
    // file", and other names take "a".
    const std::string_view name = pictureFormatName(fileBytes);
    std::string said = "it is ";
    if (name.empty())
        said += "not a ";
    else
        said += (name == "SVG" ? "an " : "a ") + std::string(name) + " picture, not a ";
    said += std::string(wanted) + " file";
    return said;
}

std::string sizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

// The side limits are tested first, and && stops at the first false one. The product is therefore
// only formed for sides of at most 16384 each, and it stays far inside int64.
bool fitsThePrinter(std::int64_t width, std::int64_t height)
{
    return width <= kLargestGraphicSide && height <= kLargestGraphicSide &&
           width * height <= kLargestGraphicArea;
}

std::string tooLarge(std::string_view format, std::int64_t width, std::int64_t height)
{
    const std::string picture =
        "the " + std::string(format) + " picture of " + sizeText(width, height);
    // Names the side limit when either side is too long, and the area limit otherwise, in the same
    // order fitsThePrinter tests them.
    if (width > kLargestGraphicSide || height > kLargestGraphicSide)
        return picture + " is larger than " + std::to_string(kLargestGraphicSide) +
               " a side, the most the printer takes";
    return picture + " holds more than " + std::to_string(kLargestGraphicArea) +
           " pixels, the most the printer takes";
}

// The compressions a BMP may state: none, RLE8, RLE4, bit fields. Each but none holds one
// depth of pixels (bit fields two).
bool compressionFitsDepth(std::uint32_t compression, std::uint16_t depth)
{
    switch (compression) {
    case 1:
        return depth == 8;
    case 2:
        return depth == 4;
    case 3:
        return depth == 16 || depth == 32;
    // Compression 0 lands here and fits every depth; values above 3 never arrive, as judgeBmp
    // refuses them first.
    default:
        return true;
    }
}

GraphicVerdict judgeBmp(std::string_view bytes)
{
    if (!bytes.starts_with("BM"))
        return refused(GraphicFault::OtherFormat,
                       otherFormat(bytes, "BMP") + " (a BMP file begins with \"BM\")");
    // The 54 bytes cover the file header and the 40-byte info header, so every fixed-offset read
    // below lies within the file.
    if (bytes.size() < bmp::kFileHeaderSize + bmp::kInfoHeaderSize)
        return refused(GraphicFault::CutHeader, "the BMP file ends within its header (" +
                                                    std::to_string(bytes.size()) + " bytes)");
    if (readLittleEndian32(bytes, bmp::kInfoSizeOffset) < bmp::kInfoHeaderSize)
        return refused(GraphicFault::NoPixels,
                       "the BMP file has a header of an old kind that states no picture size "
                       "here");
    // Both fields are cast to signed 32 bits before widening, so a stored 0xFFFFFF9C reads as -100
    // rather than a large positive number.
    const std::int64_t width =
        static_cast<std::int32_t>(readLittleEndian32(bytes, bmp::kWidthOffset));
    const std::int64_t height =
        static_cast<std::int32_t>(readLittleEndian32(bytes, bmp::kHeightOffset));
    // A negative width is refused, but a negative height marks a top-down picture and passes here.
    if (width <= 0 || height == 0)
        return refused(GraphicFault::NoPixels, "the BMP header states a picture of " +
                                                   sizeText(width, height) +
                                                   ", which holds nothing");
    const std::uint16_t depth = readLittleEndian16(bytes, bmp::kDepthOffset);
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return refused(GraphicFault::Unsupported,
                       "the BMP header states " + std::to_string(depth) +
                           " bits a pixel; a BMP has 1, 4, 8, 16, 24 or 32");
    const std::uint16_t planes = readLittleEndian16(bytes, bmp::kPlanesOffset);
    if (planes != 1)
        return refused(GraphicFault::Unsupported,
                       "the BMP header states " + std::to_string(planes) + " planes; a BMP has 1");
    const std::uint32_t compression = readLittleEndian32(bytes, bmp::kCompressionOffset);
    if (compression > 3)
        return refused(GraphicFault::Unsupported, "the BMP picture is compressed in a way (" +
                                                      std::to_string(compression) +
                                                      ") the printer does not read");
    if (!compressionFitsDepth(compression, depth))
        return refused(GraphicFault::Unsupported,
                       "the BMP picture is compressed in a way (" + std::to_string(compression) +
                           ") that does not hold " + std::to_string(depth) + " bits a pixel");
    // A height of -100 gives 100 rows, which is the count checked against the limits and reported
    // as the extent.
    const std::int64_t rows = std::abs(height);
    if (!fitsThePrinter(width, rows))
        return refused(GraphicFault::TooLarge, tooLarge("BMP", width, rows));
    // The data offset must name a byte inside the file; an offset equal to the file size is
    // refused too.
    if (readLittleEndian32(bytes, bmp::kDataOffset) >= bytes.size())
        return refused(GraphicFault::CutData, "the BMP file ends before its picture data");
    return {GraphicFault::None, {}, {width, rows}};
}

// Whether the data after a PCX header gives at least `lineBytes` bytes, run-length decoded
// when `encoded`: a run is a byte of 0xC0 or more, whose low six bits count, then the value.
bool holdsOneLine(std::string_view data, std::size_t lineBytes, bool encoded)
{
    if (!encoded)
        return data.size() >= lineBytes;
    std::size_t decoded = 0;
    // A run byte such as 0xC5 adds 5 and skips the value byte after it. A run byte that is the
    // data's last byte adds nothing. The loop ends once enough bytes are decoded.
    for (std::size_t i = 0; decoded < lineBytes && i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte < 0xC0) {
            ++decoded;
            continue;
        }
        if (++i >= data.size())
            break;
        decoded += byte & 0x3Fu;
    }
    return decoded >= lineBytes;
}

GraphicVerdict judgePcx(std::string_view bytes)
{
    if (byteAt(bytes, 0) != pcx::kMarker)
        return refused(GraphicFault::OtherFormat,
                       otherFormat(bytes, "PCX") + " (a PCX file begins with the byte 10)");
    // A file of exactly 128 bytes is refused too, since it has a header but no data.
    if (bytes.size() <= pcx::kHeaderSize)
        return refused(GraphicFault::CutHeader, "the PCX file ends within its header (" +
                                                    std::to_string(bytes.size()) + " bytes)");
    const unsigned encoding = byteAt(bytes, pcx::kEncodingOffset);
    if (encoding > 1)
        return refused(GraphicFault::Unsupported, "the PCX header states an encoding (" +
                                                      std::to_string(encoding) +
                                                      ") the format does not define");
    const unsigned depth = byteAt(bytes, pcx::kDepthOffset);
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        return refused(GraphicFault::Unsupported, "the PCX header states " + std::to_string(depth) +
                                                      " bits a pixel; a PCX has 1, 2, 4 or 8");
    const std::uint16_t xmin = readLittleEndian16(bytes, pcx::kXminOffset);
    const std::uint16_t ymin = readLittleEndian16(bytes, pcx::kYminOffset);
    const std::uint16_t xmax = readLittleEndian16(bytes, pcx::kXmaxOffset);
    const std::uint16_t ymax = readLittleEndian16(bytes, pcx::kYmaxOffset);
    // The corners are unsigned, so this check keeps each inclusive span below at 1 or more.
    if (xmax < xmin || ymax < ymin)
        return refused(GraphicFault::NoPixels,
                       "the PCX header states a picture whose far corner lies before its "
                       "near one");
    const unsigned planes = byteAt(bytes, pcx::kPlanesOffset);
    const bool packed = planes == 1;
    // One plane takes any accepted depth; several planes are accepted only as 1 bit in 4, or 8
    // bits in 3 or 4.
    const bool planar = (planes == 4 && depth == 1) || (depth == 8 && (planes == 3 || planes == 4));
    if (!packed && !planar)
        return refused(GraphicFault::Unsupported,
                       "the PCX header states " + std::to_string(depth) + " bits in " +
                           std::to_string(planes) + " planes, a layout the printer does not read");
    // The corners are inclusive: Xmin 0 and Xmax 99 give 100 pixels. Widening first keeps 65535 -
    // 0 + 1 from wrapping.
    const std::int64_t width = std::int64_t{xmax} - xmin + 1;
    const std::int64_t height = std::int64_t{ymax} - ymin + 1;
    if (!fitsThePrinter(width, height))
        return refused(GraphicFault::TooLarge, tooLarge("PCX", width, height));
    const std::uint16_t lineLength = readLittleEndian16(bytes, pcx::kLineLengthOffset);
    // The bytes one plane's line needs, rounded up: 100 pixels at 1 bit give (100 + 7) / 8 = 13,
    // so line lengths 13 through 77 pass.
    const std::int64_t needed = (width * depth + 7) / 8;
    if (lineLength < needed || lineLength > needed + 64)
        return refused(GraphicFault::Unsupported, "the PCX header states lines of " +
                                                      std::to_string(lineLength) +
                                                      " bytes, which do not fit a picture " +
                                                      std::to_string(width) + " pixels wide");
    // One line spans every plane, so 3 planes of 13 bytes need 39 decoded bytes after the header.
    if (!holdsOneLine(bytes.substr(pcx::kHeaderSize), std::size_t{lineLength} * planes,
                      encoding == 1))
        return refused(GraphicFault::CutData,
                       "the PCX file ends before the first line of its picture");
    return {GraphicFault::None, {}, {width, height}};
}

} // namespace

std::string_view pictureFormatName(std::string_view bytes)
{
    if (bytes.starts_with("\x89PNG"))
        return "PNG";
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return "JPEG";
    if (bytes.starts_with("GIF8"))
        return "GIF";
    if (bytes.starts_with("BM"))
        return "BMP";
    // A PCX is named only when its encoding byte is 0 or 1, the same range judgePcx accepts.
    if (byteAt(bytes, 0) == pcx::kMarker && byteAt(bytes, 2) <= 1)
        return "PCX";
    // The SVG tag is searched for anywhere in the first 1024 bytes, and only after every fixed
    // signature has failed.
    const std::string_view start = bytes.substr(0, 1024);
    if (start.find("<svg") != std::string_view::npos)
        return "SVG";
    return {};
}

GraphicVerdict judgeGraphicFile(GraphicFormat format, std::string_view fileBytes)
{
    if (fileBytes.empty())
        return refused(GraphicFault::EmptyFile, "the file is empty");
    // Any format other than Bmp is judged as PCX.
    return format == GraphicFormat::Bmp ? judgeBmp(fileBytes) : judgePcx(fileBytes);
}

GraphicVerdict judgeGraphicData(std::string_view graphicData)
{
    const std::optional<GraphicFile> file = graphicFileOf(graphicData);
    // A download that graphicFileOf cannot unwrap is refused before any file is judged.
    if (!file)
        return refused(GraphicFault::CutDownload,
                       "the graphic's download is cut short or has no length");
    return judgeGraphicFile(file->format, file->bytes);
}

std::string printableGraphicProblem(GraphicFormat format, std::string_view fileBytes)
{
    return judgeGraphicFile(format, fileBytes).problem;
}

} // namespace ombrel::files
