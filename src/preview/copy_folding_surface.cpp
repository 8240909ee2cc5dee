/*
 * Forwards every drawing call to the target surface while recording each copy's calls. This lets a
 * copy be compared with the one before, and once redrawing it is shown to change no pixel, later
 * identical copies are held back and dropped. take is the single path for all calls. beginCopy and
 * finishCopy close each copy and, from the comparison and the target's change report, decide
 * whether the next copy is held back, drawn and recorded, or drawn unrecorded after several
 * differing copies in a row. endCopies clears the comparison state before later drawing.
 */
#include "copy_folding_surface.h"

#include <algorithm>

namespace ombrel::preview {

void CopyFoldingSurface::setHorizontalScale(double scale)
{
    // The scale is kept here and answered from horizontalScale, since calls that are held back
    // never reach the target.
    horizontal_scale_ = scale;
    take(Kind::HorizontalScale, {scale});
}

void CopyFoldingSurface::setVerticalScale(double scale)
{
    vertical_scale_ = scale;
    take(Kind::VerticalScale, {scale});
}

void CopyFoldingSurface::setColour(std::uint32_t rgb)
{
    take(Kind::Colour, {}, rgb);
}

void CopyFoldingSurface::setTransparency(double percent)
{
    take(Kind::Transparency, {percent});
}

void CopyFoldingSurface::setPenWidth(double width)
{
    take(Kind::PenWidth, {width});
}

void CopyFoldingSurface::drawRectangle(double x, double y, double width, double height)
{
    take(Kind::Rectangle, {x, y, width, height});
}

void CopyFoldingSurface::drawTextShape(const TextShape& shape, double x, double y)
{
    // The pointer lets a held-back copy compare its text shape in place without copying it.
    take(Kind::Text, {x, y}, 0, &shape);
}

bool CopyFoldingSurface::repeats(const Call& call, Kind kind, std::initializer_list<double> args,
                                 std::uint32_t colour, const TextShape* shape) const
{
    if (call.kind != kind || call.colour != colour)
        return false;
    std::size_t i = 0;
    for (const double arg : args) {
        // Arguments beyond those given must be 0 in the stored call. This holds for stored calls
        // because their array is zero-initialised and only the given arguments are copied.
        if (!(call.args[i++] == arg))
            return false;
    }
    for (; i < 4; ++i) {
        if (call.args[i] != 0)
            return false;
    }
    return shape == nullptr || call.shape == *shape;
}

void CopyFoldingSurface::take(Kind kind, std::initializer_list<double> args, std::uint32_t colour,
                              const TextShape* shape)
{
    // After kDifferentInARow differing copies in a row, calls go straight to the target
    // unrecorded, because finishCopy no longer compares.
    if (in_copy_ && differing_ >= kDifferentInARow) {
        Call call;
        call.kind = kind;
        std::copy(args.begin(), args.end(), call.args);
        call.colour = colour;
        performDirectly(call, shape);
        return;
    }
    if (in_copy_ && repeating_) {
        // A call past the end of previous_ means this copy is longer and so differs.
        if (matched_ < previous_.size() &&
            repeats(previous_[matched_], kind, args, colour, shape)) {
            ++matched_;
            return;
        }
        // The copy differs after all: what it held back is drawn, and it goes on in full.
        drawHeldBack();
    }
    Call call;
    call.kind = kind;
    std::copy(args.begin(), args.end(), call.args);
    call.colour = colour;
    if (shape != nullptr)
        call.shape = *shape;
    perform(call);
    // Only calls inside a copy are recorded; the outline drawn after endCopies is not.
    if (in_copy_)
        current_.push_back(std::move(call));
}

void CopyFoldingSurface::drawHeldBack()
{
    repeating_ = false;
    // Held-back calls were never pushed to current_, so it is rebuilt from the matched prefix of
    // previous_ before they are drawn. take then draws and records the differing call.
    current_.assign(previous_.begin(), previous_.begin() + static_cast<std::ptrdiff_t>(matched_));
    for (const Call& held : current_)
        perform(held);
}

void CopyFoldingSurface::performDirectly(const Call& call, const TextShape* shape)
{
    // Text calls on this path carry no copied shape, so the caller's pointer is drawn.
    if (call.kind == Kind::Text)
        target_.drawTextShape(*shape, call.args[0], call.args[1]);
    else
        perform(call);
}

void CopyFoldingSurface::perform(const Call& call)
{
    switch (call.kind) {
    case Kind::HorizontalScale:
        target_.setHorizontalScale(call.args[0]);
        break;
    case Kind::VerticalScale:
        target_.setVerticalScale(call.args[0]);
        break;
    case Kind::Colour:
        target_.setColour(call.colour);
        break;
    case Kind::Transparency:
        target_.setTransparency(call.args[0]);
        break;
    case Kind::PenWidth:
        target_.setPenWidth(call.args[0]);
        break;
    case Kind::Rectangle:
        target_.drawRectangle(call.args[0], call.args[1], call.args[2], call.args[3]);
        break;
    case Kind::Text:
        target_.drawTextShape(call.shape, call.args[0], call.args[1]);
        break;
    }
}

void CopyFoldingSurface::beginCopy(std::int64_t)
{
    // Closing the previous copy here means the caller only has to mark where copies begin.
    finishCopy();
    in_copy_ = true;
    current_.clear();
    matched_ = 0;
    // A copy that may be left out is held back until it proves a repeat; any other is
    // drawn as it comes, and its changes counted from here.
    if (!repeating_) {
        target_.trackChanges(tracking_);
        // The answer is dropped to reset the target's report, so the question asked in finishCopy
        // covers this copy alone.
        target_.changedSinceLastAsked();
    }
}

void CopyFoldingSurface::finishCopy()
{
    if (!in_copy_)
        return;
    if (repeating_) {
        if (matched_ == previous_.size()) {
            // Every call matched, so nothing was drawn; previous_ stays as the model for the next
            // copy.
            ++left_out_;
            return;
        }
        // It ended early, a repeat of only the start of the one before: drawn after all.
        drawHeldBack();
        previous_ = std::move(current_);
        return;
    }
    if (differing_ >= kDifferentInARow)
        return;
    const bool same = current_ == previous_;
    const bool changed = target_.changedSinceLastAsked();
    differing_ = same ? 0 : differing_ + 1;
    // A target that is not tracking says true, so repeating_ can only turn on after a tracked
    // copy.
    repeating_ = same && !changed;
    repeats_ = same ? repeats_ + 1 : 0;
    // repeats_ reaching 8, 16 and so on turns tracking on for the next copy; repeats 9 to 15 leave
    // it off.
    tracking_ = same && repeats_ % kTrackEvery == 0;
    previous_ = std::move(current_);
}

bool CopyFoldingSurface::leaveOutRepeats(std::int64_t copies)
{
    finishCopy();
    in_copy_ = false;
    // These copies are counted without ever passing through here; true tells the caller to skip
    // them.
    if (repeating_)
        left_out_ += copies;
    return repeating_;
}

void CopyFoldingSurface::endCopies()
{
    finishCopy();
    in_copy_ = false;
    repeating_ = false;
    tracking_ = false;
    repeats_ = 0;
    differing_ = 0;
    // previous_ is not cleared, so the first copy of a later pass is compared with the last copy
    // recorded here.
    target_.trackChanges(false);
}

} // namespace ombrel::preview
