#include "decoded_codes.h"
#include "editor_window_fixture.h"

#include "files/graphic_import.h"
#include "generator/generation_pass.h"
#include "lint/layout_lint.h"
#include "model/font_table.h"
#include "preview/preview_renderer.h"
#include "preview/recording_surface.h"
#include "simulator/ticket_printer.h"

#include <QComboBox>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

// Every entry of the font table through every part that reads it: the command line the
// generator writes, the preview's drawing, the layout checks' data rule, the simulated
// printer (decoded with ZXing for codes) and the window's font box. An entry added to the
// table fails here, named, until each part handles it.

namespace ombrel::editor::test {
namespace {

using model::FieldKind;
using model::FontEntry;
using model::FontId;

constexpr int kRow = 200;
constexpr int kColumn = 300;

// What a row of the entry holds: its text, width and height, and what ZXing reads from a
// code (none for the other kinds); graphics take a picture file of the tests.
struct Sample
{
    const char* msg;
    const char* width;
    const char* height;
    std::optional<simulator::testing::DecodedCode> decoded;
    const char* picture = nullptr;
};

// A switch without default: the compiler asks for a sample of every new entry.
Sample sampleOf(FontId id)
{
    switch (id) {
    case FontId::F2:
    case FontId::F3:
    case FontId::F6:
    case FontId::F9:
    case FontId::F10:
    case FontId::F11:
    case FontId::F12:
    case FontId::F13:
        return {"Sweep 12", "1", "1", std::nullopt};
    case FontId::Rtf1:
    case FontId::Rtf2:
    case FontId::Rtf3:
    case FontId::Rtf4:
    case FontId::Rtf5:
    case FontId::Rtf6:
    case FontId::Rtf7:
    case FontId::Rtf8:
    case FontId::Rtf9:
    case FontId::Rtf10:
        return {"Sweep 12", "1", "14", std::nullopt};
    case FontId::I25:
        return {"12345678", "3", "12", simulator::testing::DecodedCode{"ITF", "12345678"}};
    case FontId::Upc:
        return {"03600029145", "2", "12", simulator::testing::DecodedCode{"UPC-A", "036000291452"}};
    case FontId::Ean13:
        return {"400638133393", "2", "12",
                simulator::testing::DecodedCode{"EAN-13", "4006381333931"}};
    case FontId::Code39:
        return {"C-39 $1", "2", "12", simulator::testing::DecodedCode{"Code39", "C-39 $1"}};
    case FontId::Code128:
        return {"Ab12<>*:x", "2", "12", simulator::testing::DecodedCode{"Code128", "Ab12<>*:x"}};
    case FontId::Qr4:
    case FontId::Qr6:
    case FontId::Qr8:
        return {"SWEEP 2D", "4", "1", simulator::testing::DecodedCode{"QRCode", "SWEEP 2D"}};
    case FontId::Bmp:
        return {"", "1", "1", std::nullopt, "disc.bmp"};
    case FontId::Pcx:
        return {"", "1", "1", std::nullopt, "disc.pcx"};
    }
    return {"", "", "", std::nullopt};
}

model::TicketLayout layoutOf(const FontEntry& entry, const Sample& sample)
{
    model::TicketLayout layout;
    model::FieldRow& row = layout.rows[0];
    row.font = entry.name;
    row.msg = sample.msg;
    row.width = sample.width;
    row.height = sample.height;
    row.row = kRow;
    row.column = kColumn;
    if (sample.picture != nullptr) {
        const files::GraphicImport import =
            files::importGraphic(entry.name, simulator::testing::readTestFile(sample.picture));
        layout.graphics[0] = import.data;
        if (import.size) {
            layout.gwidth = import.size->width;
            layout.gheight = import.size->height;
        }
    }
    return layout;
}

// The command that puts the row's font, code or graphic in force, as the job must hold it.
std::string commandOf(const FontEntry& entry, const model::TicketLayout& layout)
{
    const model::FieldRow& row = layout.rows[0];
    switch (entry.kind) {
    case FieldKind::PlainText:
        return "<" + row.font + ">";
    case FieldKind::ScalableText:
        return "<" + row.font + "," + row.height + ">";
    case FieldKind::Barcode:
        return std::string(entry.symbology->start) + "P" + row.height +
               std::string(entry.symbology->prefix);
    case FieldKind::TwoD:
        return std::string(entry.symbology->start) + std::string(entry.symbology->prefix) +
               row.msg + std::string(entry.symbology->suffix);
    case FieldKind::Graphics:
        return std::string(layout.graphics[0].view());
    }
    return {};
}

// Whether the preview drew something at the row's position: a text with characters, or a
// block, whose anchor lies within 5 % of the row's place (the outline, drawn last, aside).
bool previewDrawsAtThePlace(const model::TicketLayout& layout)
{
    preview::RecordingSurface surface;
    preview::PreviewRenderer renderer(surface, layout);
    generator::runGenerationPass(layout, &renderer);
    std::vector<preview::RecordedCall> drawings = surface.drawings();
    if (drawings.empty())
        return false;
    drawings.pop_back();
    const double dotScale = 72 * 1.54 / 203;
    const auto near = [](double at, double expected) {
        return std::abs(at - expected) <= 0.05 * expected;
    };
    for (const preview::RecordedCall& call : drawings) {
        using Op = preview::RecordedCall::Op;
        double x = call.args[0];
        double y = call.args[1];
        if (call.op == Op::DrawTextShape) {
            if (call.shape.text.empty())
                continue;
            x *= call.state.horizontal_scale;
            y *= call.state.vertical_scale;
        } else if (call.args[2] <= 0 || call.args[3] <= 0) {
            continue;
        }
        if (near(x, kColumn * dotScale) && near(y, kRow * dotScale))
            return true;
    }
    return false;
}

// Data the entry's code cannot take: a character beyond its set, or its closing mark for a
// code that carries any character.
std::string badDataOf(const FontEntry& entry, const Sample& sample)
{
    const model::Symbology& code = *entry.symbology;
    if (code.carries == model::SymbologyData::Any)
        return std::string(sample.msg) + std::string(code.suffix);
    return std::string(sample.msg) + "\xC3\xA9";
}

TEST_F(EditorWindowTest, EveryFontEntryPassesThroughEveryPartThatReadsTheTable)
{
    auto* fontBox = find<QComboBox>("font0");
    ASSERT_NE(fontBox, nullptr);
    for (const FontEntry& entry : model::fontList()) {
        const std::string name(entry.name);
        SCOPED_TRACE(name);
        const Sample sample = sampleOf(entry.id);
        const model::TicketLayout layout = layoutOf(entry, sample);
        ASSERT_TRUE(sample.picture == nullptr || !layout.graphics[0].empty());

        // The generator writes its command line.
        const std::string job = simulator::testing::jobOf(layout);
        EXPECT_NE(job.find(commandOf(entry, layout)), std::string::npos) << job;

        // The preview draws it in its place.
        EXPECT_TRUE(previewDrawsAtThePlace(layout));

        // The layout checks take the sample; a code's data rule names the entry and its
        // standard when the data is wrong.
        const std::vector<lint::Finding> findings = lint::lintLayout(layout);
        EXPECT_TRUE(findings.empty()) << findings.front().message;
        if (entry.symbology != nullptr) {
            model::TicketLayout bad = layout;
            bad.rows[0].msg = badDataOf(entry, sample);
            const std::vector<lint::Finding> badFindings = lint::lintLayout(bad);
            ASSERT_EQ(badFindings.size(), 1u);
            EXPECT_EQ(badFindings[0].rule, lint::Rule::BarcodeData);
            EXPECT_TRUE(badFindings[0].message.starts_with(name + " data "))
                << badFindings[0].message;
            const model::SymbologyData set = entry.symbology->carries;
            if (set == model::SymbologyData::Code39 || set == model::SymbologyData::Ascii) {
                EXPECT_NE(badFindings[0].message.find(entry.symbology->standard_name),
                          std::string::npos)
                    << badFindings[0].message;
            }
        }

        // The simulated printer draws it without a warning; its codes read back.
        const std::vector<simulator::RenderedTicket> tickets = simulator::printJob(job);
        ASSERT_EQ(tickets.size(), 1u);
        const simulator::RenderedTicket& ticket = tickets[0];
        EXPECT_TRUE(ticket.warnings.empty()) << ticket.warnings.front().reason;
        EXPECT_FALSE(ticket.areas.empty());
        if (sample.decoded) {
            EXPECT_EQ(simulator::testing::decodeCodes(ticket.image, ticket.image.rect()),
                      (std::vector<simulator::testing::DecodedCode>{*sample.decoded}));
        }

        // The window's font box offers it; its help names every code (the text fonts it
        // gives as ranges, "RTF1 to RTF10").
        const QString listed =
            QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        EXPECT_GE(fontBox->findText(listed, Qt::MatchFixedString | Qt::MatchCaseSensitive), 0);
        if (entry.symbology != nullptr) {
            EXPECT_TRUE(fontBox->accessibleDescription().contains(listed))
                << fontBox->accessibleDescription().toStdString();
        }
    }
}

} // namespace
} // namespace ombrel::editor::test
