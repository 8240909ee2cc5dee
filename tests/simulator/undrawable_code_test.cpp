#include "simulator/ticket_renderer.h"

#include <gtest/gtest.h>

namespace ombrel::simulator {
namespace {

// A font entry whose standard this printer has no way of encoding: what a symbology added
// to the font table looks like before the simulator learns it. It must be told, never drawn
// as some other code.
constexpr model::Symbology kUnknownStandard{.start = "<c",
                                            .prefix = ">",
                                            .suffix = "",
                                            .carries = model::SymbologyData::Ascii,
                                            .standard = static_cast<model::CodeStandard>(99),
                                            .standard_name = "code 93"};
constexpr model::FontEntry kUnknownEntry{
    .id = model::FontId::Code128,
    .name = "code93",
    .kind = model::FieldKind::Barcode,
    .symbology = &kUnknownStandard,
    .screen = {},
    .printer = {},
};

TEST(UndrawableCode, ACodeThePrinterCannotDrawIsAWarningAndDrawsNothing)
{
    for (const model::FieldKind kind : {model::FieldKind::Barcode, model::FieldKind::TwoD}) {
        model::FontEntry entry = kUnknownEntry;
        entry.kind = kind;
        jobreader::Code code;
        code.placement.at = {100, 100};
        code.symbology = &entry;
        code.data = "CODE 93";
        code.height = 10;
        jobreader::Ticket ticket;
        ticket.number = 1;
        ticket.printed = true;
        ticket.instructions.push_back({42, code});

        TicketRenderer renderer(PrinterSettings{});
        const RenderedTicket printed = renderer.render(ticket);
        const int index = static_cast<int>(kind);
        ASSERT_EQ(printed.warnings.size(), 1u) << index;
        EXPECT_EQ(
            printed.warnings[0],
            (jobreader::Warning{42, "code93 is a code this printer cannot draw; nothing drawn"}))
            << index;
        EXPECT_TRUE(printed.areas.empty()) << index;
        QImage blank(printed.image.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_EQ(printed.image.convertToFormat(QImage::Format_RGB32),
                  blank.convertToFormat(QImage::Format_RGB32))
            << index;
    }
}

} // namespace
} // namespace ombrel::simulator
