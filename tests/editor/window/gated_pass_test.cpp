#include "editor/window/gated_pass.h"
#include "preview/preview_renderer.h"
#include "preview/recording_surface.h"

#include "../../generator/pass_recorder.h"

#include <gtest/gtest.h>

namespace ombrel::editor {
namespace {

// While a restore writes the layout, a pass stops at once: no command text, no job (not even
// "<p>"), nothing handed to the preview, nothing drawn.
TEST(GatedPass, RestoringGeneratesNothing)
{
    model::TicketLayout layout;
    layout.rows[0].font = "QR4";
    layout.rows[0].msg = "T";
    layout.rows[1].font = "F3";
    layout.rows[1].msg = "T";

    generator::testing::PassRecorder recorder;
    const auto held = runGatedPass(layout, &recorder, true);
    EXPECT_EQ(held.hcode, "");
    EXPECT_TRUE(held.print_info.empty());
    EXPECT_EQ(recorder.begins + recorder.outlines + recorder.fields.size(), 0u);

    preview::RecordingSurface surface;
    preview::PreviewRenderer renderer(surface, layout);
    runGatedPass(layout, &renderer, true);
    EXPECT_TRUE(surface.calls().empty());

    // Once the restore is over the same layout generates and draws as usual.
    const auto open = runGatedPass(layout, &recorder, false);
    EXPECT_NE(open.hcode, "");
    EXPECT_EQ(recorder.fields.size(), std::size_t{model::kGeneratedRowCount});
}

} // namespace
} // namespace ombrel::editor
