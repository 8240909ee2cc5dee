#pragma once

#include <QImage>

namespace ombrel::editor {

// A QImage of `size` whose memory the system may back with large pages. An image of a few
// megabytes is otherwise filled in page by page, each first write a separate fault, which
// costs the window's first preview several milliseconds on a virtual machine; with large
// pages it is a handful. The pixels are those of QImage(size, format).
QImage largeImage(QSize size, QImage::Format format);

} // namespace ombrel::editor
