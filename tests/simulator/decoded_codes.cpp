/*
 * Shared by the simulator tests. It decodes the one code in a region of a ticket image with ZXing,
 * turns a ticket layout into the print job the generation pass makes, and reads fixture files from
 * the test data directory.
 */
#include "decoded_codes.h"

#include "generator/generation_pass.h"

#include <ZXing/ReadBarcode.h>

#include <QTransform>

#include <fstream>
#include <iterator>

namespace ombrel::simulator::testing {

std::vector<DecodedCode> decodeCodes(const QImage& ticket, QRect part)
{
    // Turned by hand: this ZXing's own turning trips an assertion when it finds a linear
    // code more than once.
    const QImage grey = ticket.copy(part).convertToFormat(QImage::Format_Grayscale8);
    std::vector<DecodedCode> codes;
    // The first pass reads the region as it is, the second after a quarter turn, so codes drawn at
    // any rotation are found. The loop stops at the first code, so the result holds one code at
    // most.
    for (int quarter_turns = 0; quarter_turns < 2; ++quarter_turns) {
        const QImage turned = quarter_turns == 0 ? grey : grey.transformed(QTransform().rotate(90));
        // The stride comes from bytesPerLine because QImage pads each row to four bytes. A
        // 7-pixel-wide greyscale region has 8 bytes per line.
        const ZXing::ImageView view(turned.constBits(), turned.width(), turned.height(),
                                    ZXing::ImageFormat::Lum,
                                    static_cast<int>(turned.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setTryHarder(true);
        hints.setTryRotate(false);
        hints.setMaxNumberOfSymbols(1);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (result.isValid()) {
            codes.push_back({ZXing::ToString(result.format()), result.text()});
            break;
        }
    }
    return codes;
}

std::string jobOf(const model::TicketLayout& layout)
{
    return generator::runGenerationPass(layout).print_info.flatten();
}

std::string readTestFile(const char* name)
{
    // Binary mode keeps the fixtures' bytes unchanged. A file that cannot be opened yields an
    // empty string, because the iterators then see no data.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace ombrel::simulator::testing
