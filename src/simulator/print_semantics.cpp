/*
 * Turns point sizes into dots and rotations into quarter turns for the renderer.
 */
#include "print_semantics.h"

namespace ombrel::simulator::semantics {

namespace {

constexpr int kPointsPerInch = 72;

} // namespace

double scalableFontDots(int size, int dots_per_inch)
{
    // For example, size 12 at 203 dpi gives 12 * 203 / 72, about 33.8 dots.
    return static_cast<double>(size) * dots_per_inch / kPointsPerInch;
}

int quarterTurns(jobreader::Rotation rotation)
{
    switch (rotation) {
    case jobreader::Rotation::None:
        break;
    case jobreader::Rotation::Right:
        return 1;
    case jobreader::Rotation::UpsideDown:
        return 2;
    case jobreader::Rotation::Left:
        return 3;
    }
    return 0;
}

} // namespace ombrel::simulator::semantics
