#include "drawing_toolkit.h"

#include "command_line.h"

namespace ombrel::cli {

namespace {

// Runs before the application is made, whose platform it chooses; passes its argument on.
int& offscreen(int& argc)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    keepToolkitQuiet();
    return argc;
}

} // namespace

DrawingToolkit::DrawingToolkit() : application_(offscreen(argc_), argv_) {}

} // namespace ombrel::cli
