#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "preview/copy_folding_surface.h"
#include "preview/preview_renderer.h"
#include "preview/qt_painter_surface.h"
#include "preview/source_over.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

namespace ombrel::preview {
namespace {

// The preview of a layout drawn with every copy, or with repeating copies left out once
// they change no pixel.
QImage preview(const model::TicketLayout& layout, bool folding, std::int64_t* left_out = nullptr)
{
    QImage image(1333, 871, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QtPainterSurface surface(painter);
    CopyFoldingSurface folded(surface);
    PreviewRenderer renderer(folding ? static_cast<GraphicsSurface&>(folded) : surface, layout);
    generator::runGenerationPass(layout, &renderer);
    if (left_out != nullptr)
        *left_out = folded.copiesLeftOut();
    return image;
}

model::TicketLayout withCopies(model::TicketLayout layout, int copies)
{
    layout.copies = std::to_string(copies);
    return layout;
}

// Leaving copies out changes no pixel: not for the demonstration ticket, not for translucent
// blocks that darken with every copy, not where one row counts and the rest repeat.
TEST(CopyFolding, LeavesOutOnlyCopiesThatChangeNothing)
{
    const model::TicketLayout demonstration = model::demonstrationTicketLayout();
    model::TicketLayout blocks = demonstration;
    blocks.rows[12].font = "QR6";
    blocks.rows[12].msg = "CODE";
    blocks.rows[12].row = 300;
    blocks.rows[12].column = 900;
    blocks.rows[13].font = "BMP";
    blocks.rows[13].row = 500;
    blocks.rows[13].column = 700;
    blocks.gwidth = 120;
    blocks.gheight = 60;
    // A block over a text: the text darkens what the block lightens, copy after copy, and
    // the pixels may settle into a cycle rather than stop; such copies are all drawn.
    model::TicketLayout over_text = blocks;
    over_text.rows[13].row = 320;
    over_text.rows[13].column = 60;
    model::TicketLayout counting = demonstration;
    counting.rows[0].msg = "7~";
    model::TicketLayout changed_midway = demonstration;
    changed_midway.rows[2].msg = "100";
    changed_midway.rows[2].inc = "0"; // repeats
    changed_midway.rows[3].msg = "5";
    changed_midway.rows[3].inc = "1"; // but this one counts on

    struct Case
    {
        const char* name;
        model::TicketLayout layout;
        int some_left_out; // 1 yes, 0 no, -1 either
    };
    const Case cases[] = {
        {"one copy", withCopies(demonstration, 1), 0},
        {"two copies", withCopies(demonstration, 2), 0},
        {"the demonstration ticket, 600 copies", withCopies(demonstration, 600), 1},
        {"translucent blocks, 600 copies", withCopies(blocks, 600), 1},
        {"a translucent block over a text, 400 copies", withCopies(over_text, 400), -1},
        {"a counter", withCopies(counting, 300), 0},
        {"an increment", withCopies(changed_midway, 300), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t left_out = 0;
        const QImage folded = preview(c.layout, true, &left_out);
        EXPECT_TRUE(folded == preview(c.layout, false)) << "a pixel differs";
        if (c.some_left_out >= 0) {
            EXPECT_EQ(left_out > 0, c.some_left_out == 1) << left_out << " copies left out";
        }
    }
}

// The blend used to tell whether a kept text changed a pixel is QPainter's own, pixel for
// pixel, over every alpha from clear to opaque and at every edge of the target.
TEST(CopyFolding, SourceOverBlendsAsThePainterDoes)
{
    QRandomGenerator random(7);
    const auto premultiplied = [&](bool dense) {
        const quint32 alpha = dense ? random.bounded(256) : (random.bounded(4) == 0 ? 255 : 0);
        const auto channel = [&] { return alpha == 0 ? 0 : random.bounded(alpha + 1); };
        return qRgba(channel(), channel(), channel(), alpha);
    };
    for (const QPoint at : {QPoint(3, 5), QPoint(-10, -4), QPoint(50, 30), QPoint(0, 0)}) {
        QImage target(64, 48, QImage::Format_ARGB32_Premultiplied);
        QImage sprite(40, 30, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                target.setPixel(x, y, premultiplied(true));
        for (int y = 0; y < sprite.height(); ++y)
            for (int x = 0; x < sprite.width(); ++x)
                sprite.setPixel(x, y, premultiplied(y % 2 == 0));

        QImage painted = target.copy();
        {
            QPainter painter(&painted);
            painter.drawImage(at, sprite);
        }
        QImage blended = target.copy();
        const bool changed = blendSourceOver(blended, sprite, at);
        EXPECT_TRUE(blended == painted) << at.x() << "," << at.y();
        EXPECT_EQ(changed, blended != target);
        // Over its ink runs only, the same.
        QImage inked = target.copy();
        EXPECT_EQ(blendSourceOver(inked, sprite, at, inkRuns(sprite)), changed);
        EXPECT_TRUE(inked == painted) << at.x() << "," << at.y();
    }
}

} // namespace
} // namespace ombrel::preview
