// Numbered rows: a row with an increment continues its series in the next job once tickets
// of a job have gone out. Repaints never move the numbers; only jobs do.

#include "editor/window/main_window.h"

#include "generator/series_continuation.h"
#include "model/system_placeholder.h"

#include <algorithm>

#include <QStringList>

namespace ombrel::editor {

// A row whose text or increment was edited while its job went out keeps the edit: the user's
// newer number wins over the continuation of the old one.
void MainWindow::continueSeries(qint64 tickets_out)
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
        const Hold::Scope batch = passes_held_.scope();
        for (const generator::WriteBack& message : messages) {
            const model::FieldRow& sent = sent_layout_.rows.at(message.index);
            const model::FieldRow& now = layout_.rows.at(message.index);
            if (now.msg != sent.msg || now.inc != sent.inc) {
                kept << QString::number(message.index + 1);
                continue;
            }
            writer_.setText(model::layoutMember("msg"), message.index, message.value);
        }
    }
    requestRepaint();
    if (!kept.isEmpty())
        say(QStringLiteral("Row %1 kept the text typed while the job went out; its numbers "
                           "do not continue from that job.")
                .arg(kept.join(QStringLiteral(", "))));
}

// A layout whose rows print ${serial} starts its next job after the last number that may
// have printed, so that no number goes out twice; a serial changed while the job went out
// keeps the change.
void MainWindow::continueSerial(qint64 tickets_out)
{
    const bool numbered =
        std::any_of(sent_layout_.rows.begin(), sent_layout_.rows.end(),
                    [](const model::FieldRow& row) { return model::holdsSerial(row.msg); });
    if (!numbered || tickets_out <= 0 || layout_.serial != sent_layout_.serial)
        return;
    layout_.serial.next = sent_layout_.serial.nextAfter(tickets_out);
    requestRepaint();
}

} // namespace ombrel::editor
