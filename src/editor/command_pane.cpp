#include "command_pane.h"

#include "command_pane_text.h"

#include <QAccessibleWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace ombrel::editor {

namespace {

// The block state that marks a block as begun by the pane, not by the user.
constexpr int kPaneBreak = 1;

} // namespace

CommandPane::CommandPane(QWidget* parent) : QPlainTextEdit(parent)
{
    // Any edit can add or remove blocks, so the cached break positions are dropped and rebuilt on
    // the next lookup.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { breaks_known_ = false; });
}

void CommandPane::showCommandText(const std::string& hcode,
                                  const std::vector<std::size_t>& copy_starts)
{
    setPlainText(commandPaneText(hcode, copy_starts));
    // The first block has no separator before it, so marking starts at the second block.
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next())
        block.setUserState(kPaneBreak);
    // The states are set after setPlainText's change signal has fired, so the cache is cleared
    // again once they are in place.
    breaks_known_ = false;
}

const std::vector<int>& CommandPane::paneBreaks() const
{
    if (!breaks_known_) {
        pane_breaks_.clear();
        for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next()) {
            // A block's position is just after the separator that ends the block before it. For
            // example, a second block at position 6 gives a break at 5.
            if (block.userState() == kPaneBreak)
                pane_breaks_.push_back(block.position() - 1);
        }
        breaks_known_ = true;
    }
    return pane_breaks_;
}

int CommandPane::toCommandOffset(int document_position) const
{
    const std::vector<int>& breaks = paneBreaks();
    // Counts the breaks before the position. For example, with breaks {5, 11}, position 12 has two
    // breaks before it and maps to 10. Position 11, the break itself, has one break before it and
    // also maps to 10.
    const auto before = std::lower_bound(breaks.begin(), breaks.end(), document_position);
    return document_position - static_cast<int>(before - breaks.begin());
}

int CommandPane::toDocumentPosition(int command_offset) const
{
    // Break i stands at command offset breaks[i] - i; those before the offset shift it.
    const std::vector<int>& breaks = paneBreaks();
    // Finds how many breaks lie before the offset in command-text terms. For example, breaks {5,
    // 11} stand at offsets 5 and 10. Offset 7 counts 1 break and gives position 8; offset 10 also
    // counts 1 and gives position 11, just before the second break.
    int low = 0;
    int high = static_cast<int>(breaks.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (breaks[static_cast<std::size_t>(mid)] - mid < command_offset)
            low = mid + 1;
        else
            high = mid;
    }
    return command_offset + low;
}

QString CommandPane::commandText(int from, int to) const
{
    // Reversed ends are allowed, so a selection made backwards reads the same.
    if (to < from)
        std::swap(from, to);
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // selectedText gives each block separator as U+2029, whether the pane or the user made it.
    const QString selected = cursor.selectedText();

    const std::vector<int>& breaks = paneBreaks();
    QString text;
    text.reserve(selected.size());
    // Starts at the first break at or after from, then advances in step with the characters, so
    // each break is checked once.
    auto next_break = std::lower_bound(breaks.begin(), breaks.end(), from);
    for (qsizetype i = 0; i < selected.size(); ++i) {
        const int position = from + static_cast<int>(i);
        if (next_break != breaks.end() && *next_break == position) {
            ++next_break;
            continue;
        }
        const QChar c = selected.at(i);
        // A separator that reaches this point is one the user typed, and it is kept as a newline.
        text.append(c == QChar::ParagraphSeparator ? QChar('\n') : c);
    }
    return text;
}

QString CommandPane::commandText() const
{
    // characterCount includes the document's final paragraph separator, which is not part of the
    // text.
    return commandText(0, document()->characterCount() - 1);
}

QMimeData* CommandPane::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    // Copying and dragging carry only the command text, as plain text, so the pane's breaks never
    // reach the clipboard.
    data->setText(commandText(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

namespace {

// The pane as assistive technology sees it: an editable text whose characters are the
// command text's, counted without the pane's own line breaks.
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
        s.editable = !pane_->isReadOnly();
        s.readOnly = pane_->isReadOnly();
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

    // Offsets reported here are command-text offsets, matching text(int, int) and characterCount.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const QTextCursor cursor = pane_->textCursor();
        if (index != 0 || !cursor.hasSelection())
            return;
        *start = pane_->toCommandOffset(cursor.selectionStart());
        *end = pane_->toCommandOffset(cursor.selectionEnd());
    }
    int selectionCount() const override { return pane_->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection where the cursor stands.
    void removeSelection(int) override
    {
        QTextCursor cursor = pane_->textCursor();
        cursor.clearSelection();
        pane_->setTextCursor(cursor);
    }
    // start becomes the anchor and end the cursor, both given as command-text offsets.
    void setSelection(int, int start, int end) override
    {
        QTextCursor cursor = pane_->textCursor();
        cursor.setPosition(pane_->toDocumentPosition(start));
        cursor.setPosition(pane_->toDocumentPosition(end), QTextCursor::KeepAnchor);
        pane_->setTextCursor(cursor);
    }
    int cursorPosition() const override
    {
        return pane_->toCommandOffset(pane_->textCursor().position());
    }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = pane_->textCursor();
        cursor.setPosition(pane_->toDocumentPosition(position));
        pane_->setTextCursor(cursor);
    }
    QString text(int start, int end) const override
    {
        return pane_->commandText(pane_->toDocumentPosition(start), pane_->toDocumentPosition(end));
    }
    int characterCount() const override
    {
        // Leaves out the document's final separator, then takes off the pane's breaks.
        return pane_->toCommandOffset(pane_->document()->characterCount() - 1);
    }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(pane_->document());
        cursor.setPosition(pane_->toDocumentPosition(offset));
        QRect rect = pane_->cursorRect(cursor);
        // Assistive technology expects screen coordinates, but cursorRect gives viewport ones.
        rect.moveTopLeft(pane_->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = pane_->viewport()->mapFromGlobal(point);
        // The point arrives in screen coordinates and is mapped into the viewport before the
        // document lookup.
        return pane_->toCommandOffset(pane_->cursorForPosition(local).position());
    }
    void scrollToSubstring(int start, int end) override
    {
        setSelection(0, start, end);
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
    // The factory is asked about every object. Only a CommandPane gets this interface; returning
    // null lets Qt use its own interface for the rest.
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
