/*
 * Renders reader output as text for tests, one line per instruction, such as text F3 2x2/1 @100,50
 * N 'HELLO' or code UPC X2 h50 P @100,40 N '123456789012'. The placement shows as row, column and
 * rotation letter. readJob feeds a job to a JobReader in fixed-size pieces and collects the
 * tickets it hands over.
 */
#include "ticket_text.h"

#include <algorithm>

namespace ombrel::jobreader::testing {

namespace {

std::string placementText(const Placement& p)
{
    // The array is indexed by the rotation's enum value, so the letters follow the order of its
    // enumerators.
    static constexpr const char* kRotation[] = {"N", "R", "L", "U"};
    return "@" + std::to_string(p.at.row) + "," + std::to_string(p.at.column) + " " +
           kRotation[static_cast<int>(p.rotation)];
}

} // namespace

std::string describe(const Instruction& instruction)
{
    return std::visit(
        [](const auto& d) -> std::string {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, TextRun>) {
                const std::string font = d.style.font ? std::string(d.style.font->name) : "-";
                // Scalable fonts show their point size after a comma, as RTF3,12; other fonts show
                // height x width / scale-down.
                const std::string size =
                    d.style.font && d.style.font->kind == model::FieldKind::ScalableText
                        ? "," + std::to_string(d.style.size)
                        : " " + std::to_string(d.style.height) + "x" +
                              std::to_string(d.style.width) + "/" +
                              std::to_string(d.style.scale_down);
                return "text " + font + size + " " + placementText(d.placement) +
                       (d.continues ? " +" : "") + " '" + d.text + "'";
            } else if constexpr (std::is_same_v<T, Code>) {
                // A zero orientation letter, as from <QR6> or <n7>, prints as -.
                std::string orientation = d.orientation ? std::string(1, d.orientation) : "-";
                return "code " + std::string(d.symbology->name) + " X" +
                       std::to_string(d.bar_width) + " h" + std::to_string(d.height) + " " +
                       orientation + " " + placementText(d.placement) + " '" + d.data + "'";
            } else {
                return std::string("graphic ") + (d.format == GraphicFormat::Bmp ? "bmp" : "pcx") +
                       " " + std::to_string(d.bytes.size()) + " bytes " +
                       placementText(d.placement);
            }
        },
        instruction.drawing);
}

std::vector<std::string> describe(const Ticket& ticket)
{
    std::vector<std::string> lines;
    for (const Instruction& instruction : ticket.instructions)
        lines.push_back(describe(instruction));
    return lines;
}

std::vector<Ticket> readJob(std::string_view job, std::size_t piece, ReaderLimits limits)
{
    std::vector<Ticket> tickets;
    JobReader reader([&](Ticket&& t) { tickets.push_back(std::move(t)); }, limits);
    // Piece 0 means one feed of the whole job; the max keeps the step above zero.
    if (piece == 0)
        piece = std::max<std::size_t>(job.size(), 1);
    for (std::size_t at = 0; at < job.size(); at += piece)
        reader.feed(job.substr(at, piece));
    // finish() flushes a last ticket that lacks its <p>.
    reader.finish();
    return tickets;
}

} // namespace ombrel::jobreader::testing
