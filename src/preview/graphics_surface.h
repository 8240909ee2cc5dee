#pragma once

#include <cstdint>

namespace ombrel::preview {

struct TextShape;

// The drawing target of one repaint. The origin is the top-left corner, x grows to the
// right and y downwards. The scale multiplies every later coordinate and size about the
// origin, pen widths included, and stretches text drawn under it. Colour, transparency
// and pen width stay in force until set again. A surface starts at scale 1 by 1, colour
// black, transparency 0 and pen width 1.
class GraphicsSurface
{
public:
    virtual ~GraphicsSurface() = default;

    virtual void setHorizontalScale(double scale) = 0;
    virtual void setVerticalScale(double scale) = 0;
    virtual double horizontalScale() const = 0;
    virtual double verticalScale() const = 0;

    virtual void setColour(std::uint32_t rgb) = 0;
    // 0 draws opaque, 100 draws nothing.
    virtual void setTransparency(double percent) = 0;
    virtual void setPenWidth(double width) = 0;

    // Outlines the rectangle with the current pen, colour and transparency.
    virtual void drawRectangle(double x, double y, double width, double height) = 0;
    // Draws the shape's text so that its anchor point lies on (x, y) under the scale.
    virtual void drawTextShape(const TextShape& shape, double x, double y) = 0;

    // The renderer says where each copy of the ticket begins, and when the last one has
    // ended. A surface may use it to save work; what it draws must come out the same.
    virtual void beginCopy(std::int64_t copy) { (void)copy; }
    virtual void endCopies() {}
    // Offered between copies: true when each of `copies` copies that repeat the last one
    // call for call would change no pixel, so that the caller leaves them out.
    virtual bool leaveOutRepeats(std::int64_t copies)
    {
        (void)copies;
        return false;
    }

    // While tracking is on, whether anything drawn since the last call changed a pixel. A
    // surface that cannot tell, or does not track, says true. Tracking may cost time.
    virtual void trackChanges(bool on) { (void)on; }
    virtual bool changedSinceLastAsked() { return true; }
};

} // namespace ombrel::preview
