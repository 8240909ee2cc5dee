// One step of a drag on the printed ticket: the pointer moves a field by a dot, the row's
// sliders take the position, the pass runs (command text included), the shown copy is
// printed again and the next frame painted. At one copy and at 50,000; the target is one
// frame of a 60 Hz screen. Runs offscreen; the printer address is a closed loopback port.

#include "editor_application.h"
#include "window_test_support.h"

#include "editor/printed_view/printed_ticket_canvas.h"
#include "editor/printed_view/printed_ticket_view.h"
#include "editor/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using ombrel::editor::MainWindow;
using ombrel::editor::PrintedTicketCanvas;
using ombrel::editor::PrintedTicketView;
using ombrel::editor::test::CancellingDialogs;
using ombrel::editor::test::loopbackOptions;

constexpr double kFrameMs = 16.7;

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void BM_DragStepOnThePrintedTicket(benchmark::State& state)
{
    startEditorApplication("field_drag_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.show();
    window.runOpeningStep();
    window.findChild<QLineEdit*>("copies")->setText(QString::number(state.range(0)));
    window.requestRepaint();
    window.menuBar()->findChild<QAction*>("ViewPrintedTicket")->trigger();
    QApplication::processEvents();
    auto* view = window.findChild<PrintedTicketView*>("printed_ticket");
    auto* canvas = window.findChild<PrintedTicketCanvas*>("printed_ticket_canvas");
    const auto& fields = view->printedCopy().fields;
    if (fields.empty()) {
        state.SkipWithError("the printed ticket shows no field");
        return;
    }
    const QPointF from = canvas->onCanvas(fields.front().dots).center();
    const int row = canvas->fieldAt(canvas->dotsAt(from));
    if (row < 0) {
        state.SkipWithError("no field under the pointer");
        return;
    }
    const int column_before = window.layout().rows.at(static_cast<std::size_t>(row)).column;
    sendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Past the distance that starts a drag, then a dot at a time to and fro.
    const double dot = canvas->scale();
    const QPointF start = from + QPointF(40 * dot, 0);
    sendMouse(canvas, QEvent::MouseMove, start, Qt::LeftButton);
    QApplication::processEvents();
    if (window.layout().rows.at(static_cast<std::size_t>(row)).column == column_before) {
        state.SkipWithError("the drag did not move the field");
        return;
    }
    bool out = false;
    const auto begun = std::chrono::steady_clock::now();
    for (auto _ : state) {
        out = !out;
        sendMouse(canvas, QEvent::MouseMove, start + QPointF(out ? dot : 0, out ? dot : 0),
                  Qt::LeftButton);
        QApplication::processEvents();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
            .count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    sendMouse(canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
    state.counters["copies"] = static_cast<double>(state.range(0));
    state.counters["step_ms"] = ms;
    state.SetLabel(std::string("within 16.7 ms: ") + (ms <= kFrameMs ? "met" : "MISSED"));
}
BENCHMARK(BM_DragStepOnThePrintedTicket)
    ->Arg(1)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
