#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <string>
#include <vector>

namespace ombrel::editor {

// The command text pane "hcode". It shows the command text of the last pass with every copy
// and every long run on a line of its own: laying out one long paragraph takes time that
// grows with the square of its length, so the pane breaks the text into short paragraphs
// (see command_pane_text.h). Those breaks are for the eye only: what a user copies from the
// pane, and what assistive technology reads, is the command text itself. A break the user
// types into the pane is theirs and is kept.
class CommandPane : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CommandPane(QWidget* parent = nullptr);

    // Shows the command text; copy_starts are the offsets where copies after the first begin.
    void showCommandText(const std::string& hcode, const std::vector<std::size_t>& copy_starts);

    // The text between two document positions with the pane's own line breaks left out.
    QString commandText(int from, int to) const;
    QString commandText() const;

    // Between positions in the command text (as commandText() counts its characters) and
    // positions in the pane's document.
    int toCommandOffset(int document_position) const;
    int toDocumentPosition(int command_offset) const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Positions in the document of the line breaks the pane made, ascending.
    const std::vector<int>& paneBreaks() const;

    mutable std::vector<int> pane_breaks_;
    mutable bool breaks_known_ = false;
};

// Makes assistive technology read the pane's command text rather than its lines. Called
// once by the program; the window calls it when it is made.
void installCommandPaneAccessibility();

} // namespace ombrel::editor
