#pragma once

#include "editor/command_pane/command_pane_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrel::editor {

// The command text pane "hcode". It holds the command text of the last pass as UTF-8, as
// the pass made it, and lays out only the paragraphs it shows: a pane over the megabytes of
// fifty thousand copies costs no more to fill, and no more memory, than the text itself.
// It shows every copy and every long run on a line of its own (see PaneParagraphs); those
// breaks are for the eye only: what a user copies from the pane, and what assistive
// technology reads, is the command text itself. The user may edit the text; the next pass
// replaces it.
//
// Positions in its public functions count UTF-16 units of the text, as Qt's text does.
class CommandPane : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CommandPane(QWidget* parent = nullptr);
    ~CommandPane() override;

    // Shows a new command text; copy_starts are the byte offsets where copies after the
    // first begin, ascending. The view goes back to the start, the undo history is cleared.
    void showCommandText(std::string text, std::vector<std::size_t> copy_starts);
    // The same for a command text whose last copy, `text` from `last_copy` to its end,
    // repeats `repeats` more times. The pane keeps the repeats folded and shows them from
    // the last copy; they are written out once something needs the text itself (the user
    // moves in it, selects, copies or edits it, or assistive technology reads it), so that
    // a pass of fifty thousand copies costs the pane no more than one of a few.
    void showCommandText(std::string_view text, std::size_t last_copy, std::size_t repeats,
                         std::vector<std::size_t> copy_starts);

    // The text as the pane holds it, the user's edits included: UTF-8, and as a QString.
    const std::string& text() const;
    QString commandText() const;
    QString commandText(qsizetype from, qsizetype to) const;
    qsizetype characterCount() const;
    // The text with the pane's own line breaks, as the eye sees it.
    QString shownText() const;

    qsizetype cursorPosition() const;
    void setCursorPosition(qsizetype position);
    bool hasSelection() const { return anchor_ != cursor_; }
    // The selected span, ascending; both equal the cursor when nothing is selected.
    std::pair<qsizetype, qsizetype> selection() const;
    void setSelection(qsizetype from, qsizetype to);

    // The Edit menu's commands.
    void undo();
    bool isUndoAvailable() const { return !undo_.empty(); }
    void cut();
    void copy() const;
    void paste();
    void deleteSelection();
    void selectAll();

    // Where a character is drawn, and which position lies nearest to a point, in the
    // viewport's coordinates.
    QRect characterRect(qsizetype position);
    qsizetype positionAt(const QPoint& point);
    void ensureCursorVisible();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // A paragraph laid out at the pane's width.
    struct Laid
    {
        PaneParagraphs::Paragraph paragraph;
        QTextLayout layout;
        std::vector<std::size_t> byte_of_unit; // per UTF-16 unit, its byte offset; one more
        qreal height = 0;

        int unitOf(std::size_t byte) const;
        int lineOf(std::size_t byte) const;
    };
    // A place on screen: a paragraph and one of its lines.
    struct LinePlace
    {
        std::size_t paragraph = 0; // the paragraph's start
        int line = 0;
    };
    // One edit, for undo: at `at`, `inserted` replaced `removed`.
    struct Edit
    {
        std::size_t at = 0;
        std::string removed;
        std::string inserted;
    };

    void showNewText(std::vector<std::size_t> copy_starts);

    PaneParagraphs paragraphs() const { return {text_, copy_starts_, repeats_}; }
    // The text's size in bytes, folded repeats included.
    std::size_t textSize() const { return paragraphs().size(); }
    // Writes folded repeats out into the text.
    void unfold() const;
    Laid& laidOut(const PaneParagraphs::Paragraph& paragraph);
    Laid& laidOutAt(std::size_t byte);
    qreal textWidth() const;
    void forgetLayouts();

    bool nextLine(LinePlace& place);
    bool previousLine(LinePlace& place);
    LinePlace placeOf(std::size_t byte);
    void scrollLines(int lines);
    int visibleLines() const;

    void moveCursor(std::size_t to, bool select, bool keep_x = false);
    std::size_t lineMoved(int lines);
    std::size_t nextCharacter(std::size_t byte) const;
    std::size_t previousCharacter(std::size_t byte) const;
    std::size_t wordEnd(std::size_t byte) const;
    std::size_t wordStart(std::size_t byte) const;
    std::size_t byteAt(const QPoint& point);
    void replaceSelection(const QString& with);
    void replace(std::size_t from, std::size_t to, const std::string& with, bool remember);
    void restartBlink();

    // Between byte offsets and UTF-16 positions of the whole text.
    std::size_t byteOf(qsizetype unit) const;
    qsizetype unitOf(std::size_t byte) const;
    void buildCheckpoints() const;

    // The text; while repeats_ holds repeats, their text is not written out yet (unfold).
    mutable std::string text_;
    mutable RepeatedCopy repeats_;
    std::vector<std::size_t> copy_starts_;
    std::map<std::size_t, std::unique_ptr<Laid>> laid_; // by paragraph start
    LinePlace top_;                                     // the first line shown
    std::size_t cursor_ = 0;                            // byte offsets
    std::size_t anchor_ = 0;
    qreal preferred_x_ = -1; // kept while moving up and down
    std::vector<Edit> undo_;
    QBasicTimer blink_;
    bool cursor_shown_ = false;

    // Every kCheckpointBytes bytes, the UTF-16 position there; made when first needed.
    mutable std::vector<qsizetype> checkpoints_;
    mutable qsizetype units_ = -1;
};

// Makes assistive technology read the pane's command text. Called by the window.
void installCommandPaneAccessibility();

} // namespace ombrel::editor
