// How long the "Printed ticket" view takes: a keystroke to the painted printed ticket, at one
// copy and at many (the view prints only the copy it shows), the view's own share of it, and
// a switch between the views. Runs offscreen; the printer address is a closed loopback port.

#include "editor_application.h"
#include "window_test_support.h"

#include "editor/printed_view/printed_ticket_view.h"
#include "editor/window/main_window.h"
#include "generator/generation_pass.h"
#include "lint/layout_lint.h"
#include "model/demonstration_ticket.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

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

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Types "X" into `msg` or takes it out again, whichever comes next.
void typeOrTakeBack(QLineEdit* msg, bool& typed)
{
    if (typed)
        pressKey(msg, Qt::Key_Backspace);
    else
        pressKey(msg, Qt::Key_X, "X");
    typed = !typed;
}

// Milliseconds a keystroke took at one copy, once the one-copy run has been measured: the
// runs at more copies are told as a multiple of it.
double one_copy_ms = 0;
constexpr double kOneCopyTargetMs = 16;
constexpr double kManyCopiesTargetRatio = 1.2;
constexpr double kSwitchTargetMs = 50;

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
    const auto begun = std::chrono::steady_clock::now();
    for (auto _ : state) {
        typeOrTakeBack(msg, typed);
        QApplication::processEvents();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
            .count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["copies"] = static_cast<double>(state.range(0));
    if (state.range(0) == 1) {
        one_copy_ms = ms;
        state.SetLabel(std::string("below 16 ms: ") + verdict(ms < kOneCopyTargetMs));
    } else if (one_copy_ms > 0) {
        const double ratio = ms / one_copy_ms;
        state.counters["to_one_copy"] = ratio;
        state.SetLabel(std::string("within 1.2 x one copy: ") +
                       verdict(ratio <= kManyCopiesTargetRatio));
    } else {
        state.SetLabel("no one-copy run to compare with");
    }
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

// The switches a benchmark timed: their mean against the target, and the longest.
class Switches
{
public:
    void took(std::chrono::steady_clock::time_point begun)
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
                .count();
        total_ms_ += ms;
        longest_ms_ = std::max(longest_ms_, ms);
        ++count_;
    }
    void tell(benchmark::State& state) const
    {
        const double mean_ms = count_ == 0 ? 0 : total_ms_ / count_;
        state.counters["longest_ms"] = longest_ms_;
        state.SetLabel(std::string("below 50 ms: ") + verdict(mean_ms < kSwitchTargetMs));
    }

private:
    double total_ms_ = 0;
    double longest_ms_ = 0;
    int count_ = 0;
};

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
    Switches switches;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        item->trigger();
        QApplication::processEvents();
        switches.took(begun);
    }
    switches.tell(state);
}
BENCHMARK(BM_SwitchViews)->Unit(benchmark::kMillisecond)->UseRealTime();

// Back from the printed ticket to the design's preview after an edit made in the printed
// view, at one copy and at many: the design's preview of that edit is drawn then.
void BM_SwitchBackAfterAnEdit(benchmark::State& state)
{
    startEditorApplication("printed_view_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.show();
    openPrintedView(window, state.range(0));
    QAction* item = printedTicketItem(window);
    auto* msg = window.findChild<QLineEdit*>("msg3");
    msg->setFocus();
    pressKey(msg, Qt::Key_End);
    QApplication::processEvents();
    bool typed = false;
    Switches switches;
    for (auto _ : state) {
        state.PauseTiming();
        typeOrTakeBack(msg, typed);
        QApplication::processEvents();
        state.ResumeTiming();
        const auto begun = std::chrono::steady_clock::now();
        item->trigger(); // to the design's preview
        QApplication::processEvents();
        switches.took(begun);
        state.PauseTiming();
        item->trigger(); // back to the printed ticket
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["copies"] = static_cast<double>(state.range(0));
    switches.tell(state);
}
BENCHMARK(BM_SwitchBackAfterAnEdit)
    ->Arg(1)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
