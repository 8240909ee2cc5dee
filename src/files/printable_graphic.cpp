#include "printable_graphic.h"

#include "little_endian.h"
#include "picture_headers.h"

#include <cstdint>

namespace ombrel::files {

namespace {

unsigned char byteAt(std::string_view bytes, std::size_t at)
{
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

// "it is a PNG picture, not a BMP file"
std::string otherFormat(std::string_view fileBytes, std::string_view wanted)
{
    const std::string_view name = pictureFormatName(fileBytes);
    std::string said = "it is ";
    if (name.empty())
        said += "not a ";
    else
        said += (name == "SVG" ? "an " : "a ") + std::string(name) + " picture, not a ";
    said += std::string(wanted) + " file";
    return said;
}

std::string bmpProblem(std::string_view bytes)
{
    if (!bytes.starts_with("BM"))
        return otherFormat(bytes, "BMP") + " (a BMP file begins with \"BM\")";
    if (bytes.size() < bmp::kFileHeaderSize + bmp::kInfoHeaderSize)
        return "the BMP file ends within its header (" + std::to_string(bytes.size()) + " bytes)";
    if (readLittleEndian32(bytes, bmp::kInfoSizeOffset) < bmp::kInfoHeaderSize)
        return "the BMP file has a header of an old kind that states no picture size here";
    const auto width = static_cast<std::int32_t>(readLittleEndian32(bytes, bmp::kWidthOffset));
    const auto height = static_cast<std::int32_t>(readLittleEndian32(bytes, bmp::kHeightOffset));
    if (width <= 0 || height == 0)
        return "the BMP header states a picture of " + std::to_string(width) + " by " +
               std::to_string(height) + " pixels, which holds nothing";
    const std::uint16_t depth = readLittleEndian16(bytes, bmp::kDepthOffset);
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return "the BMP header states " + std::to_string(depth) +
               " bits a pixel; a BMP has 1, 4, 8, 16, 24 or 32";
    const std::uint32_t compression = readLittleEndian32(bytes, bmp::kCompressionOffset);
    if (compression > 3)
        return "the BMP picture is compressed in a way (" + std::to_string(compression) +
               ") the printer does not read";
    if (readLittleEndian32(bytes, bmp::kDataOffset) >= bytes.size())
        return "the BMP file ends before its picture data";
    return {};
}

std::string pcxProblem(std::string_view bytes)
{
    if (byteAt(bytes, 0) != pcx::kMarker)
        return otherFormat(bytes, "PCX") + " (a PCX file begins with the byte 10)";
    if (bytes.size() <= pcx::kHeaderSize)
        return "the PCX file ends within its header (" + std::to_string(bytes.size()) + " bytes)";
    if (byteAt(bytes, 2) > 1)
        return "the PCX header states an encoding (" + std::to_string(byteAt(bytes, 2)) +
               ") the format does not define";
    const unsigned depth = byteAt(bytes, 3);
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        return "the PCX header states " + std::to_string(depth) +
               " bits a pixel; a PCX has 1, 2, 4 or 8";
    const std::uint16_t xmin = readLittleEndian16(bytes, 4);
    const std::uint16_t ymin = readLittleEndian16(bytes, 6);
    const std::uint16_t xmax = readLittleEndian16(bytes, 8);
    const std::uint16_t ymax = readLittleEndian16(bytes, 10);
    if (xmax < xmin || ymax < ymin)
        return "the PCX header states a picture whose far corner lies before its near one";
    return {};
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
    if (byteAt(bytes, 0) == pcx::kMarker && byteAt(bytes, 2) <= 1)
        return "PCX";
    const std::string_view start = bytes.substr(0, 1024);
    if (start.find("<svg") != std::string_view::npos)
        return "SVG";
    return {};
}

std::string printableGraphicProblem(GraphicFormat format, std::string_view fileBytes)
{
    if (fileBytes.empty())
        return "the file is empty";
    return format == GraphicFormat::Bmp ? bmpProblem(fileBytes) : pcxProblem(fileBytes);
}

} // namespace ombrel::files
