// What the window does when it opens, and the "clear fields" button.

#include "main_window.h"

#include "model/demonstration_ticket.h"
#include "model/slider_limits.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QTcpSocket>

namespace ombrel::editor {

void MainWindow::runOpeningStep()
{
    menuBar()->setVisible(true);
    if (TCPSocket1_)
        TCPSocket1_->close();
    show();
    Open_TCP();
    layout_.skip = 1;
    setKeyboardOrder(widgets_);
    applyStartupLimits();
    // Every position, rotation and font set here repaints through its handler; the texts
    // do not, while skip is 1.
    model::writeDemonstrationTicket(writer_);
    layout_.skip = 0;
    // Row 11's height and width come last and raise no repaint of their own: one more
    // pass makes the first command text hold the whole demonstration ticket.
    requestRepaint();
}

void MainWindow::applyStartupLimits()
{
    const model::SliderLimits limits = model::startupLimits(layout_);
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        widgets_.row[i]->setMaximum(limits.row);
        widgets_.column[i]->setMaximum(limits.column);
    }
}

void MainWindow::BevelButton3_Action()
{
    layout_.skip = 1;
    for (QLineEdit* field : widgets_.msg)
        field->setText(QString());
    layout_.skip = 0;
    // Row 18 is never generated: its one blank prints nothing, and setting it makes the
    // operation's single repaint request.
    widgets_.msg[model::kFieldRowCount - 1]->setText(QStringLiteral(" "));
}

} // namespace ombrel::editor
