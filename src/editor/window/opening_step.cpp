// What the window does when it opens, and the "clear fields" button.

#include "editor/window/main_window.h"

#include "editor/history/ticket_undo.h"
#include "editor/layout_files/layout_files_room.h"
#include "editor/printing/printing_room.h"
#include "model/demonstration_ticket.h"
#include "model/slider_limits.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>

namespace ombrel::editor {

void MainWindow::runOpeningStep()
{
    menuBar()->setVisible(true);
    printing_->closePrinterConnection();
    show();
    printing_->openPrinterConnection();
    {
        const Hold::Scope filling = filling_texts_.scope();
        // Every position, rotation and font set here asks for a repaint through its
        // handler; nothing is shown before the window's first frame, so the requests give
        // way to the one pass below, which makes the first command text and preview hold the
        // whole demonstration ticket (row 11's height and width, which come last, included).
        const Hold::Scope batch = passes_held_.scope();
        setKeyboardOrder(widgets_);
        applyStartupLimits();
        model::writeDemonstrationTicket(writer_);
    }
    requestRepaint();
    startHistory();
}

void MainWindow::applyStartupLimits()
{
    const model::SliderLimits limits = model::startupLimits(layout_);
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        widgets_.row[i]->setMaximum(limits.row);
        widgets_.column[i]->setMaximum(limits.column);
    }
}

void MainWindow::clearFields()
{
    if (!files_->settleUnsavedChanges(QStringLiteral("clearing the fields")))
        return;
    undo_->history().nameNextStep(QStringLiteral("Clear fields"));
    clearFieldTexts();
}

void MainWindow::clearFieldTexts()
{
    {
        const Hold::Scope filling = filling_texts_.scope();
        for (QLineEdit* field : widgets_.msg)
            field->setText(QString());
    }
    // Row 18 is never generated: its one blank prints nothing, and setting it makes the
    // operation's single repaint request.
    widgets_.msg[model::kFieldRowCount - 1]->setText(QStringLiteral(" "));
}

} // namespace ombrel::editor
