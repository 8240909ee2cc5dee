#include "decoded_codes.h"
#include "files/graphic_import.h"
#include "simulator/ticket_printer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ombrel::simulator {
namespace {

using testing::readTestFile;

// The pictures of the fixtures as tests/files/data/make-fixtures draws them: disc.pcx holds
// the picture of disc.bmp, read here by Qt; strip.pcx a 200 by 10 white picture with a black
// rectangle from (10, 2) to (190, 7), corners included.
QImage reference(const char* file)
{
    if (std::string_view(file) == "strip.pcx") {
        QImage strip(200, 10, QImage::Format_RGB32);
        strip.fill(Qt::white);
        for (int y = 2; y <= 7; ++y)
            for (int x = 10; x <= 190; ++x)
                strip.setPixel(x, y, qRgb(0, 0, 0));
        return strip;
    }
    return QImage::fromData(QByteArray::fromStdString(readTestFile(file)), "BMP");
}

bool isBlack(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Pixels of `picture` at `at` that the ticket does not show as they are; the ring of one
// dot around the picture must stay white.
int differences(const QImage& ticket, const QImage& picture, QPoint at)
{
    int count = 0;
    for (int y = -1; y <= picture.height(); ++y) {
        for (int x = -1; x <= picture.width(); ++x) {
            const bool inside = picture.rect().contains(x, y);
            const bool want = inside && isBlack(picture.pixel(x, y));
            count += isBlack(ticket.pixel(at + QPoint(x, y))) != want;
        }
    }
    return count;
}

struct GraphicRow
{
    const char* font;
    const char* file;
    const char* picture; // the file whose picture it holds
    QPoint at;           // column, row
};

TEST(Graphics, BmpAndPcxDownloadsPrintTheirPicturesPixelForPixelAtTheirPositions)
{
    const GraphicRow rows[] = {
        {"BMP", "disc.bmp", "disc.bmp", {20, 40}},
        {"PCX", "disc.pcx", "disc.bmp", {300, 200}},
        {"BMP", "strip.bmp", "strip.bmp", {500, 400}},
        {"PCX", "strip.pcx", "strip.pcx", {700, 600}},
    };
    model::TicketLayout layout;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        layout.rows[i].font = rows[i].font;
        layout.rows[i].row = rows[i].at.y();
        layout.rows[i].column = rows[i].at.x();
        layout.graphics[i] = files::importGraphic(rows[i].font, readTestFile(rows[i].file)).data;
    }
    PrinterSettings settings;
    settings.width_inches = 4;
    const std::vector<RenderedTicket> tickets = printJob(testing::jobOf(layout), settings);
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_TRUE(tickets[0].warnings.empty()) << tickets[0].warnings[0].reason;
    for (const GraphicRow& row : rows) {
        const QImage picture = reference(row.picture);
        ASSERT_FALSE(picture.isNull()) << row.file;
        EXPECT_EQ(differences(tickets[0].image, picture, row.at), 0) << row.file;
    }
}

} // namespace
} // namespace ombrel::simulator
