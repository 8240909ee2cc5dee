#include "files/graphic_data.h"
#include "files/graphic_import.h"
#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "files/layout_file_writer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ombrel;

// Mutates bytes the way damaged or foreign files differ from saved ones. The engine's raw
// output is the same everywhere, so every run feeds the same inputs.
class Mutator
{
public:
    explicit Mutator(std::uint32_t seed) : engine_(seed) {}

    std::size_t below(std::size_t n) { return n == 0 ? 0 : engine_() % n; }

    void mutate(std::string& bytes)
    {
        const std::size_t at = below(bytes.size() + 1);
        switch (below(9)) {
        case 0: // flip a byte
            if (at < bytes.size())
                bytes[at] = static_cast<char>(engine_());
            break;
        case 1: // a record end more
            bytes.insert(at, 1, '\r');
            break;
        case 2: // a record end less
            if (const auto cr = bytes.find('\r', at); cr != std::string::npos)
                bytes.erase(cr, 1);
            break;
        case 3: // lose a stretch
            bytes.erase(at, below(64));
            break;
        case 4: // cut short
            bytes.resize(at);
            break;
        case 5: // repeat a stretch
            bytes.insert(at, bytes.substr(below(bytes.size()), below(300)));
            break;
        case 6: // a download header with any length
            bytes.insert(at, (below(2) ? "<bmp><G" : "<pcx><G") +
                                 std::to_string(below(4) == 0 ? engine_() : below(40)) +
                                 (below(4) == 0 ? "" : ">"));
            break;
        case 7: // a lead byte of a long sequence
            bytes.insert(at, 1, static_cast<char>(0xC0 + below(64)));
            break;
        default: // bytes of any value
            for (std::size_t i = below(8); i > 0; --i)
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             static_cast<char>(engine_()));
            break;
        }
    }

private:
    std::mt19937 engine_;
};

// A graphic entry whose header announces more bytes than follow it comes only from a
// damaged file; saved again, it may take in the records after it.
bool graphicsAreSelfDelimiting(const files::LayoutFileContent& content)
{
    for (const model::SharedBytes& data : content.graphics) {
        const std::optional<std::size_t> size = files::announcedGraphicSize(data.view());
        if (size && *size > data.size())
            return false;
    }
    return true;
}

std::vector<std::string> seedFiles()
{
    model::TicketLayout withGraphics = files::testing::demonstrationLayout();
    withGraphics.rows[3].row = 13;
    withGraphics.rows[7].column = 0x10FFFF;
    withGraphics.rows[0].msg = "Grüße 🎫";
    withGraphics.graphics[2] =
        files::importGraphic("BMP", files::testing::readTestFile("strip.bmp")).data;
    withGraphics.graphics[18] =
        files::importGraphic("PCX", files::testing::readTestFile("disc.pcx")).data;
    return {files::testing::readTestFile("demonstration_ticket.layout"),
            files::fileFromLayout(withGraphics), ""};
}

TEST(ReaderFuzz, MutatedLayoutFilesReadWithoutFaultAndSaveBackAsRead)
{
    const std::vector<std::string> seeds = seedFiles();
    Mutator mutator(20240601);
    int checkedRoundTrips = 0;
    for (int iteration = 0; iteration < 4000; ++iteration) {
        std::string bytes = seeds[mutator.below(seeds.size())];
        for (std::size_t m = 1 + mutator.below(6); m > 0; --m)
            mutator.mutate(bytes);

        const files::LayoutFileContent content = files::readLayoutFile(bytes);
        for (int i = 0; i < model::kFieldRowCount; ++i) {
            ASSERT_GE(content.row[i], 0) << "iteration " << iteration;
            ASSERT_GE(content.column[i], 0) << "iteration " << iteration;
            ASSERT_EQ(content.msg[i].find('\r'), std::string::npos) << "iteration " << iteration;
        }
        if (graphicsAreSelfDelimiting(content)) {
            ASSERT_EQ(files::readLayoutFile(files::encodeLayoutFile(content)), content)
                << "iteration " << iteration;
            ++checkedRoundTrips;
        }
    }
    // Most mutated files still save and restore to what was read from them.
    EXPECT_GT(checkedRoundTrips, 3000);
}

TEST(ReaderFuzz, GraphicHeadersOfAnyBytesReadAsTheirLittleEndianFields)
{
    std::mt19937 engine(7);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string file(engine() % 40, '\0');
        for (char& c : file)
            c = static_cast<char>(engine());
        const auto byteAt = [&](std::size_t k) -> std::int64_t {
            return k < file.size() ? static_cast<unsigned char>(file[k]) : 0;
        };
        std::int64_t width = 0;
        std::int64_t height = 0;
        for (int i = 3; i >= 0; --i) {
            width = width * 256 + byteAt(18 + i);
            height = height * 256 + byteAt(22 + i);
        }
        EXPECT_EQ(files::pictureSize(files::GraphicFormat::Bmp, file),
                  (files::PictureSize{width, height}))
            << "iteration " << iteration;
        EXPECT_EQ(files::pictureSize(files::GraphicFormat::Pcx, file),
                  (files::PictureSize{byteAt(8) + 256 * byteAt(9), byteAt(10) + 256 * byteAt(11)}))
            << "iteration " << iteration;

        const model::SharedBytes data = files::importGraphic("PCX", file).data;
        EXPECT_EQ(files::announcedGraphicSize(data.view()), data.size())
            << "iteration " << iteration;
    }
}

} // namespace
