#pragma once

#include <QGuiApplication>

namespace ombrel::cli {

// The toolkit that the drawing commands (preview, render) need for text: its fonts, which
// the offscreen platform gives without a display, whatever display the environment names.
// The toolkit's notices stay off standard error.
class DrawingToolkit
{
public:
    DrawingToolkit();

private:
    // The application keeps the arguments it was given: they live as long as it does.
    int argc_ = 1;
    char name_[11] = "ombrel-cli";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication application_;
};

} // namespace ombrel::cli
