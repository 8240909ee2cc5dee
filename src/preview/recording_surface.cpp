/*
 * Records each call made on the surface, with its arguments and a copy of the surface state right
 * after it, so a test can read back what a renderer drew and with which settings. Every setter
 * updates state_ before it records, and drawings() filters the log down to the rectangle and text
 * calls.
 */
#include "recording_surface.h"

namespace ombrel::preview {

// Const so that the scale getters can log their reads too; any args not passed stay zero.
void RecordingSurface::record(RecordedCall::Op op, std::array<double, 4> args) const
{
    calls_.push_back(RecordedCall{op, args, TextShape{}, state_});
}

void RecordingSurface::setHorizontalScale(double scale)
{
    state_.horizontal_scale = scale;
    record(RecordedCall::Op::SetHorizontalScale, {scale});
}

void RecordingSurface::setVerticalScale(double scale)
{
    state_.vertical_scale = scale;
    record(RecordedCall::Op::SetVerticalScale, {scale});
}

double RecordingSurface::horizontalScale() const
{
    record(RecordedCall::Op::ReadHorizontalScale);
    return state_.horizontal_scale;
}

double RecordingSurface::verticalScale() const
{
    record(RecordedCall::Op::ReadVerticalScale);
    return state_.vertical_scale;
}

void RecordingSurface::setColour(std::uint32_t rgb)
{
    state_.colour = rgb;
    // No argument is kept; the colour is read from the recorded state instead.
    record(RecordedCall::Op::SetColour);
}

void RecordingSurface::setTransparency(double percent)
{
    state_.transparency = percent;
    record(RecordedCall::Op::SetTransparency, {percent});
}

void RecordingSurface::setPenWidth(double width)
{
    state_.pen_width = width;
    record(RecordedCall::Op::SetPenWidth, {width});
}

void RecordingSurface::drawRectangle(double x, double y, double width, double height)
{
    record(RecordedCall::Op::DrawRectangle, {x, y, width, height});
}

void RecordingSurface::drawTextShape(const TextShape& shape, double x, double y)
{
    // Pushed directly rather than through record(), because only this call carries a shape.
    calls_.push_back(RecordedCall{RecordedCall::Op::DrawTextShape, {x, y}, shape, state_});
}

std::vector<RecordedCall> RecordingSurface::drawings() const
{
    std::vector<RecordedCall> result;
    for (const RecordedCall& call : calls_) {
        if (call.op == RecordedCall::Op::DrawRectangle ||
            call.op == RecordedCall::Op::DrawTextShape)
            result.push_back(call);
    }
    return result;
}

} // namespace ombrel::preview
