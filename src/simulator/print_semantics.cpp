#include "print_semantics.h"

#include "model/keyword.h"

#include <array>

namespace ombrel::simulator::semantics {

namespace {

// Debian packages fonts-dejavu-core, fonts-liberation and fonts-comic-neue.
constexpr std::string_view kDejaVuMono = "DejaVu Sans Mono";
constexpr std::string_view kDejaVuSans = "DejaVu Sans";
constexpr std::string_view kLiberationMono = "Liberation Mono";
constexpr std::string_view kComicNeue = "Comic Neue";

// Faces follow the editor's preview; sizes rise from F2, the smallest, to F12, the
// largest, and each fits the 50-dot line spacing of the demonstration ticket.
constexpr std::array<ResidentFont, 8> kResidentFonts{{
    {"F2", {kLiberationMono, true, false}, 16},
    {"F3", {kDejaVuMono, false, false}, 24},
    {"F6", {kDejaVuMono, false, false}, 40},
    {"F9", {kDejaVuMono, false, false}, 20},
    {"F10", {kLiberationMono, false, false}, 32},
    {"F11", {kLiberationMono, false, true}, 36},
    {"F12", {kDejaVuMono, true, false}, 48},
    {"F13", {kLiberationMono, false, false}, 28},
}};

struct ScalableFont
{
    std::string_view name;
    Face face;
};
constexpr std::array<ScalableFont, 10> kScalableFonts{{
    {"RTF1", {kComicNeue, false, false}},
    {"RTF2", {kComicNeue, true, false}},
    {"RTF3", {kDejaVuSans, false, false}},
    {"RTF4", {kDejaVuSans, true, false}},
    {"RTF5", {kDejaVuSans, false, true}},
    {"RTF6", {kDejaVuSans, true, true}},
    {"RTF7", {kDejaVuMono, false, false}},
    {"RTF8", {kDejaVuMono, true, false}},
    {"RTF9", {kDejaVuMono, false, true}},
    {"RTF10", {kDejaVuMono, true, true}},
}};

constexpr int kPointsPerInch = 72;

} // namespace

const ResidentFont* residentFont(std::string_view name)
{
    for (const ResidentFont& font : kResidentFonts) {
        if (model::equalsIgnoreCase(font.name, name))
            return &font;
    }
    return nullptr;
}

std::optional<Face> scalableFace(std::string_view name)
{
    for (const ScalableFont& font : kScalableFonts) {
        if (model::equalsIgnoreCase(font.name, name))
            return font.face;
    }
    return std::nullopt;
}

double scalableFontDots(int size, int dots_per_inch)
{
    return static_cast<double>(size) * dots_per_inch / kPointsPerInch;
}

int qrErrorCorrectionLevel(std::string_view name)
{
    if (model::equalsIgnoreCase(name, "QR8"))
        return 3;
    if (model::equalsIgnoreCase(name, "QR6"))
        return 2;
    return 1;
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
