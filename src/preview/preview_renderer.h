#pragma once

#include "generator/generation_pass.h"
#include "text_encoding.h"
#include "text_shape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ombrel::model {
struct Symbology;
struct TicketLayout;
} // namespace ombrel::model

namespace ombrel::preview {

class GraphicsSurface;

// Draws the ticket preview while a generation pass runs: each field as the pass reaches
// it, and the ticket outline at the end. One renderer serves one pass; the settings
// (`dpi`, `encoding`, `gwidth`, `gheight`, `tlength`, `twidth`) are read from the layout
// when the pass begins, the field values from what the pass hands over.
//
//     QtPainterSurface surface(painter);
//     PreviewRenderer renderer(surface, layout);
//     generator::runGenerationPass(layout, &renderer);
class PreviewRenderer : public generator::PassSink
{
public:
    PreviewRenderer(GraphicsSurface& surface, const model::TicketLayout& layout);
    ~PreviewRenderer() override;

    void beginPass() override;
    void drawField(const generator::FieldDrawing& field) override;
    void drawOutline() override;
    bool leaveOutRepeats(std::int64_t copies) override;

private:
    struct RowFacts;
    // What a row's texts say, worked out again only when they change: every copy draws the
    // same rows, thousands of times at high copy counts.
    const RowFacts& factsOf(const generator::FieldDrawing& field);
    // The field text in the preview's encoding, and a barcode's row of "X", kept likewise.
    const std::string& encodedText(const generator::FieldDrawing& field);

    void drawPlaceholder(const generator::FieldDrawing& field, const model::Symbology* symbology);

    GraphicsSurface& surface_;
    const model::TicketLayout& layout_;

    // Per pass.
    double dot_scale_ = 0; // surface units per printer dot
    double resolution_ratio_ = 0;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    std::int64_t graphic_width_ = 0;
    std::int64_t graphic_height_ = 0;

    // Carried from field to field and from copy to copy.
    TextShape shape_;
    std::int64_t font_size_ = 0;
    double sx_ = 0;
    double sy_ = 0;
    std::int64_t copy_ = -1; // the copy being drawn

    std::vector<std::unique_ptr<RowFacts>> facts_; // by field row
    struct KeptText
    {
        std::string from;
        std::string text;
        bool known = false;
    };
    std::vector<KeptText> encoded_; // by field row
    std::vector<KeptText> x_strings_;
};

} // namespace ombrel::preview
