/*
 * Turns the differences found when a layout is restored into a message for the user. The message
 * is one heading line, then one line per difference giving the member, the old value, the new
 * value and a reason. shownValue renders each value: it quotes it, escapes control and stray
 * bytes, and cuts it short after kShownCharacters characters. The reason is chosen first by
 * member, then by what the old value held.
 */
#include "restore_report.h"

#include "editor_widgets.h"
#include "preview/text_encoding.h"
#include "printer/network_outcome_text.h"

#include <QStringList>

namespace ombrel::editor {

namespace {

using Member = files::LayoutDifference::Member;

// Longer values are shown by their beginning and their length.
constexpr qsizetype kShownCharacters = 40;

QString memberName(const files::LayoutDifference& change)
{
    const auto row = [&](const char* what) {
        // Rows are counted from one in the message, so change.row 0 reads "row 1".
        return QStringLiteral("row %1, %2").arg(change.row + 1).arg(QString::fromLatin1(what));
    };
    switch (change.member) {
    case Member::Row:
        return row("row position");
    case Member::Column:
        return row("column position");
    case Member::Font:
        return row("font");
    case Member::Height:
        return row("height");
    case Member::Width:
        return row("width");
    case Member::Sd:
        return row("scale down");
    case Member::Rot:
        return row("rotation");
    case Member::Msg:
        return row("text");
    case Member::Graphic:
        return row("graphic");
    case Member::Dpi:
        return QStringLiteral("DPI");
    case Member::Tlength:
        return QStringLiteral("ticket length");
    case Member::Twidth:
        return QStringLiteral("ticket width");
    case Member::Encoding:
        return QStringLiteral("format");
    }
    // Reached only for a member value outside the listed enumerators; it gives an empty name.
    return {};
}

bool isText(const std::string& value)
{
    // A value counts as text when validUtf8 leaves it unchanged.
    return preview::validUtf8(value) == value;
}

QString reason(const files::LayoutDifference& change)
{
    switch (change.member) {
    case Member::Height:
    case Member::Width:
        return QStringLiteral("the field takes at most two digits");
    case Member::Sd:
        return QStringLiteral("the field takes one digit");
    case Member::Tlength:
    case Member::Twidth:
        return QStringLiteral("the field takes a digit, a point and three digits");
    default:
        break;
    }
    // The checks run in order: non-UTF-8 bytes, then line breaks, then length. A value that fails
    // several checks gets only the first reason.
    if (!isText(change.was))
        return QStringLiteral("the file holds bytes that are not UTF-8 text there");
    if (change.was.find_first_of("\r\n") != std::string::npos)
        return QStringLiteral("a field holds no line breaks");
    // Length is counted in UTF-16 code units of the converted string, not in bytes.
    if (QString::fromStdString(change.was).size() > kMaxFieldTextLength)
        return QStringLiteral("a field holds at most %1 characters")
            .arg(printer::countText(kMaxFieldTextLength));
    return QStringLiteral("the field cannot hold it");
}

} // namespace

QString shownValue(const std::string& value)
{
    QString shown;
    std::size_t at = 0;
    qsizetype characters = 0;
    // The limit counts shown characters, not bytes: a multibyte character and an escaped byte each
    // count as one.
    while (at < value.size() && characters < kShownCharacters) {
        // One character, or one byte that begins none.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(value[at]);
        // The lead byte gives the sequence length: 0xC0 to 0xDF means two, 0xE0 to 0xEF three,
        // 0xF0 and above four. substr clips the length at the end of the value, so for example C3
        // A9 is taken as one two-byte character.
        if (lead >= 0xC0)
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string piece = value.substr(at, length);
        // When a piece fails isText, only its lead byte is escaped and the scan resumes at the
        // next byte. For example, C3 41 shows as \xC3 followed by A.
        if (lead >= 0x80 && isText(piece) && length > 1) {
            shown += QString::fromStdString(piece);
            at += length;
        } else {
            // Control characters, DEL and every byte of 0x80 or above arrive here and are shown as
            // two uppercase hex digits, so byte 9 becomes \x09.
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
    // Bytes remain only when the character limit stopped the loop; the total byte length then
    // follows the closing quote.
    if (at < value.size())
        shown += QStringLiteral("… (%1 bytes in all)")
                     .arg(printer::countText(static_cast<qint64>(value.size())));
    return shown;
}

QString restoreReport(const std::vector<files::LayoutDifference>& changes)
{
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
