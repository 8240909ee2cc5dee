// How long the editor takes from a keystroke to a painted frame, and from start to the
// first painted frame. Runs offscreen; the printer address is a closed port on 127.0.0.1.

#include "editor_application.h"
#include "window_test_support.h"

#include "editor/command_pane/command_pane.h"
#include "editor/grid/editor_widgets.h"
#include "editor/window/copy_start_recorder.h"
#include "editor/window/main_window.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using ombrel::editor::EditorOptions;
using ombrel::editor::MainWindow;
using ombrel::editor::test::CancellingDialogs;
using ombrel::editor::test::loopbackOptions;

// A key pressed and released on the widget, as the keyboard delivers it.
void pressKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Paints what the last change left to repaint, as the event loop does before the next
// frame: the changed part of the preview and the controls that changed.
void paintFrame()
{
    QApplication::processEvents();
}

// With the cursor at the end of `field`, types "X" and takes it out again by turns, each
// keystroke followed by the frame it causes.
void typeAndTakeBackInTurn(benchmark::State& state, QLineEdit* field)
{
    field->setFocus();
    pressKey(field, Qt::Key_End);
    QApplication::processEvents();

    bool typed = false;
    for (auto _ : state) {
        if (typed)
            pressKey(field, Qt::Key_Backspace);
        else
            pressKey(field, Qt::Key_X, "X");
        typed = !typed;
        paintFrame();
    }
}

// Type a letter into row 3's text and take it out again, alternately: each keystroke
// regenerates the command text and the preview, then the window paints its next frame.
void BM_KeystrokeToPaintedFrame(benchmark::State& state)
{
    startEditorApplication("editor_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.runOpeningStep();
    window.findChild<QLineEdit*>("copies")->setText(QString::number(state.range(0)));
    auto* msg = window.findChild<QLineEdit*>("msg3");
    typeAndTakeBackInTurn(state, msg);
    state.counters["copies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_KeystrokeToPaintedFrame)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same keystroke in a text as long as a field holds (after a long paste, say): the
// field lays the whole text out again, and the pass and the preview carry it.
void BM_KeystrokeInTheLongestText(benchmark::State& state)
{
    startEditorApplication("editor_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.runOpeningStep();
    auto* msg = window.findChild<QLineEdit*>("msg3");
    msg->setText(QString(ombrel::editor::kMaxFieldTextLength - 1, QLatin1Char('W')));
    typeAndTakeBackInTurn(state, msg);
    state.counters["characters"] = static_cast<double>(msg->text().size());
}
BENCHMARK(BM_KeystrokeInTheLongestText)->Unit(benchmark::kMillisecond)->UseRealTime();

// A paste of 10 MB into a row's text, from the Ctrl+V key to the status line saying the text
// was cut, and the frame after it: the window must answer within about 0.3 s. Arg 0 pastes
// letters into a scalable-font row (cut to what a field holds); arg 1 pastes "é" into a
// resident-font row (cut, then every trailing "é" dropped).
void BM_TenMegabytePasteToItsMessage(benchmark::State& state)
{
    startEditorApplication("editor_bench");
    CancellingDialogs dialogs;
    MainWindow window(dialogs, loopbackOptions());
    window.runOpeningStep();
    const bool resident = state.range(0) == 1;
    window.findChild<QComboBox*>("font3")->setCurrentText(resident ? "F2" : "RTF1");
    auto* msg = window.findChild<QLineEdit*>("msg3");
    QApplication::clipboard()->setText(QString(10 << 20, resident ? QChar(0xE9) : QChar('P')));
    QString said;
    QObject::connect(&window, &MainWindow::statusChanged,
                     [&said](const QString& message) { said = message; });
    msg->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        msg->clear();
        said.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(msg, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(msg, &release);
        paintFrame();
        if (said.isEmpty()) {
            state.SkipWithError("the paste was not said");
            break;
        }
    }
    state.SetLabel(resident ? "resident font, 10 MB of \u00e9" : "scalable font, 10 MB of P");
}
BENCHMARK(BM_TenMegabytePasteToItsMessage)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The command pane taking the command text of a pass and painting it, alone: its cost per
// copy should not grow with the copies.
void BM_CommandPaneShowsTheCommandText(benchmark::State& state)
{
    startEditorApplication("editor_bench");
    ombrel::model::TicketLayout layout = ombrel::model::demonstrationTicketLayout();
    layout.copies = std::to_string(state.range(0));
    ombrel::editor::CopyStartRecorder recorder(nullptr);
    const auto pass = ombrel::generator::runGenerationPass(layout, &recorder);
    ombrel::editor::CommandPane pane;
    pane.resize(321, 374);
    pane.show();
    QApplication::processEvents();
    int painted = 0;
    struct PaintCounter : QObject
    {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(painted);
    pane.viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = pass.hcode;
        std::vector<std::size_t> starts = recorder.copyStarts();
        state.ResumeTiming();
        pane.showCommandText(std::move(text), std::move(starts));
        paintFrame();
    }
    if (painted < state.iterations())
        state.SkipWithError("the pane did not paint");
    state.counters["copies"] = static_cast<double>(state.range(0));
    // Time per copy of the text shown: flat when the pane's cost does not grow with it.
    state.counters["per_copy"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommandPaneShowsTheCommandText)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From creating the window to its first painted frame, the demonstration ticket drawn.
void BM_StartupToFirstPaintedFrame(benchmark::State& state)
{
    startEditorApplication("editor_bench");
    CancellingDialogs dialogs;
    const EditorOptions options = loopbackOptions();
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(dialogs, options);
        window->runOpeningStep();
        paintFrame();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstPaintedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
