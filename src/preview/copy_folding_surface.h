#pragma once

#include "graphics_surface.h"
#include "text_shape.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

namespace ombrel::preview {

// Passes drawing on to a surface, leaving out copies that cannot change a pixel.
//
// Every copy of a ticket is drawn again at the same places, so that the copies of a ticket
// whose fields do not change per copy draw the same calls over and over. Translucent blocks
// and the soft edges of text darken with each repeat until the pixels no longer change;
// from then on, drawing the same calls again changes nothing. Once a copy repeats the
// copy before it call for call and has changed no pixel (as the surface below reports),
// every later copy that repeats it too is left out: it would draw the same calls from the
// same state onto the same pixels. A copy that differs is drawn in full.
class CopyFoldingSurface : public GraphicsSurface
{
public:
    explicit CopyFoldingSurface(GraphicsSurface& target) : target_(target) {}

    void setHorizontalScale(double scale) override;
    void setVerticalScale(double scale) override;
    double horizontalScale() const override { return horizontal_scale_; }
    double verticalScale() const override { return vertical_scale_; }
    void setColour(std::uint32_t rgb) override;
    void setTransparency(double percent) override;
    void setPenWidth(double width) override;
    void drawRectangle(double x, double y, double width, double height) override;
    void drawTextShape(const TextShape& shape, double x, double y) override;

    void beginCopy(std::int64_t copy) override;
    void endCopies() override;
    // True once the last copy repeated the one before it and changed nothing: this surface
    // would leave out every copy that repeats it, and counts them as left out.
    bool leaveOutRepeats(std::int64_t copies) override;
    bool changedSinceLastAsked() override { return target_.changedSinceLastAsked(); }

    // Copies left out so far.
    std::int64_t copiesLeftOut() const { return left_out_; }

private:
    enum class Kind
    {
        HorizontalScale,
        VerticalScale,
        Colour,
        Transparency,
        PenWidth,
        Rectangle,
        Text,
    };
    struct Call
    {
        Kind kind = Kind::Rectangle;
        double args[4] = {};
        std::uint32_t colour = 0;
        TextShape shape;

        friend bool operator==(const Call&, const Call&) = default;
    };

    // Takes one call: compared in place while the copy may repeat the last one (no copy
    // of its text is made), drawn and kept otherwise.
    void take(Kind kind, std::initializer_list<double> args, std::uint32_t colour = 0,
              const TextShape* shape = nullptr);
    bool repeats(const Call& call, Kind kind, std::initializer_list<double> args,
                 std::uint32_t colour, const TextShape* shape) const;
    void perform(const Call& call);
    // Draws the calls of the current copy held back so far: it did not repeat the last one.
    void drawHeldBack();
    // A call drawn as it comes, its text shape not copied.
    void performDirectly(const Call& call, const TextShape* shape);
    void finishCopy();

    GraphicsSurface& target_;
    double horizontal_scale_ = 1;
    double vertical_scale_ = 1;

    std::vector<Call> previous_; // the calls of the last copy drawn in full
    std::vector<Call> current_;
    bool in_copy_ = false;
    // The last copy repeated the one before it and changed nothing: the current copy is
    // held back while it repeats it; `matched_` of its calls have so far.
    bool repeating_ = false;
    // Copies that repeat the one before are tracked for changes one in kTrackEvery, since
    // tracking costs time and soft edges take a hundred copies or more to settle. Copies
    // that differ need no tracking.
    static constexpr int kTrackEvery = 8;
    int repeats_ = 0; // copies in a row that repeated the one before
    bool tracking_ = false;
    // Copies that differ, one after the other, come from fields that change in every copy
    // (numbers, increments): after a few, the rest of the pass is drawn without comparing.
    static constexpr int kDifferentInARow = 4;
    int differing_ = 0;
    std::size_t matched_ = 0;
    std::int64_t left_out_ = 0;
};

} // namespace ombrel::preview
