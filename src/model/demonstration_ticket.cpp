#include "demonstration_ticket.h"

#include "layout_writer.h"
#include "ticket_layout.h"

#include <array>
#include <utility>

namespace ombrel::model {

std::optional<std::string> nextDemonstrationFont(std::string_view f)
{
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
    writer.setFont(0, "F2");
    std::string font = "F2";
    int position = 10;
    for (int i = 0; i <= 7; ++i) {
        writer.setRow(i, position);
        writer.setColumn(i, 10);
        writer.setMsg(i, "TEST MESSAGE FOR FONT " + font);
        if (auto next = nextDemonstrationFont(font)) {
            font = *next;
            writer.setFont(i + 1, font);
        }
        position += 50;
    }
    writer.setHeight(7, "12");
    writer.setRow(7, position);

    writer.setRow(8, 10);
    writer.setColumn(8, 1220);
    writer.setMsg(8, "ROTATE +90");
    writer.setRot(8, "+90");

    writer.setRow(9, 640);
    writer.setColumn(9, 10);
    writer.setMsg(9, "ROTATE -90");
    writer.setRot(9, "-90");

    writer.setRow(10, 640);
    writer.setColumn(10, 1220);
    writer.setMsg(10, "ROTATE 180");
    writer.setRot(10, "180");

    writer.setRow(11, 444);
    writer.setColumn(11, 333);
    writer.setMsg(11, "12345678");
    writer.setRot(11, "0");
    writer.setFont(11, "code39");
    writer.setHeight(11, "10");
    writer.setWidth(11, "3");
}

TicketLayout demonstrationTicketLayout()
{
    TicketLayout layout;
    LayoutRecordWriter writer(layout);
    writeDemonstrationTicket(writer);
    return layout;
}

} // namespace ombrel::model
