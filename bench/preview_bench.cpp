// Generation pass plus preview of the demonstration ticket into an image of the window's
// size, as the editor renders every repaint.
//   build/bench/preview_bench
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/memory_reuse.h"
#include "preview/copy_folding_surface.h"
#include "preview/preview_renderer.h"
#include "preview/qt_painter_surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ombrel;

// Text needs a GUI application; the benchmark draws offscreen. Set up as the editor is.
void startApplication()
{
    static int argc = 1;
    static char name[] = "preview_bench";
    static char* argv[] = {name, nullptr};
    static const bool started = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        model::keepFreedMemoryForReuse();
        return true;
    }();
    static QGuiApplication application(argc, argv);
    (void)started;
}

model::TicketLayout demonstrationTicket(std::int64_t copies)
{
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.copies = std::to_string(copies);
    return layout;
}

// The editor draws through a CopyFoldingSurface, which leaves out copies that repeat one
// another once they stop changing pixels; `folding` false draws every copy, as before.
void renderPasses(benchmark::State& state, const model::TicketLayout& layout, bool folding = true)
{
    startApplication();

    QImage image(1333, 871, QImage::Format_ARGB32_Premultiplied);
    std::int64_t left_out = 0;
    // As the editor does, texts laid out in one pass are kept for the next.
    preview::TextLayouts layouts;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        preview::QtPainterSurface surface(painter, &layouts);
        preview::CopyFoldingSurface folded(surface);
        preview::PreviewRenderer renderer(
            folding ? static_cast<preview::GraphicsSurface&>(folded) : surface, layout);
        auto result = generator::runGenerationPass(layout, &renderer);
        benchmark::DoNotOptimize(result);
        left_out = folded.copiesLeftOut();
    }
    state.counters["copies_left_out"] = static_cast<double>(left_out);
}

void DemonstrationTicketPreview(benchmark::State& state)
{
    renderPasses(state, demonstrationTicket(state.range(0)));
}
BENCHMARK(DemonstrationTicketPreview)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// Every copy drawn, for comparison.
void DemonstrationTicketPreviewEveryCopy(benchmark::State& state)
{
    renderPasses(state, demonstrationTicket(state.range(0)), false);
}
BENCHMARK(DemonstrationTicketPreviewEveryCopy)->Arg(1000)->Unit(benchmark::kMillisecond);

// The costliest common case: every text row a copy counter, so no text repeats between
// copies and none can be kept.
void NumberedTicketPreview(benchmark::State& state)
{
    auto layout = demonstrationTicket(state.range(0));
    for (int i = 0; i <= 10; ++i)
        layout.rows[i].msg = std::to_string(1000 * i) + "~";
    renderPasses(state, layout);
}
BENCHMARK(NumberedTicketPreview)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A counter on every generated row, each copy different from the last: nothing repeats
// within a pass, and every text is laid out the first time it is drawn.
void EveryRowCountingPreview(benchmark::State& state)
{
    auto layout = demonstrationTicket(state.range(0));
    for (int i = 0; i < model::kGeneratedRowCount; ++i) {
        layout.rows[i].msg = std::to_string(1000 * i) + "~";
        if (layout.rows[i].font == "code39")
            layout.rows[i].font = "F2";
    }
    renderPasses(state, layout);
}
BENCHMARK(EveryRowCountingPreview)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
