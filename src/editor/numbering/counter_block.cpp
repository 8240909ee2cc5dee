/*
 * Reserves and returns blocks of serial numbers on a shared database counter, running each
 * database call through runInBackground so the window stays responsive. reserve builds a
 * CounterBlock only after the background work has ended with no failure. giveBack later uses the
 * stored counter, block and step to hand the same numbers back, and turns every other outcome into
 * a sentence for the status line. numbersText is how both messages name the block.
 */
#include "editor/numbering/counter_block.h"

#include "database/database_url.h"
#include "editor/common/background_work.h"
#include "merge/shown_text.h"

#include <memory>

namespace ombrel::editor {

namespace {

// Every name, URL and failure text that comes from the database side goes through this before it
// reaches a message.
QString shown(const std::string& text)
{
    return QString::fromStdString(merge::shownText(text));
}

} // namespace

std::optional<CounterBlock> CounterBlock::reserve(QWidget* window, const SharedCounter& counter,
                                                  std::int64_t first_if_new, std::int64_t count,
                                                  std::int64_t step, QString& problem)
{
    // Cleared first, so a cancel leaves it empty and the caller can tell a cancel apart from a
    // refusal.
    problem.clear();
    // The work may outlive this call when the user cancels: it holds what it uses.
    auto taken = std::make_shared<database::SerialBlock>();
    // Copied into std::string values that the work captures, so it does not reach back through
    // `counter`.
    const std::string url = counter.url.toStdString();
    const std::string name = counter.name.toStdString();
    std::string failure;
    const bool ended = runInBackground(
        window,
        QStringLiteral("Taking %1 serial numbers from the counter %2\u2026")
            .arg(count)
            .arg(shown(name)),
        [taken, url, name, first_if_new, count, step](WorkProgress&) {
            *taken = database::reserveSerials(database::parseDatabaseUrl(url), name, first_if_new,
                                              count, step);
        },
        &failure);
    // Not ended means the wait was cancelled, and `problem` stays empty.
    if (!ended)
        return std::nullopt;
    // A non-empty `failure` is the work's error text, so the database refused, and only this case
    // fills `problem`.
    if (!failure.empty()) {
        problem = QStringLiteral("Nothing was sent: the serial numbers could not be taken from "
                                 "the counter %1 (%2): %3")
                      .arg(counter.name, shown(url), shown(failure));
        return std::nullopt;
    }
    // `*taken` is read only here, after the work ended with no failure.
    return CounterBlock(counter, *taken, step);
}

QString CounterBlock::numbersText() const
{
    // The block is half-open, with end one step past the last number: first 1042, step 1 and end
    // 1052 give "1042 to 1051".
    return QStringLiteral("%1 to %2").arg(block_.first).arg(block_.end - step_);
}

QString CounterBlock::giveBack(QWidget* window) const
{
    // A block with first equal to end holds no numbers, so there is nothing to give back and it
    // counts as returned.
    if (block_.first == block_.end)
        return {};
    // Starts false, so a cancelled or failing work leaves it false.
    auto given = std::make_shared<bool>(false);
    const std::string url = counter_.url.toStdString();
    const std::string name = counter_.name.toStdString();
    const database::SerialBlock block = block_;
    std::string failure;
    const bool ended = runInBackground(
        window, QStringLiteral("Giving the serial numbers %1 back\u2026").arg(numbersText()),
        [given, url, name, block](WorkProgress&) {
            *given = database::giveBackSerials(database::parseDatabaseUrl(url), name, block);
        },
        &failure);
    // There are three outcomes. If the work ended cleanly and the database took the block back,
    // the result is empty. If it ended cleanly but the database declined, the result is the gap
    // message. If it was cancelled or failed, the result is the gap message with the reason.
    if (ended && failure.empty() && *given)
        return {};
    if (ended && failure.empty())
        return QStringLiteral("Serial counter %1: the numbers %2 were not printed, and a later "
                              "job took the numbers after them: they stay unused, a gap in the "
                              "numbering.")
            .arg(counter_.name, numbersText());
    // An ended work with a failure gives the database's text; a work that did not end was
    // cancelled.
    const QString why = ended ? shown(failure) : QStringLiteral("cancelled");
    return QStringLiteral("Serial counter %1: the numbers %2 were not printed and could not be "
                          "given back (%3): they stay unused, a gap in the numbering.")
        .arg(counter_.name, numbersText(), why);
}

} // namespace ombrel::editor
