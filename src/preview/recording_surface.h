#pragma once

#include "graphics_surface.h"
#include "text_shape.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ombrel::preview {

// The state a surface holds between calls.
struct SurfaceState
{
    double horizontal_scale = 1;
    double vertical_scale = 1;
    std::uint32_t colour = 0x000000;
    double transparency = 0;
    double pen_width = 1;
};

// One call made on a recording surface.
struct RecordedCall
{
    enum class Op
    {
        SetHorizontalScale, // args[0]: the scale
        SetVerticalScale,   // args[0]: the scale
        ReadHorizontalScale,
        ReadVerticalScale,
        SetColour,       // state.colour
        SetTransparency, // args[0]: the percentage
        SetPenWidth,     // args[0]: the width
        DrawRectangle,   // args: x, y, width, height
        DrawTextShape,   // args: x, y; shape
    };
    Op op;
    std::array<double, 4> args{};
    TextShape shape;    // DrawTextShape only
    SurfaceState state; // in force once the call was made
};

// A surface that draws nothing and keeps every call with its arguments, for checking
// what a renderer does.
class RecordingSurface : public GraphicsSurface
{
public:
    void setHorizontalScale(double scale) override;
    void setVerticalScale(double scale) override;
    double horizontalScale() const override;
    double verticalScale() const override;
    void setColour(std::uint32_t rgb) override;
    void setTransparency(double percent) override;
    void setPenWidth(double width) override;
    void drawRectangle(double x, double y, double width, double height) override;
    void drawTextShape(const TextShape& shape, double x, double y) override;

    const std::vector<RecordedCall>& calls() const { return calls_; }
    // The DrawRectangle and DrawTextShape calls, in order.
    std::vector<RecordedCall> drawings() const;
    const SurfaceState& state() const { return state_; }

private:
    void record(RecordedCall::Op op, std::array<double, 4> args = {}) const;

    SurfaceState state_;
    // Reading the scale is a call too; it is kept although it changes nothing.
    mutable std::vector<RecordedCall> calls_;
};

} // namespace ombrel::preview
