/*
 * Draws and edits the command text in a scroll area, holding the text as UTF-8 in one string and
 * laying out only the paragraphs it needs. The text may arrive folded, with its last copy to be
 * repeated a number of times; unfold writes the repeats out before any code that indexes the whole
 * string. Paragraphs from paragraphs() are laid out on demand and cached by start byte, each with
 * a table from its UTF-16 units to bytes. Positions are kept as bytes and turned into whole-text
 * UTF-16 units through checkpoints for the public functions and assistive technology.
 */
#include "editor/command_pane/command_pane.h"

#include "model/unicode_text.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>
#include <QWheelEvent>

#include <algorithm>

namespace ombrel::editor {

namespace {

// Room between the frame and the text, as text areas leave it.
constexpr qreal kMargin = 4;
// Layouts kept for paragraphs off screen before the pane forgets them all.
constexpr std::size_t kMostLayouts = 512;
// How often the whole text's UTF-16 positions are noted, in bytes.
constexpr std::size_t kCheckpointBytes = 4096;
// Room the text's memory may keep beyond twice a new text's size.
constexpr std::size_t kKeptSpareBytes = 1 << 20;

using model::isUtf8Continuation;
using model::utf16UnitsBegunBy;

// Non-ASCII bytes count as word bytes, so any multibyte character belongs to a word, and so do
// ASCII letters and digits. All other ASCII, underscore included, separates words.
bool isWordByte(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Text that comes in from the keyboard or the clipboard, as the pane holds text: UTF-8 with
// '\n' for every kind of line end.
std::string incomingText(QString text)
{
    // CR LF is replaced first so that it becomes one '\n' rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.toStdString();
}

} // namespace

// byte_of_unit holds, for each UTF-16 unit, the byte where that unit's character starts, then the
// paragraph end. For example, "aé" at byte 10 gives {10, 11, 13}, so byte 11 is unit 1 and byte 13
// is unit 2. The first matching unit is taken, and a byte past the end clamps to the last entry.
int CommandPane::Laid::unitOf(std::size_t byte) const
{
    const auto at = std::lower_bound(byte_of_unit.begin(), byte_of_unit.end(), byte);
    return static_cast<int>(
        std::min(at - byte_of_unit.begin(), static_cast<std::ptrdiff_t>(byte_of_unit.size()) - 1));
}

int CommandPane::Laid::lineOf(std::size_t byte) const
{
    const int unit = unitOf(byte);
    const int lines = layout.lineCount();
    for (int i = 0; i + 1 < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (unit < line.textStart() + line.textLength())
            return i;
    }
    return std::max(lines - 1, 0);
}

CommandPane::CommandPane(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Strong focus and input-method input let the pane take keys and composed text as a text area
    // does.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

CommandPane::~CommandPane() = default;

void CommandPane::showCommandText(std::string text, std::vector<std::size_t> copy_starts)
{
    text_ = std::move(text);
    repeats_ = {};
    showNewText(std::move(copy_starts));
}

void CommandPane::showCommandText(std::string_view text, std::size_t last_copy, std::size_t repeats,
                                  std::vector<std::size_t> copy_starts)
{
    // The memory of a far longer text than this one is given back. A longer text gets some
    // room to spare, so that typing and deleting a character keep the same memory.
    const std::size_t size = text.size();
    // For example, an 800-byte text is given 900 bytes of room. A held capacity above 2 × 800
    // bytes + 1 MiB is freed first.
    if (text_.capacity() < size || text_.capacity() > 2 * size + kKeptSpareBytes) {
        text_ = std::string();
        text_.reserve(size + size / 8);
    }
    text_.assign(text);
    // last_copy is clamped to the text, so unfold never copies from beyond it.
    repeats_ = {std::min(last_copy, text.size()), repeats};
    showNewText(std::move(copy_starts));
}

void CommandPane::unfold() const
{
    if (repeats_.count == 0)
        return;
    // For example, text "AB" with copy_begin 1 and count 2 becomes "ABBB": a copy of 1 byte,
    // appended twice, for 4 bytes in all.
    const std::size_t copy_begin = repeats_.copy_begin;
    const std::size_t copy = text_.size() - copy_begin;
    const std::size_t size = text_.size() + copy * repeats_.count;
    // Reserving the whole size once keeps the string from growing on each repeat.
    if (text_.capacity() < size) {
        std::string whole;
        whole.reserve(size + size / 8);
        whole.append(text_);
        text_ = std::move(whole);
    }
    for (std::size_t n = 0; n < repeats_.count; ++n)
        text_.append(text_, copy_begin, copy);
    // Clearing the fold marks the text as whole, so every later call returns at once.
    repeats_ = {};
}

const std::string& CommandPane::text() const
{
    unfold();
    return text_;
}

void CommandPane::showNewText(std::vector<std::size_t> copy_starts)
{
    // New text resets the cursor, selection, scroll, the column kept for up and down moves, the
    // undo history and all layouts.
    copy_starts_ = std::move(copy_starts);
    cursor_ = anchor_ = 0;
    top_ = {};
    preferred_x_ = -1;
    undo_.clear();
    forgetLayouts();
    viewport()->update();
}

// Layouts and positions.

qreal CommandPane::textWidth() const
{
    // At least one pixel, so a collapsed viewport still gives lines a positive width.
    return std::max<qreal>(viewport()->width() - 2 * kMargin, 1);
}

void CommandPane::forgetLayouts()
{
    laid_.clear();
    checkpoints_.clear();
    // -1 marks the checkpoints as not built; they are rebuilt from the whole text on the next
    // position lookup.
    units_ = -1;
}

CommandPane::Laid& CommandPane::laidOut(const PaneParagraphs::Paragraph& paragraph)
{
    // Layouts are held by unique_ptr, so the references returned here stay valid as others are
    // added, until the cache is cleared.
    auto found = laid_.find(paragraph.start);
    if (found != laid_.end())
        return *found->second;

    auto laid = std::make_unique<Laid>();
    laid->paragraph = paragraph;
    // A paragraph lies within one copy: a folded repeat's is read from the copy it repeats.
    const std::size_t held = paragraphs().heldOffset(paragraph.start);
    const std::string_view bytes(text_.data() + held, paragraph.end - paragraph.start);
    // Each lead byte gets one entry per UTF-16 unit it begins, so a four-byte character, which
    // becomes a surrogate pair, gets two entries with the same byte. Continuation bytes are
    // skipped.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t byte = paragraph.start + at;
        for (std::size_t unit = 0; unit < utf16UnitsBegunBy(bytes[at]); ++unit)
            laid->byte_of_unit.push_back(byte);
        ++at;
        while (at < bytes.size() && isUtf8Continuation(bytes[at]))
            ++at;
    }
    // The closing entry lets the position after the last character map to the paragraph end.
    laid->byte_of_unit.push_back(paragraph.end);

    laid->layout.setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    laid->layout.setFont(font());
    QTextOption option;
    // Commands hold few spaces: a line may break anywhere.
    option.setWrapMode(QTextOption::WrapAnywhere);
    laid->layout.setTextOption(option);
    laid->layout.setCacheEnabled(true);
    laid->layout.beginLayout();
    // Lines are stacked from y 0 at the current width, so height ends as the paragraph's total.
    for (QTextLine line = laid->layout.createLine(); line.isValid();
         line = laid->layout.createLine()) {
        line.setLineWidth(textWidth());
        line.setPosition(QPointF(0, laid->height));
        laid->height += line.height();
    }
    laid->layout.endLayout();
    return *laid_.emplace(paragraph.start, std::move(laid)).first->second;
}

CommandPane::Laid& CommandPane::laidOutAt(std::size_t byte)
{
    return laidOut(paragraphs().containing(byte));
}

bool CommandPane::nextLine(LinePlace& place)
{
    const Laid& laid = laidOutAt(place.paragraph);
    if (place.line + 1 < laid.layout.lineCount()) {
        ++place.line;
        return true;
    }
    if (!paragraphs().hasParagraphAt(laid.paragraph))
        return false;
    place = {laid.paragraph.next, 0};
    return true;
}

bool CommandPane::previousLine(LinePlace& place)
{
    if (place.line > 0) {
        --place.line;
        return true;
    }
    if (place.paragraph == 0)
        return false;
    // Stepping back into a paragraph lands on its last line, which needs that paragraph's layout.
    const std::size_t start = paragraphs().previousStart(place.paragraph);
    place = {start, std::max(laidOutAt(start).layout.lineCount() - 1, 0)};
    return true;
}

CommandPane::LinePlace CommandPane::placeOf(std::size_t byte)
{
    const Laid& laid = laidOutAt(byte);
    return {laid.paragraph.start, laid.lineOf(byte)};
}

int CommandPane::visibleLines() const
{
    // Counts the whole lines of the font's spacing that fit inside the margins, at least one, for
    // paging and for keeping the cursor on screen.
    return std::max(1, static_cast<int>((viewport()->height() - 2 * kMargin) /
                                        QFontMetricsF(font()).lineSpacing()));
}

void CommandPane::scrollLines(int lines)
{
    // Moves top_ line by line and stops quietly at either end of the text.
    for (; lines > 0 && nextLine(top_); --lines) {
    }
    for (; lines < 0 && previousLine(top_); ++lines) {
    }
    viewport()->update();
}

void CommandPane::ensureCursorVisible()
{
    const LinePlace cursor = placeOf(cursor_);
    // Orders places by paragraph start, then by line.
    const auto before = [](const LinePlace& a, const LinePlace& b) {
        return a.paragraph < b.paragraph || (a.paragraph == b.paragraph && a.line < b.line);
    };
    if (before(cursor, top_)) {
        top_ = cursor;
        viewport()->update();
        return;
    }
    // Walks the lines from the top that fit on screen. Reaching a line that is not before the
    // cursor means the cursor is shown.
    LinePlace walk = top_;
    for (int shown = 1; shown < visibleLines(); ++shown) {
        if (!before(walk, cursor))
            return; // on screen
        if (!nextLine(walk))
            return;
    }
    if (!before(walk, cursor))
        return;
    // Below the last line shown: make it the last line shown.
    top_ = cursor;
    // For example, with 10 lines shown, top_ moves up 9 lines from the cursor's line, or fewer
    // near the start.
    for (int up = 1; up < visibleLines() && previousLine(top_); ++up) {
    }
    viewport()->update();
}

// Characters and words.

std::size_t CommandPane::nextCharacter(std::size_t byte) const
{
    // These functions index text_ directly, so the folded repeats are written out first.
    unfold();
    if (byte >= text_.size())
        return text_.size();
    // Skips the continuation bytes so the result lands on the next character's lead byte or on the
    // end.
    ++byte;
    while (byte < text_.size() && isUtf8Continuation(text_[byte]))
        ++byte;
    return byte;
}

std::size_t CommandPane::previousCharacter(std::size_t byte) const
{
    unfold();
    if (byte == 0)
        return 0;
    --byte;
    while (byte > 0 && isUtf8Continuation(text_[byte]))
        --byte;
    return byte;
}

std::size_t CommandPane::wordEnd(std::size_t byte) const
{
    unfold();
    // Skips separators, then the word, so a cursor between words ends up after the next word.
    while (byte < text_.size() && !isWordByte(text_[byte]))
        ++byte;
    while (byte < text_.size() && isWordByte(text_[byte]))
        ++byte;
    return byte;
}

std::size_t CommandPane::wordStart(std::size_t byte) const
{
    unfold();
    // Mirrors wordEnd backwards: separators first, then the word, so the result is the start of
    // the word before the cursor.
    while (byte > 0 && !isWordByte(text_[byte - 1]))
        --byte;
    while (byte > 0 && isWordByte(text_[byte - 1]))
        --byte;
    return byte;
}

// Whole-text UTF-16 positions, for the public functions and assistive technology.

void CommandPane::buildCheckpoints() const
{
    // The checkpoints are built only after unfold, so while units_ is 0 or more, text_ holds the
    // whole text.
    if (units_ >= 0)
        return;
    unfold();
    checkpoints_.clear();
    qsizetype units = 0;
    for (std::size_t at = 0; at < text_.size(); ++at) {
        // Entry k holds the units before byte k × 4096, even when that byte falls inside a
        // character.
        if (at % kCheckpointBytes == 0)
            checkpoints_.push_back(units);
        if (!isUtf8Continuation(text_[at]))
            units += static_cast<qsizetype>(utf16UnitsBegunBy(text_[at]));
    }
    units_ = units;
}

qsizetype CommandPane::unitOf(std::size_t byte) const
{
    buildCheckpoints();
    byte = std::min(byte, text_.size());
    // Counts on from the nearest checkpoint, so a lookup reads at most 4095 bytes. A byte at the
    // end that falls on a block boundary has no checkpoint and takes the total.
    const std::size_t block = byte / kCheckpointBytes;
    if (block >= checkpoints_.size())
        return units_;
    qsizetype units = checkpoints_[block];
    for (std::size_t at = block * kCheckpointBytes; at < byte; ++at) {
        if (!isUtf8Continuation(text_[at]))
            units += static_cast<qsizetype>(utf16UnitsBegunBy(text_[at]));
    }
    return units;
}

std::size_t CommandPane::byteOf(qsizetype unit) const
{
    buildCheckpoints();
    // Positions outside the text clamp to its two ends.
    if (unit <= 0)
        return 0;
    if (unit >= units_)
        return text_.size();
    // Takes the last checkpoint not above unit. The first checkpoint is 0 and unit is above 0
    // here, so there is always one.
    const auto block = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), unit) - 1;
    qsizetype units = *block;
    std::size_t at = static_cast<std::size_t>(block - checkpoints_.begin()) * kCheckpointBytes;
    // A block may begin inside a character whose units were counted before the checkpoint, so that
    // character's tail is skipped.
    while (at < text_.size() && isUtf8Continuation(text_[at]))
        ++at;
    // A unit inside a surrogate pair maps to the byte after that character.
    while (at < text_.size() && units < unit) {
        units += static_cast<qsizetype>(utf16UnitsBegunBy(text_[at]));
        at = nextCharacter(at);
    }
    return at;
}

QString CommandPane::commandText() const
{
    return QString::fromStdString(text());
}

QString CommandPane::commandText(qsizetype from, qsizetype to) const
{
    if (to < from)
        std::swap(from, to);
    // byteOf builds the checkpoints, which unfolds the text before it is read here.
    const std::size_t begin = byteOf(from);
    const std::size_t end = byteOf(to);
    return QString::fromUtf8(text_.data() + begin, static_cast<qsizetype>(end - begin));
}

qsizetype CommandPane::characterCount() const
{
    buildCheckpoints();
    return units_;
}

QString CommandPane::shownText() const
{
    unfold();
    // Gives the text with a '\n' at each paragraph boundary, as the pane shows it, rather than the
    // command text.
    const PaneParagraphs all = paragraphs();
    QString shown;
    PaneParagraphs::Paragraph paragraph = all.containing(0);
    for (;;) {
        shown += QString::fromUtf8(text_.data() + paragraph.start,
                                   static_cast<qsizetype>(paragraph.end - paragraph.start));
        if (!all.hasParagraphAt(paragraph))
            return shown;
        shown += QLatin1Char('\n');
        paragraph = all.containing(paragraph.next);
    }
}

qsizetype CommandPane::cursorPosition() const
{
    return unitOf(cursor_);
}

void CommandPane::setCursorPosition(qsizetype position)
{
    // Collapses the selection at the new place.
    cursor_ = anchor_ = byteOf(position);
    viewport()->update();
}

std::pair<qsizetype, qsizetype> CommandPane::selection() const
{
    return {unitOf(std::min(anchor_, cursor_)), unitOf(std::max(anchor_, cursor_))};
}

void CommandPane::setSelection(qsizetype from, qsizetype to)
{
    anchor_ = byteOf(from);
    cursor_ = byteOf(to);
    viewport()->update();
}

// Editing.

void CommandPane::moveCursor(std::size_t to, bool select, bool keep_x)
{
    // The target is clamped to the text. keep_x keeps the column remembered for up and down moves;
    // any other move forgets it.
    cursor_ = std::min(to, textSize());
    if (!select)
        anchor_ = cursor_;
    if (!keep_x)
        preferred_x_ = -1;
    ensureCursorVisible();
    restartBlink();
}

std::size_t CommandPane::lineMoved(int lines)
{
    Laid* laid = &laidOutAt(cursor_);
    LinePlace place{laid->paragraph.start, laid->lineOf(cursor_)};
    // The column is taken once from the cursor's x, so moving through short lines and back returns
    // to the same column.
    if (preferred_x_ < 0)
        preferred_x_ = laid->layout.lineAt(place.line).cursorToX(laid->unitOf(cursor_));
    for (; lines > 0 && nextLine(place); --lines) {
    }
    for (; lines < 0 && previousLine(place); ++lines) {
    }
    laid = &laidOutAt(place.paragraph);
    // At either end of the text the remaining moves are lost, and the cursor goes to the column on
    // the line reached.
    const int unit = laid->layout.lineAt(place.line).xToCursor(preferred_x_);
    return laid->byte_of_unit[static_cast<std::size_t>(unit)];
}

void CommandPane::replace(std::size_t from, std::size_t to, const std::string& with, bool remember)
{
    unfold();
    // The removed bytes are kept with the inserted ones so that undo can swap them back.
    if (remember)
        undo_.push_back({from, text_.substr(from, to - from), with});
    text_.replace(from, to - from, with);
    // Copies after the edit move with the text; a copy start inside the replaced text goes.
    const auto shift =
        static_cast<std::ptrdiff_t>(with.size()) - static_cast<std::ptrdiff_t>(to - from);
    // For example, copy starts {0, 100, 200} with bytes 50..60 replaced by 3 bytes become {0, 93,
    // 193}. A start equal to from stays where it is.
    std::vector<std::size_t> starts;
    for (const std::size_t start : copy_starts_) {
        if (start <= from)
            starts.push_back(start);
        else if (start >= to)
            starts.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) + shift));
    }
    copy_starts_ = std::move(starts);
    // Edits change paragraphs and unit counts, so all layouts and checkpoints are dropped.
    forgetLayouts();
    // The old top paragraph may have moved or gone, so the view restarts at the paragraph that now
    // holds its start byte, clamped to the text.
    top_ = {paragraphs().containing(std::min(top_.paragraph, text_.size())).start, 0};
    // Places the cursor after the inserted text, with no selection.
    moveCursor(from + with.size(), false);
    viewport()->update();
}

void CommandPane::replaceSelection(const QString& with)
{
    // Line ends are turned into '\n' before the text goes in.
    replace(std::min(anchor_, cursor_), std::max(anchor_, cursor_), incomingText(with), true);
}

void CommandPane::undo()
{
    if (undo_.empty())
        return;
    const Edit edit = std::move(undo_.back());
    undo_.pop_back();
    // The undo step is not itself recorded, so undo only steps back. The restored text is then
    // selected, from edit.at to the cursor.
    replace(edit.at, edit.at + edit.inserted.size(), edit.removed, false);
    anchor_ = edit.at;
}

void CommandPane::copy() const
{
    if (!hasSelection())
        return;
    unfold();
    const std::size_t from = std::min(anchor_, cursor_);
    const std::size_t to = std::max(anchor_, cursor_);
    // text_ holds no pane breaks, so the selected bytes are the command text as they stand.
    QApplication::clipboard()->setText(
        QString::fromUtf8(text_.data() + from, static_cast<qsizetype>(to - from)));
}

void CommandPane::cut()
{
    copy();
    deleteSelection();
}

void CommandPane::paste()
{
    const QString pasted = QApplication::clipboard()->text();
    // An empty clipboard leaves the selection in place.
    if (!pasted.isEmpty())
        replaceSelection(pasted);
}

void CommandPane::deleteSelection()
{
    if (hasSelection())
        replaceSelection(QString());
}

void CommandPane::selectAll()
{
    anchor_ = 0;
    cursor_ = textSize();
    viewport()->update();
}

// Screen positions.

std::size_t CommandPane::byteAt(const QPoint& point)
{
    // Walks down from the top line, adding each paragraph's height. The first line whose bottom
    // lies below the point gives the byte nearest the point's x. A point above the top line lands
    // on that line, and a point below the text lands on its end.
    const PaneParagraphs all = paragraphs();
    LinePlace place = top_;
    Laid* laid = &laidOutAt(place.paragraph);
    qreal y = kMargin - laid->layout.lineAt(place.line).y();
    for (;;) {
        for (int i = place.line; i < laid->layout.lineCount(); ++i) {
            const QTextLine line = laid->layout.lineAt(i);
            if (point.y() < y + line.y() + line.height()) {
                const int unit = line.xToCursor(point.x() - kMargin);
                return laid->byte_of_unit[static_cast<std::size_t>(unit)];
            }
        }
        y += laid->height;
        if (!all.hasParagraphAt(laid->paragraph))
            return laid->paragraph.end;
        place = {laid->paragraph.next, 0};
        laid = &laidOutAt(place.paragraph);
    }
}

qsizetype CommandPane::positionAt(const QPoint& point)
{
    return unitOf(byteAt(point));
}

QRect CommandPane::characterRect(qsizetype position)
{
    const std::size_t byte = byteOf(position);
    const LinePlace target = placeOf(byte);
    LinePlace place = top_;
    qreal y = kMargin;
    // Only lines on screen are searched, plus one for a partly shown last line. A character off
    // screen gets an empty rectangle.
    for (int shown = 0; shown <= visibleLines(); ++shown) {
        const Laid& laid = laidOutAt(place.paragraph);
        const QTextLine line = laid.layout.lineAt(place.line);
        if (place.paragraph == target.paragraph && place.line == target.line) {
            const qreal x = kMargin + line.cursorToX(laid.unitOf(byte));
            // The rectangle is one average character wide and one line high.
            return QRectF(x, y, QFontMetricsF(font()).averageCharWidth(), line.height())
                .toAlignedRect();
        }
        y += line.height();
        if (!nextLine(place))
            break;
    }
    return {};
}

// Events.

bool CommandPane::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab is a character of the text, not a way out of the pane.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Tab is handled here because the base event would use it to move focus. Keypad-only
            // modifiers still count as a plain Tab.
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The pane's own keys come before the menu's shortcuts, as in any text area.
        auto* key = static_cast<QKeyEvent*>(event);
        for (const auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                    QKeySequence::Undo, QKeySequence::SelectAll}) {
            if (key->matches(standard)) {
                // Accepting the override makes the key arrive here as a KeyPress instead of firing
                // a shortcut.
                event->accept();
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(event);
}

void CommandPane::keyPressEvent(QKeyEvent* event)
{
    const auto matches = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    // A page is as many lines as fit on screen.
    const int page = visibleLines();
    if (matches(QKeySequence::SelectAll))
        selectAll();
    else if (matches(QKeySequence::Copy))
        copy();
    else if (matches(QKeySequence::Cut))
        cut();
    else if (matches(QKeySequence::Paste))
        paste();
    else if (matches(QKeySequence::Undo))
        undo();
    else if (matches(QKeySequence::MoveToNextChar) || matches(QKeySequence::SelectNextChar))
        moveCursor(nextCharacter(cursor_), matches(QKeySequence::SelectNextChar));
    else if (matches(QKeySequence::MoveToPreviousChar) || matches(QKeySequence::SelectPreviousChar))
        moveCursor(previousCharacter(cursor_), matches(QKeySequence::SelectPreviousChar));
    else if (matches(QKeySequence::MoveToNextWord) || matches(QKeySequence::SelectNextWord))
        moveCursor(wordEnd(cursor_), matches(QKeySequence::SelectNextWord));
    else if (matches(QKeySequence::MoveToPreviousWord) || matches(QKeySequence::SelectPreviousWord))
        moveCursor(wordStart(cursor_), matches(QKeySequence::SelectPreviousWord));
    else if (matches(QKeySequence::MoveToNextLine) || matches(QKeySequence::SelectNextLine))
        moveCursor(lineMoved(1), matches(QKeySequence::SelectNextLine), true);
    else if (matches(QKeySequence::MoveToPreviousLine) || matches(QKeySequence::SelectPreviousLine))
        moveCursor(lineMoved(-1), matches(QKeySequence::SelectPreviousLine), true);
    else if (matches(QKeySequence::MoveToNextPage) || matches(QKeySequence::SelectNextPage))
        moveCursor(lineMoved(page), matches(QKeySequence::SelectNextPage), true);
    else if (matches(QKeySequence::MoveToPreviousPage) || matches(QKeySequence::SelectPreviousPage))
        moveCursor(lineMoved(-page), matches(QKeySequence::SelectPreviousPage), true);
    else if (matches(QKeySequence::MoveToStartOfLine) || matches(QKeySequence::SelectStartOfLine)) {
        // Finds the byte at the start of the wrapped line that holds the cursor.
        const Laid& laid = laidOutAt(cursor_);
        const int unit = laid.layout.lineAt(laid.lineOf(cursor_)).textStart();
        moveCursor(laid.byte_of_unit[static_cast<std::size_t>(unit)],
                   matches(QKeySequence::SelectStartOfLine));
    } else if (matches(QKeySequence::MoveToEndOfLine) || matches(QKeySequence::SelectEndOfLine)) {
        const Laid& laid = laidOutAt(cursor_);
        const int line_index = laid.lineOf(cursor_);
        const QTextLine line = laid.layout.lineAt(line_index);
        int unit = line.textStart() + line.textLength();
        if (line_index + 1 < laid.layout.lineCount() && unit > line.textStart())
            --unit; // the end of a wrapped line is the start of the next one
        moveCursor(laid.byte_of_unit[static_cast<std::size_t>(unit)],
                   matches(QKeySequence::SelectEndOfLine));
    } else if (matches(QKeySequence::MoveToStartOfDocument) ||
               matches(QKeySequence::SelectStartOfDocument))
        moveCursor(0, matches(QKeySequence::SelectStartOfDocument));
    else if (matches(QKeySequence::MoveToEndOfDocument) ||
             matches(QKeySequence::SelectEndOfDocument))
        moveCursor(textSize(), matches(QKeySequence::SelectEndOfDocument));
    else if (matches(QKeySequence::Delete)) {
        // With no selection, the cursor moves one character ahead so that the anchor and cursor
        // span it, and deleteSelection removes that character. At the text end nothing is spanned
        // and nothing is removed.
        if (!hasSelection())
            cursor_ = nextCharacter(cursor_);
        deleteSelection();
    } else if (event->key() == Qt::Key_Backspace) {
        // The same as Delete, but the spanned character is the one before the cursor.
        if (!hasSelection())
            cursor_ = previousCharacter(cursor_);
        deleteSelection();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        replaceSelection(QStringLiteral("\n"));
    else if (event->key() == Qt::Key_Tab)
        replaceSelection(QStringLiteral("\t"));
    else if (const QString typed = event->text();
             !typed.isEmpty() && typed.at(0).isPrint() &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        replaceSelection(typed);
    else {
        // Keys that match nothing above, such as Ctrl or Alt combinations, are ignored so the
        // parent can handle them.
        event->ignore();
        return;
    }
    event->accept();
    viewport()->update();
}

void CommandPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Shift extends the selection from the anchor.
    moveCursor(byteAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    viewport()->update();
}

void CommandPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A drag moves the cursor and keeps the anchor where the press put it.
    moveCursor(byteAt(event->position().toPoint()), true);
    viewport()->update();
}

void CommandPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::size_t at = byteAt(event->position().toPoint());
    unfold();
    // Starting one past a word byte makes wordStart find the word that holds it. For example, a
    // double-click on the 'b' of "ab cd" selects "ab".
    anchor_ = wordStart(at < text_.size() && isWordByte(text_[at]) ? at + 1 : at);
    cursor_ = wordEnd(anchor_);
    viewport()->update();
}

void CommandPane::wheelEvent(QWheelEvent* event)
{
    // angleDelta steps by 120 per notch. For example, 240 with three lines per notch scrolls six
    // lines, upward for a positive delta. A delta under 120 scrolls nothing.
    const int lines = event->angleDelta().y() / 120 * QApplication::wheelScrollLines();
    scrollLines(-lines);
    event->accept();
}

void CommandPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    forgetLayouts();
    top_.line = 0;
}

void CommandPane::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void CommandPane::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    cursor_shown_ = false;
    viewport()->update();
}

void CommandPane::restartBlink()
{
    cursor_shown_ = true;
    // Each toggle takes half the flash time. A flash time of 0 leaves the cursor shown without
    // blinking.
    if (hasFocus() && QApplication::cursorFlashTime() > 0)
        blink_.start(QApplication::cursorFlashTime() / 2, this);
    viewport()->update();
}

void CommandPane::timerEvent(QTimerEvent* event)
{
    // Other timers go to the base class.
    if (event->timerId() != blink_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    cursor_shown_ = !cursor_shown_;
    viewport()->update();
}

void CommandPane::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text enters the text; a composition still in progress is not shown.
    if (!event->commitString().isEmpty())
        replaceSelection(event->commitString());
    event->accept();
}

QVariant CommandPane::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // characterRect is not const because it lays out paragraphs. The rectangle returned places
        // the input method's window at the cursor.
        return const_cast<CommandPane*>(this)->characterRect(cursorPosition());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void CommandPane::paintEvent(QPaintEvent*)
{
    // The cache is cleared before any layout is taken here, because clearing frees the layouts the
    // loop below points to.
    if (laid_.size() > kMostLayouts)
        laid_.clear();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const PaneParagraphs all = paragraphs();
    const std::size_t cursor_paragraph = all.containing(cursor_).start;
    const std::size_t selected_from = std::min(anchor_, cursor_);
    const std::size_t selected_to = std::max(anchor_, cursor_);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));

    Laid* laid = &laidOutAt(top_.paragraph);
    // Starts above the margin by the top line's y, so earlier lines of the top paragraph are drawn
    // above the viewport and clipped.
    qreal y = kMargin - laid->layout.lineAt(top_.line).y();
    while (y < viewport()->height()) {
        const PaneParagraphs::Paragraph& paragraph = laid->paragraph;
        QList<QTextLayout::FormatRange> selections;
        if (selected_from < paragraph.end && selected_to > paragraph.start) {
            // The selection is cut to this paragraph and turned into its UTF-16 units for the
            // layout.
            const int from = laid->unitOf(std::max(selected_from, paragraph.start));
            const int to = laid->unitOf(std::min(selected_to, paragraph.end));
            selections.append({from, to - from, selected});
        }
        laid->layout.draw(&painter, QPointF(kMargin, y), selections);
        // The cursor is drawn only while the pane has focus, during the shown phase of the blink,
        // and in its own paragraph.
        if (cursor_shown_ && hasFocus() && paragraph.start == cursor_paragraph)
            laid->layout.drawCursor(&painter, QPointF(kMargin, y), laid->unitOf(cursor_));
        y += laid->height;
        if (!all.hasParagraphAt(paragraph))
            break;
        laid = &laidOutAt(paragraph.next);
    }
}

// Assistive technology.

namespace {

// The pane as assistive technology sees it: an editable text whose characters are the
// command text's.
class CommandPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CommandPaneAccessible(CommandPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText), pane_(pane)
    {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return pane_->commandText();
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !pane_->hasSelection())
            return;
        const auto [from, to] = pane_->selection();
        *start = static_cast<int>(from);
        *end = static_cast<int>(to);
    }
    int selectionCount() const override { return pane_->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection at the cursor.
    void removeSelection(int) override { pane_->setCursorPosition(pane_->cursorPosition()); }
    void setSelection(int, int start, int end) override { pane_->setSelection(start, end); }
    int cursorPosition() const override { return static_cast<int>(pane_->cursorPosition()); }
    void setCursorPosition(int position) override { pane_->setCursorPosition(position); }
    QString text(int start, int end) const override { return pane_->commandText(start, end); }
    int characterCount() const override { return static_cast<int>(pane_->characterCount()); }
    QRect characterRect(int offset) const override
    {
        QRect rect = pane_->characterRect(offset);
        // Assistive technology expects screen coordinates, so the viewport rectangle is mapped to
        // the screen.
        rect.moveTopLeft(pane_->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in screen coordinates and is mapped into the viewport before the
        // lookup.
        return static_cast<int>(pane_->positionAt(pane_->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override
    {
        pane_->setSelection(start, end);
        pane_->ensureCursorVisible();
    }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    CommandPane* pane_;
};

QAccessibleInterface* commandPaneAccessible(const QString& class_name, QObject* object)
{
    // Only a CommandPane gets this interface; returning null lets Qt use its own interface for
    // other objects.
    if (class_name == QLatin1String(CommandPane::staticMetaObject.className()))
        return new CommandPaneAccessible(static_cast<CommandPane*>(object));
    return nullptr;
}

} // namespace

void installCommandPaneAccessibility()
{
    // The static initialiser runs once, so the factory is installed only once however often this
    // is called.
    static const bool installed = [] {
        QAccessible::installFactory(commandPaneAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ombrel::editor
