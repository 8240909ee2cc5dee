/*
 * Prints one copy of a job on the simulated printer and ties what it drew back to the layout's
 * rows. make clamps the copy number and feeds only that copy's bytes to a TicketPrinter. The
 * TicketPrinter is kept while its dots per inch and image size stay the same. The rendered ticket
 * arrives through the printer's callback. Drawn areas and warnings carry byte offsets, which
 * become rows through the field spans of a fresh pass over that copy; those spans are used only
 * when the pass made the very same bytes. Findings and warnings then become marks on the image and
 * lines of text.
 */
#include "editor/printed_view/printed_copy.h"

#include "generator/field_spans.h"
#include "simulator/layout_printer_settings.h"
#include "simulator/ticket_printer.h"

#include <QLocale>

#include <algorithm>
#include <map>

namespace ombrel::editor {

namespace {

// A row that draws nothing on the ticket is marked by a square of this many dots.
constexpr int kPositionMarkDots = 16;

// The row whose bytes hold this offset of the ticket; -1 for none (the "<p>").
int rowAt(const std::vector<generator::FieldSpan>& spans, jobreader::Offset offset)
{
    // Spans are half-open: an offset equal to a span's end is not in it. The first span holding
    // the offset gives the row.
    for (const generator::FieldSpan& span : spans) {
        if (offset >= span.begin && offset < span.end)
            return span.row;
    }
    return -1;
}

// Each row's drawings on the ticket, in the order the rows come in the job.
std::vector<FieldArea> fieldAreas(const model::TicketLayout& layout,
                                  const std::vector<generator::FieldSpan>& spans,
                                  const std::vector<simulator::DrawnArea>& areas,
                                  const QRect& ticket)
{
    // A row may draw several areas; their union becomes its one rectangle, kept by row so the loop
    // below can give rows in the spans' order.
    std::map<int, QRect> drawn;
    for (const simulator::DrawnArea& area : areas) {
        const int row = rowAt(spans, area.offset);
        if (row >= 0)
            drawn[row] = drawn[row].united(area.dots);
    }
    std::vector<FieldArea> fields;
    for (const generator::FieldSpan& span : spans) {
        const auto found = drawn.find(span.row);
        if (found == drawn.end())
            continue;
        // Clipped to the ticket: a row drawn wholly off it gets no area and cannot be picked on
        // the canvas.
        const QRect dots = found->second.intersected(ticket);
        // Erased once used, so a row with several spans is listed only at its first span.
        drawn.erase(found);
        if (dots.isEmpty())
            continue;
        const model::FieldRow& field = layout.rows.at(static_cast<std::size_t>(span.row));
        fields.push_back(
            {span.row, dots, QString::fromStdString(field.font), field.row, field.column});
    }
    return fields;
}

QString noTicketNote(const simulator::PrinterSettings& settings)
{
    return QStringLiteral("The printer prints tickets of %1 to %2 inches a side: this one is %3 "
                          "by %4 inches.")
        .arg(simulator::kSmallestTicketInches)
        .arg(simulator::kLargestTicketInches)
        .arg(settings.width_inches)
        .arg(settings.length_inches);
}

} // namespace

QString printerWarningText(int row, const std::string& reason)
{
    const QString words = QStringLiteral("the printer: ") + QString::fromStdString(reason);
    // A negative row means the warning lies outside every row's bytes, so it has no row prefix.
    return row < 0 ? words : QStringLiteral("row %1: %2").arg(row + 1).arg(words);
}

PrintedCopyMaker::PrintedCopyMaker() = default;
PrintedCopyMaker::~PrintedCopyMaker() = default;

simulator::TicketPrinter& PrintedCopyMaker::printerFor(const simulator::PrinterSettings& settings)
{
    // The printer keeps its fonts and its blank ticket from copy to copy.
    if (!printer_ || printer_->settings().dpi != settings.dpi ||
        printer_->settings().imageWidth() != settings.imageWidth() ||
        printer_->settings().imageHeight() != settings.imageHeight())
        printer_ = std::make_unique<simulator::TicketPrinter>(
            settings, [this](simulator::RenderedTicket&& ticket) {
                // The finished ticket is kept here; make clears it before feeding and reads it
                // after finish.
                printed_ = std::make_unique<simulator::RenderedTicket>(std::move(ticket));
            });
    return *printer_;
}

PrintedCopy PrintedCopyMaker::make(const model::TicketLayout& layout, const model::PrintJob& job,
                                   std::int64_t copy, const std::vector<lint::Finding>& findings)
{
    PrintedCopy result;
    result.copies = static_cast<std::int64_t>(job.ticketCount());
    // Clamped into the job: with 5 tickets, a request for copy 9 shows copy 4; with none, the copy
    // is 0.
    result.copy = std::clamp<std::int64_t>(copy, 0, std::max<std::int64_t>(result.copies - 1, 0));

    // The layout checks' findings hold for every copy.
    std::map<int, QStringList> texts;
    for (const lint::Finding& finding : findings)
        texts[finding.row].append(QString::fromStdString(lint::findingText(finding)));

    const simulator::PrinterSettings settings = simulator::printerSettingsOf(layout);
    std::vector<simulator::DrawnArea> areas;
    std::vector<generator::FieldSpan> spans;
    QStringList unplaced;
    if (result.copies == 0) {
        result.note = QStringLiteral("The job holds no ticket: the copies field asks for none.");
    } else if (!simulator::printableTicketSide(settings.width_inches) ||
               !simulator::printableTicketSide(settings.length_inches)) {
        result.note = noTicketNote(settings);
    } else {
        const std::string bytes = job.ticketBytes(static_cast<std::size_t>(result.copy));
        simulator::TicketPrinter& printer = printerFor(settings);
        // Cleared first, so a feed that renders nothing leaves no ticket and no image is shown.
        printed_.reset();
        printer.feed(bytes);
        printer.finish();
        if (printed_) {
            // Shown in 32 bits as the printer drew it (its one-bit dots are the same pixels).
            result.image = printed_->image.convertToFormat(QImage::Format_RGB32);
            areas = std::move(printed_->areas);
            // The rows' bytes in this copy, from a pass of this copy alone over the layout the
            // job came from; used only when it made the very bytes printed.
            generator::TicketSpans ticket = generator::ticketSpans(layout, result.copy);
            // When the bytes differ, spans stays empty: no area or warning gets a row, every
            // warning goes to the unplaced lines and fields ends up empty.
            if (ticket.bytes == bytes)
                spans = std::move(ticket.fields);
            for (const jobreader::Warning& warning : printed_->warnings) {
                const int row = rowAt(spans, warning.offset);
                if (row < 0)
                    unplaced.append(printerWarningText(row, warning.reason));
                else
                    texts[row].append(printerWarningText(row, warning.reason));
            }
            printed_.reset();
        }
    }

    // A null image has an empty rect, so clipping against it leaves no field area.
    const QRect ticket = result.image.rect();
    result.fields = fieldAreas(layout, spans, areas, ticket);
    // The map is sorted, so lines and marks come in ascending row order.
    for (auto& [row, rowTexts] : texts) {
        result.lines.append(rowTexts);
        // Without an image the texts still become lines, but no mark is made.
        if (result.image.isNull())
            continue;
        QRect dots;
        for (const simulator::DrawnArea& area : areas) {
            if (rowAt(spans, area.offset) == row)
                dots = dots.united(area.dots);
        }
        dots = dots.intersected(ticket);
        // A row that drew nothing on the ticket gets a 16-dot square at its position, kept inside:
        // on a ticket 400 dots wide, a column of 395 becomes 384.
        if (dots.isEmpty()) {
            const model::FieldRow& field = layout.rows.at(static_cast<std::size_t>(row));
            const int x = std::clamp(field.column, 0, ticket.width() - kPositionMarkDots);
            const int y = std::clamp(field.row, 0, ticket.height() - kPositionMarkDots);
            dots = QRect(x, y, kPositionMarkDots, kPositionMarkDots).intersected(ticket);
        }
        result.marks.push_back({row, dots, rowTexts});
    }
    // Warnings tied to no row follow every row's lines.
    result.lines.append(unplaced);
    return result;
}

} // namespace ombrel::editor
