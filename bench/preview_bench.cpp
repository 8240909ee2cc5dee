// Generation pass plus preview of the demonstration ticket into an image of the window's
// size, as the editor renders every repaint.
//   build/bench/preview_bench
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/memory_reuse.h"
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

void renderPasses(benchmark::State& state, const model::TicketLayout& layout)
{
    startApplication();

    QImage image(1333, 871, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        preview::QtPainterSurface surface(painter);
        preview::PreviewRenderer renderer(surface, layout);
        auto result = generator::runGenerationPass(layout, {}, &renderer);
        benchmark::DoNotOptimize(result);
    }
}

void DemonstrationTicketPreview(benchmark::State& state)
{
    renderPasses(state, demonstrationTicket(state.range(0)));
}
BENCHMARK(DemonstrationTicketPreview)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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

} // namespace
