#include "layout_lint.h"

#include "barcode_data.h"

#include "files/printable_graphic.h"
#include "generator/field_text.h"
#include "generator/generation_pass.h"
#include "merge/text_template.h"
#include "model/font_table.h"
#include "model/numeric_value.h"
#include "model/slider_limits.h"

#include <algorithm>
#include <string>

namespace ombrel::lint {

namespace {

using model::FieldKind;

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// "3.25 by 6.0 inches at 203 dots per inch reach row positions up to 659 and column
// positions up to 1189"
std::string reachText(const model::TicketLayout& layout, const model::SliderLimits& limits)
{
    return layout.twidth + " by " + layout.tlength + " inches at " +
           std::to_string(model::dotDensity(layout.dpi)) +
           " dots per inch reach row positions up to " + std::to_string(limits.row) +
           " and column positions up to " + std::to_string(limits.column);
}

// What a graphic download's file looks like, from the first bytes of the common picture
// formats, so that a user who picked the wrong file learns which file it was.
std::string fileKind(std::string_view graphicData, bool bmpRow)
{
    const std::size_t headerEnd = graphicData.find('>', graphicData.find("<G"));
    const std::string_view file = headerEnd == std::string_view::npos
                                      ? std::string_view()
                                      : graphicData.substr(headerEnd + 1);
    if (file.starts_with("\x89PNG"))
        return "the file is a PNG picture";
    if (file.starts_with("\xFF\xD8\xFF"))
        return "the file is a JPEG picture";
    if (file.starts_with("GIF8"))
        return "the file is a GIF picture";
    if (file.starts_with("BM"))
        return bmpRow ? "its BMP header is damaged or names no pixels"
                      : "the file is a BMP picture";
    if (file.starts_with("\x0A"))
        return bmpRow ? "the file looks like a PCX picture"
                      : "its PCX header is damaged or names no pixels";
    return "the file is no BMP or PCX picture";
}

// Why a graphic prints nothing: which file it is when it is no picture of the row's format
// or its header names no pixels, otherwise the printer's own reason.
std::string unreadableReason(const files::GraphicVerdict& verdict, const model::SharedBytes& data,
                             bool bmpRow)
{
    switch (verdict.fault) {
    case files::GraphicFault::EmptyFile:
    case files::GraphicFault::CutDownload:
    case files::GraphicFault::OtherFormat:
    case files::GraphicFault::CutHeader:
    case files::GraphicFault::NoPixels:
        return fileKind(data.view(), bmpRow);
    case files::GraphicFault::None:
    case files::GraphicFault::Unsupported:
    case files::GraphicFault::TooLarge:
    case files::GraphicFault::CutData:
        break;
    }
    return verdict.problem;
}

// "on ticket 3" for a copy after the first; the tickets count from 1.
std::string onTicket(std::int64_t k)
{
    return "on ticket " + std::to_string(k + 1);
}

// The rules for one row; each adds at most one finding of its kind.
class RowCheck
{
public:
    RowCheck(const model::TicketLayout& layout, int index, std::int64_t copies,
             std::int64_t first_copy, std::vector<Finding>& findings)
        : layout_(layout), row_(layout.rows[index]), index_(index), copies_(copies),
          first_copy_(first_copy), findings_(findings), limits_(model::editLimits(layout)),
          font_(model::findFont(row_.font)),
          kind_(font_ != nullptr ? font_->kind : FieldKind::PlainText)
    {}

    void run()
    {
        if (kind_ != FieldKind::Graphics && generator::fieldTextOfCopy(row_, 0).empty())
            return;
        const bool inside = checkStart();
        if (kind_ == FieldKind::Graphics)
            checkGraphic(inside);
        if (merge::TextTemplate(row_.msg).hasPlaceholders())
            return;
        if (font_ != nullptr && font_->symbology != nullptr)
            checkData();
        if (generator::isCopyCounter(row_.msg)) {
            checkCounterText();
            checkGrowth();
        }
    }

private:
    void add(Rule rule, std::string message)
    {
        findings_.push_back({index_, rule, std::move(message)});
    }

    bool checkStart()
    {
        if (row_.row <= limits_.row && row_.column <= limits_.column)
            return true;
        add(Rule::OutsideTicket, "starts at row position " + std::to_string(row_.row) +
                                     " and column position " + std::to_string(row_.column) +
                                     ", outside the ticket: " + reachText(layout_, limits_));
        return false;
    }

    void checkGraphic(bool startsInside)
    {
        const model::SharedBytes& data = layout_.graphics[index_];
        if (data.empty()) {
            add(Rule::MissingGraphic, "a " + row_.font +
                                          " row with no imported graphic: only its position "
                                          "reaches the printer");
            return;
        }
        const files::GraphicVerdict verdict = files::judgeGraphicData(data.view());
        if (!verdict.printable()) {
            const bool bmp = !data.view().starts_with("<pcx>");
            add(Rule::UnreadableGraphic,
                std::string("its graphic is not a ") + (bmp ? "BMP" : "PCX") +
                    " picture the printer can read (" + unreadableReason(verdict, data, bmp) +
                    "): nothing of it prints");
            return;
        }
        const files::PictureExtent& extent = verdict.extent;
        if (!startsInside)
            return;
        const std::int64_t lastRow = row_.row + extent.height - 1;
        const std::int64_t lastColumn = row_.column + extent.width - 1;
        if (lastRow <= limits_.row && lastColumn <= limits_.column)
            return;
        add(Rule::GraphicOffTicket,
            "its graphic, " + std::to_string(extent.width) + " by " +
                std::to_string(extent.height) + " dots, runs off the ticket: it reaches row " +
                "position " + std::to_string(lastRow) + " and column position " +
                std::to_string(lastColumn) + ", but " + reachText(layout_, limits_));
    }

    // A counter's or an increment's data changes from copy to copy: every copy is checked.
    void checkData()
    {
        const bool changes =
            generator::isCopyCounter(row_.msg) || model::numericValue(row_.inc) != 0;
        const std::int64_t checked = changes ? copies_ : std::min<std::int64_t>(copies_, 1);
        for (std::int64_t k = first_copy_; k < first_copy_ + checked; ++k) {
            const std::string data = generator::fieldTextOfCopy(row_, k);
            if (auto problem = barcodeDataProblem(font_->name, *font_->symbology, data)) {
                add(Rule::BarcodeData, k == 0 ? *problem : *problem + " (" + onTicket(k) + ")");
                return;
            }
        }
    }

    // A counter prints the whole number its text begins with, nothing else: "0042~" prints
    // 42, "No. 7~" prints 0, "12.5~" prints 12.
    void checkCounterText()
    {
        const std::string_view typed = std::string_view(row_.msg).substr(0, row_.msg.size() - 1);
        const std::string first = generator::fieldTextOfCopy(row_, 0);
        // A bare "~" counts from 0 on purpose.
        if (typed.empty() || typed == first)
            return;
        add(Rule::CounterDropsText, "the counter " + quoted(row_.msg) + " prints " + first +
                                        ", not " + quoted(typed) +
                                        ": a counter prints only the whole number its text "
                                        "begins with");
    }

    // Against the first ticket of the whole run, so that a merge's record finds a counter
    // that outgrew its field on an earlier record's tickets.
    void checkGrowth()
    {
        const std::string first = generator::fieldTextOfCopy(row_, 0);
        for (std::int64_t k = std::max<std::int64_t>(first_copy_, 1); k < first_copy_ + copies_;
             ++k) {
            const std::string text = generator::fieldTextOfCopy(row_, k);
            if (text.size() <= first.size())
                continue;
            add(Rule::CounterOutgrows, "the counter " + quoted(row_.msg) + " prints " + first +
                                           " on the first ticket but " + text + " " + onTicket(k) +
                                           ": its copies " + "outgrow the field's " +
                                           std::to_string(first.size()) + " characters");
            return;
        }
    }

    const model::TicketLayout& layout_;
    const model::FieldRow& row_;
    int index_;
    std::int64_t copies_;
    std::int64_t first_copy_;
    std::vector<Finding>& findings_;
    model::SliderLimits limits_;
    const model::FontEntry* font_;
    FieldKind kind_;
};

} // namespace

std::vector<Finding> lintLayout(const model::TicketLayout& layout, std::int64_t first_copy)
{
    const std::int64_t copies =
        std::min(generator::requestedCopies(layout.copies), generator::kMaxCopies);
    std::vector<Finding> findings;
    for (int x = 0; x < model::kGeneratedRowCount; ++x)
        RowCheck(layout, x, copies, first_copy, findings).run();
    return findings;
}

} // namespace ombrel::lint
