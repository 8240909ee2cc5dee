// The second yardstick for the editor's start-up: a window with the editor's controls (the
// same kinds, counts, sizes and places, a menu bar and a text pane) built the plain way Qt
// offers, with no masks, fitted captions, shared lists or ticket surface. What the editor
// takes beyond this window is its own cost; this window's own time is what its controls
// cost in Qt at all. It reports its first painted frame the way the editor does.

#include "first_frame_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringList>

namespace {

// The editor's content below its menu bar.
constexpr int kWidth = 1333;
constexpr int kHeight = 871;
constexpr int kRows = 19;
// The grid's first row and the distance between rows, near enough to the editor's.
constexpr int kGridTop = 488;
constexpr int kRowPitch = 20;

const QStringList kFonts{"F2",     "F3",      "F6",   "F9",    "F10",  "F11",  "F12",
                         "F13",    "RTF1",    "RTF2", "RTF3",  "RTF4", "RTF5", "RTF6",
                         "RTF7",   "RTF8",    "RTF9", "RTF10", "I25",  "UPC",  "EAN13",
                         "code39", "code128", "QR4",  "QR6",   "QR8",  "BMP",  "PCX"};
const QStringList kRotations{"0", "-90", "+90", "180"};

template <typename W> W* at(QWidget* parent, int left, int top, int width, int height)
{
    auto* widget = new W(parent);
    widget->setGeometry(left, top, width, height);
    return widget;
}

QComboBox* box(QWidget* parent, int left, int top, int width, int height, const QStringList& items)
{
    auto* widget = at<QComboBox>(parent, left, top, width, height);
    widget->setEditable(true);
    widget->addItems(items);
    return widget;
}

QLineEdit* field(QWidget* parent, int left, int top, int width, int height, const QString& text)
{
    auto* widget = at<QLineEdit>(parent, left, top, width, height);
    widget->setText(text);
    return widget;
}

QLabel* caption(QWidget* parent, int left, int top, int width, int height, const QString& text)
{
    auto* widget = at<QLabel>(parent, left, top, width, height);
    widget->setText(text);
    return widget;
}

QPushButton* button(QWidget* parent, int left, int top, int width, int height, const QString& text)
{
    auto* widget = at<QPushButton>(parent, left, top, width, height);
    widget->setText(text);
    return widget;
}

void addSettings(QWidget* s)
{
    caption(s, 1180, 17, 58, 15, "DPI");
    box(s, 1233, 17, 80, 20, {"200", "300"});
    caption(s, 1220, 67, 41, 20, "width");
    field(s, 1265, 66, 48, 22, "3.25");
    caption(s, 1220, 98, 41, 20, "length");
    field(s, 1265, 97, 48, 22, "6.0");
    caption(s, 1185, 170, 58, 15, "format");
    box(s, 1242, 166, 71, 20, {"ANSI", "UTF8"});
    caption(s, 1258, 220, 53, 20, "copies");
    field(s, 1258, 242, 55, 22, "1");
    caption(s, 1185, 244, 70, 18, "max 50000")->hide();
    button(s, 1185, 276, 128, 87, "PRINT");
    button(s, 1185, 367, 126, 29, "connect IP");
    at<QCheckBox>(s, 1118, 370, 64, 20)->setText("USB");
    field(s, 1185, 399, 126, 22, "127.0.0.1");
    caption(s, 1206, 417, 73, 20, "IP address");
    button(s, 990, 449, 107, 22, "clear fields");
    button(s, 1128, 449, 80, 20, "save");
    button(s, 1233, 449, 80, 20, "restore");
    at<QPlainTextEdit>(s, 990, 481, 321, 374)->setPlainText("<RC10,20>Ombrel");
    caption(s, 480, 455, 259, 20, "can't connect to ethernet")->hide();
    caption(s, 10, 432, 960, 20, QString());
}

void addGrid(QWidget* s)
{
    const char* headings[] = {"row",        "col",      "font", "ht",       "w",
                              "scale down", "rotation", "text", "increment"};
    const int headingLefts[] = {20, 95, 179, 239, 271, 302, 374, 413, 764};
    for (int h = 0; h < 9; ++h)
        caption(s, headingLefts[h], 462, 60, 20, headings[h]);
    for (int i = 0; i < kRows; ++i) {
        const int top = kGridTop + i * kRowPitch;
        for (const int left : {10, 88}) {
            auto* slider = at<QSlider>(s, left, top, 66, 17);
            slider->setOrientation(Qt::Horizontal);
        }
        box(s, 162, top, 73, 20, kFonts);
        field(s, 239, top, 27, 17, "1");
        field(s, 271, top, 27, 17, "1");
        field(s, 316, top, 44, 17, "1");
        box(s, 379, top, 56, 17, kRotations);
        field(s, 439, top, 300, 17, QString());
        button(s, 664, top, 100, 17, "get graphics")->hide();
        field(s, 778, top, 44, 17, QString());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* menu : {"File", "Edit", "View", "Help"})
        window.menuBar()->addMenu(QString::fromLatin1(menu))->addAction("Quit");
    auto* content = new QWidget;
    content->setFixedSize(kWidth, kHeight);
    addSettings(content);
    addGrid(content);
    window.setCentralWidget(content);
    FirstFrameReport::watch(&window);
    window.show();
    return app.exec();
}
