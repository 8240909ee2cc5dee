// How long the "Printed ticket" view takes: a keystroke to the painted printed ticket, at one
// copy and at many (the view prints only the copy it shows), the view's own share of it, and
// a switch between the views. Runs offscreen; the printer address is a closed loopback port.

#include "editor_application.h"
#include "window_test_support.h"

#include "editor/main_window.h"
#include "editor/printed_ticket_view.h"
#include "generator/generation_pass.h"
#include "lint/layout_lint.h"
#include "model/demonstration_ticket.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>

#include <benchmark/benchmark.h>

namespace {

using ombrel::editor::MainWindow;
using ombrel::editor::PrintedTicketView;
using ombrel::editor::test::CancellingDialogs;
using ombrel::editor::test::loopbackOptions;

void pressKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

QAction* printedTicketItem(MainWindow& window)
{
    return window.menuBar()->findChild<QAction*>("ViewPrintedTicket");
}

// The demonstration ticket with the printed view shown, at the copies asked for.
void openPrintedView(MainWindow& window, std::int64_t copies)
{
    window.runOpeningStep();
    window.findChild<QLineEdit*>("copies")->setText(QString::number(copies));
    window.requestRepaint();
    printedTicketItem(window)->trigger();
    QApplication::processEvents();
}

// Types "X" into row 3's text and takes it out again by turns; each keystroke runs the pass,
// prints the shown copy and paints the window's next frame.
void BM_KeystrokeToPaintedPrintedView(benchmark::State& state)
{
    startEditorApplication("printed_view_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.show();
    openPrintedView(window, state.range(0));
    auto* msg = window.findChild<QLineEdit*>("msg3");
    msg->setFocus();
    pressKey(msg, Qt::Key_End);
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            pressKey(msg, Qt::Key_Backspace);
        else
            pressKey(msg, Qt::Key_X, "X");
        typed = !typed;
        QApplication::processEvents();
    }
    state.counters["copies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_KeystrokeToPaintedPrintedView)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The view's own share of a keystroke, the pass's result given: the layout checks, the
// shown copy taken out of the job and printed, and the frame painted.
void BM_PrintedViewShowsAPass(benchmark::State& state)
{
    startEditorApplication("printed_view_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.show();
    openPrintedView(window, 1);
    auto* view = window.findChild<PrintedTicketView*>("printed_ticket");
    ombrel::model::TicketLayout layout = ombrel::model::demonstrationTicketLayout();
    layout.copies = std::to_string(state.range(0));
    const ombrel::model::PrintJob job = ombrel::generator::runGenerationPass(layout).print_info;
    view->showPass(layout, job, ombrel::lint::lintLayout(layout));
    view->showCopyNumber(state.range(0)); // the last copy: the farthest into the job
    QApplication::processEvents();
    for (auto _ : state) {
        view->showPass(layout, job, ombrel::lint::lintLayout(layout));
        view->repaint();
    }
    state.counters["copies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PrintedViewShowsAPass)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ctrl+Shift+O to the painted frame, from either view to the other.
void BM_SwitchViews(benchmark::State& state)
{
    startEditorApplication("printed_view_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.show();
    window.runOpeningStep();
    QApplication::processEvents();
    QAction* item = printedTicketItem(window);
    for (auto _ : state) {
        item->trigger();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchViews)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
