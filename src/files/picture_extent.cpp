/*
 * Finds the pixel size recorded in a picture held in a row's graphic data. graphicFile checks that
 * the download header is complete and cuts out the embedded file and its format. pictureExtent
 * then reads the width and height straight from a BMP or PCX header, while importedPictureSize
 * hands the same bytes to pictureSize. pictureExtent gives nullopt for an incomplete header, or
 * for a file whose own header is too short or has the wrong first bytes.
 */
#include "picture_extent.h"

#include "graphic_data.h"
#include "graphic_import.h"
#include "little_endian.h"

#include <cstdlib>

namespace ombrel::files {

namespace {

// BMP: "BM", then the info header whose signed 32-bit width and height start at 18.
constexpr std::size_t kBmpHeaderSize = 26;
// PCX: the manufacturer byte 10, then Xmin, Ymin, Xmax and Ymax as 16-bit numbers from 4.
constexpr std::size_t kPcxHeaderSize = 12;

// Reinterprets the unsigned value as two's complement, so a stored 0xFFFFFF9C reads as -100.
std::int64_t signed32(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(readLittleEndian32(bytes, offset));
}

std::optional<PictureExtent> bmpExtent(std::string_view file)
{
    if (file.size() < kBmpHeaderSize || !file.starts_with("BM"))
        return std::nullopt;
    // A negative BMP height marks rows stored from the top, hence abs, so -100 gives 100.
    return PictureExtent{std::abs(signed32(file, 18)), std::abs(signed32(file, 22))};
}

std::optional<PictureExtent> pcxExtent(std::string_view file)
{
    if (file.size() < kPcxHeaderSize || file[0] != '\x0A')
        return std::nullopt;
    // PCX bounds are inclusive, so Xmin 0 and Xmax 639 give width 640; widening to int64 keeps an
    // Xmax below Xmin negative instead of wrapping.
    const std::int64_t width =
        std::int64_t{readLittleEndian16(file, 8)} - readLittleEndian16(file, 4);
    const std::int64_t height =
        std::int64_t{readLittleEndian16(file, 10)} - readLittleEndian16(file, 6);
    if (width < 0 || height < 0)
        return std::nullopt;
    return PictureExtent{width + 1, height + 1};
}

struct GraphicFile
{
    GraphicFormat format = GraphicFormat::Bmp;
    std::string_view bytes;
};

// The file inside a row's graphic data, when its download header is complete.
std::optional<GraphicFile> graphicFile(std::string_view graphicData)
{
    const std::optional<std::size_t> size = announcedGraphicSize(graphicData);
    // A missing size, or one larger than the bytes held, means the header is incomplete.
    if (!size || *size > graphicData.size())
        return std::nullopt;
    // The file starts after the first '>' that follows "<G"; *size is measured from the start of
    // graphicData, so the file's length is *size - fileStart.
    const std::size_t fileStart = graphicData.find('>', graphicData.find("<G")) + 1;
    // Graphic data that does not start with "<bmp>" is taken as PCX.
    return GraphicFile{graphicData.starts_with("<bmp>") ? GraphicFormat::Bmp : GraphicFormat::Pcx,
                       graphicData.substr(fileStart, *size - fileStart)};
}

} // namespace

std::optional<PictureExtent> pictureExtent(std::string_view graphicData)
{
    const std::optional<GraphicFile> graphic = graphicFile(graphicData);
    if (!graphic)
        return std::nullopt;
    return graphic->format == GraphicFormat::Bmp ? bmpExtent(graphic->bytes)
                                                 : pcxExtent(graphic->bytes);
}

std::optional<PictureSize> importedPictureSize(std::string_view graphicData)
{
    const std::optional<GraphicFile> graphic = graphicFile(graphicData);
    if (!graphic)
        return std::nullopt;
    return pictureSize(graphic->format, graphic->bytes);
}

} // namespace ombrel::files
