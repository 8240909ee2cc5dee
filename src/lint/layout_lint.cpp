#include "layout_lint.h"

#include "barcode_data.h"

#include "files/printable_graphic.h"
#include "generator/field_text.h"
#include "generator/generation_pass.h"
#include "merge/text_template.h"
#include "model/font_table.h"
#include "model/numeric_value.h"
#include "model/slider_limits.h"
#include "model/system_placeholder.h"
#include "model/unicode_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// What an increment loses of a text it replaces by a whole number, and the serial
// placeholder that keeps it.
struct IncrementLoss
{
    std::string dropped;    // "the words before the number and the zeros are"
    std::string suggestion; // the text with ${serial:6} in place of its number
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// None for a text that is the whole number an increment prints ("500", "-3").
std::optional<IncrementLoss> incrementLoss(const std::string& msg)
{
    if (std::to_string(model::integerValue(msg)) == msg)
        return std::nullopt;
    // The number the text means: the digits it begins with, else its last digits.
    std::size_t begin = 0;
    while (begin < msg.size() && (msg[begin] == ' ' || msg[begin] == '+' || msg[begin] == '-'))
        ++begin;
    if (begin >= msg.size() || !isDigit(msg[begin])) {
        const std::size_t last = msg.find_last_of("0123456789");
        begin = last == std::string::npos ? msg.size() : last;
        while (begin > 0 && last != std::string::npos && isDigit(msg[begin - 1]))
            --begin;
    }
    std::size_t end = begin;
    while (end < msg.size() && isDigit(msg[end]))
        ++end;
    IncrementLoss loss;
    if (begin == end) {
        loss.dropped = "the text is";
        loss.suggestion = msg + " ${serial}";
        return loss;
    }
    const std::string_view before = std::string_view(msg).substr(0, begin);
    const bool words_before = before.find_first_not_of(" +-") != std::string_view::npos;
    const bool zeros = msg[begin] == '0' && end - begin > 1;
    const bool words_after = end < msg.size();
    std::vector<std::string> parts;
    if (words_before)
        parts.emplace_back("the words before the number");
    if (zeros)
        parts.emplace_back("the zeros");
    if (words_after)
        parts.emplace_back("the words after the number");
    if (parts.empty())
        parts.emplace_back("the blanks and the sign before the number");
    for (std::size_t i = 0; i < parts.size(); ++i)
        loss.dropped += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    loss.dropped += " are";
    const std::string placeholder =
        zeros ? "${serial:" + std::to_string(end - begin) + "}" : "${serial}";
    loss.suggestion = msg.substr(0, begin) + placeholder + msg.substr(end);
    return loss;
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
        if (kind_ != FieldKind::Graphics &&
            generator::fieldTextOfCopy(row_, 0, layout_.serial).empty())
            return;
        const bool inside = checkStart();
        if (kind_ == FieldKind::Graphics)
            checkGraphic(inside);
        if (kind_ != FieldKind::Graphics) {
            checkSystemPlaceholders();
            checkIncrementText();
            checkCharacters();
        }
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
        const bool changes = generator::isCopyCounter(row_.msg) ||
                             model::numericValue(row_.inc) != 0 || model::holdsSerial(row_.msg);
        const std::int64_t checked = changes ? copies_ : std::min<std::int64_t>(copies_, 1);
        for (std::int64_t k = first_copy_; k < first_copy_ + checked; ++k) {
            const std::string data = generator::fieldTextOfCopy(row_, k, layout_.serial);
            if (auto problem = barcodeDataProblem(font_->name, *font_->symbology, data)) {
                add(Rule::BarcodeData, k == 0 ? *problem : *problem + " (" + onTicket(k) + ")");
                return;
            }
        }
    }

    // A ${serial:x} or ${date:} prints as it stands: no data fills the system's names.
    void checkSystemPlaceholders()
    {
        for (const model::PlaceholderSpan& span : model::placeholdersIn(row_.msg)) {
            const std::string_view problem = model::systemPlaceholderProblem(span.name);
            if (problem.empty())
                continue;
            add(Rule::SystemPlaceholder,
                "the text holds ${" + std::string(span.name) +
                    "}, which prints as it stands: " + std::string(problem));
            return;
        }
    }

    // The window drops what a resident font cannot print as it is typed; a text merged from
    // data, or saved by other means, is said in the same words.
    void checkCharacters()
    {
        if (font_ == nullptr || !font_->drops_non_ascii)
            return;
        const std::string& text = row_.msg;
        const auto above = std::find_if(
            text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (above == text.end())
            return;
        const auto at = static_cast<std::size_t>(above - text.begin());
        add(Rule::UnprintableCharacter,
            "the text " + quoted(text) + " holds " +
                quoted(text.substr(at, model::decodeUtf8At(text, at).length)) + ", and font " +
                row_.font + " prints no character above code 127");
    }

    // From its second copy on, and in the text it keeps once tickets went out, a row with an
    // increment prints the whole number its text begins with, nothing else.
    void checkIncrementText()
    {
        if (generator::isCopyCounter(row_.msg) || model::numericValue(row_.inc) == 0)
            return;
        const std::string printed = generator::fieldTextOfCopy(row_, 1, layout_.serial);
        if (model::holdsSerial(row_.msg)) {
            add(Rule::IncrementDropsText,
                "the increment prints " + printed + " for " + quoted(row_.msg) +
                    ": the text and its serial number are dropped; use the text without an "
                    "increment");
            return;
        }
        const std::optional<IncrementLoss> loss = incrementLoss(row_.msg);
        if (!loss)
            return;
        add(Rule::IncrementDropsText, "the increment prints " + printed + " for " +
                                          quoted(row_.msg) + ": " + loss->dropped +
                                          " dropped; use " + loss->suggestion);
    }

    // A counter prints the whole number its text begins with, nothing else: "0042~" prints
    // 42, "No. 7~" prints 0, "12.5~" prints 12.
    void checkCounterText()
    {
        const std::string_view typed = std::string_view(row_.msg).substr(0, row_.msg.size() - 1);
        const std::string first = generator::fieldTextOfCopy(row_, 0, layout_.serial);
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
        const std::string first = generator::fieldTextOfCopy(row_, 0, layout_.serial);
        for (std::int64_t k = std::max<std::int64_t>(first_copy_, 1); k < first_copy_ + copies_;
             ++k) {
            const std::string text = generator::fieldTextOfCopy(row_, k, layout_.serial);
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
