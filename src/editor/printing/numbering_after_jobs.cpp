#include "editor/printing/numbering_after_jobs.h"

#include "editor/common/edited_layout.h"
#include "editor/history/layout_history.h"
#include "generator/series_continuation.h"
#include "model/layout_schema.h"
#include "model/layout_writer.h"
#include "model/system_placeholder.h"

#include <QStringList>

#include <algorithm>

namespace ombrel::editor {

NumberingAfterJobs::NumberingAfterJobs(EditedLayout& edited, model::LayoutWriter& controls,
                                       LayoutHistory& history, QObject* parent)
    : QObject(parent), edited_(edited), controls_(controls), history_(history)
{}

// A row whose text or increment was edited while its job went out keeps the edit: the user's
// newer number wins over the continuation of the old one.
void NumberingAfterJobs::ticketsWentOut(qint64 tickets_out)
{
    continueSerial(tickets_out);
    const std::vector<generator::WriteBack> messages =
        generator::seriesAfterJob(sent_layout_, tickets_out);
    if (messages.empty())
        return;
    QStringList kept;
    // A step of its own, which never merges with the typing of the number.
    history_.nameNextStep(QStringLiteral("Number on after printing"));
    {
        const Hold::Scope batch = edited_.passes_held.scope();
        for (const generator::WriteBack& message : messages) {
            const model::FieldRow& sent = sent_layout_.rows.at(message.index);
            const model::FieldRow& now = edited_.layout().rows.at(message.index);
            if (now.msg != sent.msg || now.inc != sent.inc) {
                kept << QString::number(message.index + 1);
                continue;
            }
            controls_.setText(model::layoutMember("msg"), message.index, message.value);
        }
    }
    edited_.requestRepaint();
    if (!kept.isEmpty())
        edited_.say(QStringLiteral("Row %1 kept the text typed while the job went out; its "
                                   "numbers do not continue from that job.")
                        .arg(kept.join(QStringLiteral(", "))));
}

// A serial changed while the job went out keeps the change.
void NumberingAfterJobs::continueSerial(qint64 tickets_out)
{
    const bool numbered =
        std::any_of(sent_layout_.rows.begin(), sent_layout_.rows.end(),
                    [](const model::FieldRow& row) { return model::holdsSerial(row.msg); });
    model::TicketLayout& layout = edited_.record();
    if (!numbered || serial_from_counter_ || tickets_out <= 0 ||
        layout.serial != sent_layout_.serial)
        return;
    layout.serial.next = sent_layout_.serial.nextAfter(tickets_out);
    edited_.requestRepaint();
}

} // namespace ombrel::editor
