/*
 * Fills a layout with the demonstration ticket through a LayoutWriter, so the same sequence of
 * settings can target a fresh TicketLayout or another writer. Rows 0 to 7 walk the font chain of
 * nextDemonstrationFont, rows 8 to 10 carry rotations and row 11 a code39 barcode.
 */
#include "demonstration_ticket.h"

#include "layout_schema.h"
#include "layout_writer.h"
#include "ticket_layout.h"

#include <array>
#include <utility>

namespace ombrel::model {

std::optional<std::string> nextDemonstrationFont(std::string_view f)
{
    // Names are compared exactly, so a lower-case "f2" has no successor.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> chain{{
        {"F2", "F9"},
        {"F9", "F3"},
        {"F3", "F11"},
        {"F11", "F10"},
        {"F10", "F6"},
        {"F6", "F12"},
        {"F12", "RTF1"},
    }};
    for (const auto& [font, next] : chain) {
        if (font == f)
            return std::string(next);
    }
    return std::nullopt;
}

void writeDemonstrationTicket(LayoutWriter& writer)
{
    const LayoutMember& rowPosition = layoutMember("row");
    const LayoutMember& columnPosition = layoutMember("column");
    const LayoutMember& font = layoutMember("font");
    const LayoutMember& height = layoutMember("height");
    const LayoutMember& width = layoutMember("width");
    const LayoutMember& rot = layoutMember("rot");
    const LayoutMember& msg = layoutMember("msg");

    // Each pass sets the font of the next row: pass 0 shows F2 and gives row 1 F9, pass 6 gives
    // row 7 RTF1, and pass 7 finds no successor, so row 8 gets no font here.
    writer.setText(font, 0, "F2");
    std::string shown = "F2";
    int position = 10;
    for (int i = 0; i <= 7; ++i) {
        writer.setPosition(rowPosition, i, position);
        writer.setPosition(columnPosition, i, 10);
        writer.setText(msg, i, "TEST MESSAGE FOR FONT " + shown);
        if (auto next = nextDemonstrationFont(shown)) {
            shown = *next;
            writer.setText(font, i + 1, shown);
        }
        position += 50;
    }
    // Rows 0 to 7 sit at 10, 60, ... 360; after the loop position holds 410, so row 7 (RTF1) is
    // moved to 410 and given a height of 12.
    writer.setText(height, 7, "12");
    writer.setPosition(rowPosition, 7, position);

    writer.setPosition(rowPosition, 8, 10);
    writer.setPosition(columnPosition, 8, 1220);
    writer.setText(msg, 8, "ROTATE +90");
    writer.setText(rot, 8, "+90");

    writer.setPosition(rowPosition, 9, 640);
    writer.setPosition(columnPosition, 9, 10);
    writer.setText(msg, 9, "ROTATE -90");
    writer.setText(rot, 9, "-90");

    writer.setPosition(rowPosition, 10, 640);
    writer.setPosition(columnPosition, 10, 1220);
    writer.setText(msg, 10, "ROTATE 180");
    writer.setText(rot, 10, "180");

    writer.setPosition(rowPosition, 11, 444);
    writer.setPosition(columnPosition, 11, 333);
    writer.setText(msg, 11, "12345678");
    writer.setText(rot, 11, "0");
    writer.setText(font, 11, "code39");
    writer.setText(height, 11, "10");
    writer.setText(width, 11, "3");
}

TicketLayout demonstrationTicketLayout()
{
    TicketLayout layout;
    LayoutRecordWriter writer(layout);
    writeDemonstrationTicket(writer);
    return layout;
}

} // namespace ombrel::model
