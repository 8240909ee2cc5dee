/*
 * Builds the texts a restore shows: why a file is no layout file, which records a short file holds
 * and lacks, and which values the window changed, each value quoted by shownValue. Records are
 * numbered in the order of model::layoutMembers(), each member taking member.records() records one
 * after another, so recordName and membersFrom find a record's member by walking that list and
 * subtracting each member's count.
 */
#include "editor/layout_files/restore_report.h"

#include "editor/grid/editor_widgets.h"
#include "model/layout_schema.h"
#include "model/unicode_text.h"
#include "preview/text_encoding.h"
#include "printer/network_outcome_text.h"

#include <QStringList>

#include <algorithm>

namespace ombrel::editor {

namespace {

// Longer values are shown by their beginning and their length.
constexpr qsizetype kShownCharacters = 40;

QString memberName(const files::LayoutDifference& change)
{
    // Rows are counted from 0 in the change and from 1 in the text: row 5 of a per-row member
    // reads "row 6, <label>".
    const QString label = QString::fromUtf8(change.member->label);
    if (!change.member->perRow())
        return label;
    return QStringLiteral("row %1, %2").arg(change.row + 1).arg(label);
}

bool isText(const std::string& value)
{
    // A value counts as text only when validUtf8 gives it back unchanged.
    return preview::validUtf8(value) == value;
}

QString reason(const files::LayoutDifference& change)
{
    // The checks run in order and the first that fits gives the reason: the rule's own mask
    // message, then bytes that are not UTF-8, then a line break in a single-line field, then the
    // length; the last line is the fallback when none fits.
    const model::InputRule& rule = change.member->rule;
    if (rule.mask_says != nullptr)
        return QString::fromUtf8(rule.mask_says);
    if (!isText(change.was))
        return QStringLiteral("the file holds bytes that are not UTF-8 text there");
    if (rule.single_line && model::hasLineBreak(change.was))
        return QStringLiteral("a field holds no line breaks");
    // The length is counted in QString characters, after converting the bytes.
    if (QString::fromStdString(change.was).size() > kMaxFieldTextLength)
        return QStringLiteral("a field holds at most %1 characters")
            .arg(printer::countText(kMaxFieldTextLength));
    return QStringLiteral("the field cannot hold it");
}

QString rowsText(int first, int last)
{
    // Rows 0 to kFieldRowCount - 1 are named "every row"; otherwise first 5 and last 18 read "of
    // rows 6 to 19", and first 5 and last 5 read "of row 6".
    if (first == 0 && last == model::kFieldRowCount - 1)
        return QStringLiteral("of every row");
    if (first == last)
        return QStringLiteral("of row %1").arg(first + 1);
    return QStringLiteral("of rows %1 to %2").arg(first + 1).arg(last + 1);
}

// Record k of the file (from 0) by what it holds: "row 6's text", "the DPI".
QString recordName(int record)
{
    for (const model::LayoutMember& member : model::layoutMembers()) {
        // Once `record` falls inside a member it is that member's offset, so for a per-row member
        // it is also the row: an offset of 5 reads "row 6's <label>".
        if (record < member.records()) {
            if (!member.perRow())
                return QStringLiteral("the %1").arg(QString::fromUtf8(member.label));
            return QStringLiteral("row %1's %2")
                .arg(record + 1)
                .arg(QString::fromUtf8(member.label));
        }
        record -= member.records();
    }
    // A record past the last member gets no name.
    return {};
}

// The members of the records from `record` on, grouped: "the texts of rows 6 to 19; the DPI;
// ...; the graphics of every row".
QString membersFrom(int record)
{
    QStringList parts;
    int first = 0;
    for (const model::LayoutMember& member : model::layoutMembers()) {
        // Members wholly after `record` get 0 and so all their rows; the member holding `record`
        // starts at its offset; members wholly before it get an offset of at least their count and
        // are skipped.
        const int from = std::max(record - first, 0);
        if (from < member.records()) {
            if (!member.perRow())
                parts << QStringLiteral("the %1").arg(QString::fromUtf8(member.label));
            else
                parts << QStringLiteral("the %1 %2")
                             .arg(QString::fromUtf8(member.plural),
                                  rowsText(from, member.records() - 1));
        }
        first += member.records();
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

QString notALayoutReason(std::size_t file_size, const files::LayoutFileExtent& extent)
{
    // The checks run from the plainest cause to the most specific; an empty result tells the
    // caller the file may still be a layout file.
    if (file_size == 0)
        return QStringLiteral("the file is empty");
    if (extent.whole_records == 0)
        return QStringLiteral("the file holds not one record ended by a carriage return, so it "
                              "is not a layout file");
    // A negative index means every position record held a position character.
    if (extent.first_odd_position_record >= 0)
        return QStringLiteral("its record %1 should hold %2 as one character and holds "
                              "something else, so it is not a layout file")
            .arg(extent.first_odd_position_record + 1)
            .arg(recordName(extent.first_odd_position_record));
    return {};
}

QString endedEarlyReport(const files::LayoutFileExtent& extent)
{
    const int whole = extent.whole_records;
    QString report =
        QStringLiteral("The file ends early: it holds %1 of a layout's %2 records whole, the "
                       "last of them %3")
            .arg(whole)
            .arg(files::kLayoutRecordCount)
            .arg(recordName(whole - 1));
    // A record cut part way through still counts as held, since a restore takes what it has, so
    // the list of what is missing starts after it.
    const int cut = extent.ends_inside_a_record ? 1 : 0;
    if (cut == 1)
        report += QStringLiteral(", then part of %1, which a restore takes as far as it goes")
                      .arg(recordName(whole));
    report += QLatin1Char('.');
    // Example: with 25 whole records and a cut one, record 25 is named as the cut one and the
    // missing members are listed from record 26 on.
    if (whole + cut < files::kLayoutRecordCount)
        report += QStringLiteral("\nIt does not hold %1: a restore leaves these empty.")
                      .arg(membersFrom(whole + cut));
    return report;
}

QString shownValue(const std::string& value)
{
    QString shown;
    std::size_t at = 0;
    qsizetype characters = 0;
    // The loop stops after kShownCharacters characters, not bytes, so a long multi-byte value
    // still shows 40 characters.
    while (at < value.size() && characters < kShownCharacters) {
        // One character, or one byte that begins none.
        const model::Utf8Character character = model::decodeUtf8At(value, at);
        const auto lead = static_cast<unsigned char>(value[at]);
        // A valid sequence of more than one byte is copied as it is; any other byte, ASCII or not,
        // goes through the branch below.
        if (character.code_point != model::Utf8Character::kInvalid && character.length > 1) {
            shown += QString::fromStdString(value.substr(at, character.length));
            at += character.length;
        } else {
            // Control bytes, DEL and every byte of 0x80 or more that did not start a valid
            // sequence are written as two upper-case hex digits, so a line feed shows as \x0A.
            if (lead < 0x20 || lead == 0x7F || lead >= 0x80)
                shown += QStringLiteral("\\x") +
                         QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            else
                shown += QChar(lead);
            at += 1;
        }
        ++characters;
    }
    shown = QLatin1Char('"') + shown + QLatin1Char('"');
    // Bytes left over mean the value was cut; the total length is then given in bytes, not
    // characters.
    if (at < value.size())
        shown += QStringLiteral("… (%1 bytes in all)")
                     .arg(printer::countText(static_cast<qint64>(value.size())));
    return shown;
}

QString restoreReport(const std::vector<files::LayoutDifference>& changes)
{
    // No changes gives an empty report, which is how a caller can tell there is nothing to say.
    if (changes.empty())
        return {};
    QStringList lines;
    lines << QStringLiteral("The window cannot hold %1 of the file's values as the file has "
                            "them. It shows these instead, and saving now writes them:")
                 .arg(changes.size() == 1 ? QStringLiteral("one")
                                          : QString::number(changes.size()));
    for (const files::LayoutDifference& change : changes)
        lines << QStringLiteral("- %1: %2 became %3 (%4).")
                     .arg(memberName(change), shownValue(change.was), shownValue(change.now),
                          reason(change));
    return lines.join(QLatin1Char('\n'));
}

} // namespace ombrel::editor
