/*
 * Fuzzes the layout file reader with a fixed-seed Mutator applied to seed files. Whatever it reads
 * must hold non-negative positions and no carriage return in any message. Content whose graphics
 * carry no more announced bytes than they hold must encode and read back equal. A second test
 * feeds short random bytes to pictureSize and importGraphic. The sizes must be the little-endian
 * header fields, and imported PCX data must announce exactly its own length.
 */
#include "files/graphic_data.h"
#include "files/graphic_import.h"
#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "files/layout_file_writer.h"
#include "mutator.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace ombrel;

// Changes the way damaged or foreign files differ from saved ones.
testsupport::Mutator layoutFileMutator(std::uint32_t seed)
{
    using testsupport::Mutator;
    return Mutator(
        seed,
        {
            Mutator::flipByte(),
            [](Mutator&, std::string& bytes, std::size_t at) { // a record end more
                bytes.insert(at, 1, '\r');
            },
            [](Mutator&, std::string& bytes, std::size_t at) { // a record end less
                // Removes the first '\r' at or after the chosen spot, which joins two records.
                // Nothing changes when none follows.
                if (const auto cr = bytes.find('\r', at); cr != std::string::npos)
                    bytes.erase(cr, 1);
            },
            Mutator::loseStretch(64),
            Mutator::cutShort(),
            Mutator::repeatStretch(300),
            [](Mutator& random, std::string& bytes, std::size_t at) { // a download header
                // Mostly a small size, one time in four any value, and one time in four no closing
                // '>'. This tests headers whose stated length is wrong or left open.
                bytes.insert(
                    at, (random.below(2) ? "<bmp><G" : "<pcx><G") +
                            std::to_string(random.below(4) == 0 ? random.any() : random.below(40)) +
                            (random.below(4) == 0 ? "" : ">"));
            },
            [](Mutator& random, std::string& bytes, std::size_t at) { // a long sequence's lead
                // Inserts a lead byte from 0xC0 upward, the kind that opens a multi-byte position
                // character, so readers meet sequences cut off by what follows.
                bytes.insert(at, 1, static_cast<char>(0xC0 + random.below(64)));
            },
            Mutator::insertAnyBytes(8),
        });
}

// A graphic entry whose header announces more bytes than follow it comes only from a
// damaged file; saved again, it may take in the records after it.
bool graphicsAreSelfDelimiting(const files::LayoutFileContent& content)
{
    // Graphics with no announced size count as self-delimiting. Only an announcement larger than
    // the stored bytes fails the check.
    for (const model::SharedBytes& data : content.graphics) {
        const std::optional<std::size_t> size = files::announcedGraphicSize(data.view());
        if (size && *size > data.size())
            return false;
    }
    return true;
}

// The seeds are a saved file, a layout with unusual content, and an empty file. The unusual layout
// has row 13, whose character is '\r', column 0x10FFFF, a non-ASCII message, and imported BMP and
// PCX graphics.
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
    // The fixed seed repeats the same mutations on every run, so a reported iteration can be
    // reproduced.
    testsupport::Mutator mutator = layoutFileMutator(20240601);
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
        // Bytes past the end count as zero, so files shorter than the header must still give the
        // size those zeros produce.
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
        // For PCX only the 16-bit fields at bytes 8 and 10 are read, with no use of bytes 4 and 6.
        EXPECT_EQ(files::pictureSize(files::GraphicFormat::Pcx, file),
                  (files::PictureSize{byteAt(8) + 256 * byteAt(9), byteAt(10) + 256 * byteAt(11)}))
            << "iteration " << iteration;

        const model::SharedBytes data = files::importGraphic("PCX", file).data;
        // Whatever the input bytes, data imported as PCX must announce exactly its stored size, so
        // it stays self-delimiting in a layout file.
        EXPECT_EQ(files::announcedGraphicSize(data.view()), data.size())
            << "iteration " << iteration;
    }
}

} // namespace
