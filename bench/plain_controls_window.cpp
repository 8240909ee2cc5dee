// The second yardstick for the editor's start-up: a window with the editor's controls (the
// same kinds, counts, sizes, places and fonts, the same menus and items, a text pane, all in
// a scrolling area in a window fitted to the screen as the editor's) built the plain way Qt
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
#include <QScreen>
#include <QScrollArea>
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

// A control's font where it is not the window's: bold, and a size in points.
struct Look
{
    bool bold = false;
    int points = 0;
};

template <typename W>
W* at(QWidget* parent, int left, int top, int width, int height, Look look = {})
{
    auto* widget = new W(parent);
    widget->setGeometry(left, top, width, height);
    if (look.bold || look.points > 0) {
        QFont font = widget->font();
        font.setBold(look.bold);
        if (look.points > 0)
            font.setPointSize(look.points);
        widget->setFont(font);
    }
    return widget;
}

QComboBox* box(QWidget* parent, int left, int top, int width, int height, const QStringList& items,
               Look look = {})
{
    auto* widget = at<QComboBox>(parent, left, top, width, height, look);
    widget->setEditable(true);
    widget->addItems(items);
    return widget;
}

QLineEdit* field(QWidget* parent, int left, int top, int width, int height, const QString& text,
                 Look look = {})
{
    auto* widget = at<QLineEdit>(parent, left, top, width, height, look);
    widget->setText(text);
    return widget;
}

QLabel* caption(QWidget* parent, int left, int top, int width, int height, const QString& text,
                Look look = {})
{
    auto* widget = at<QLabel>(parent, left, top, width, height, look);
    widget->setText(text);
    return widget;
}

QPushButton* button(QWidget* parent, int left, int top, int width, int height, const QString& text,
                    Look look = {})
{
    auto* widget = at<QPushButton>(parent, left, top, width, height, look);
    widget->setText(text);
    return widget;
}

void addSettings(QWidget* s)
{
    const Look bold{true};
    caption(s, 1180, 17, 58, 15, "DPI", bold);
    box(s, 1233, 17, 80, 20, {"200", "300"});
    caption(s, 1220, 67, 41, 20, "width", bold);
    field(s, 1265, 66, 48, 22, "3.25");
    caption(s, 1220, 98, 41, 20, "length", bold);
    field(s, 1265, 97, 48, 22, "6.0");
    caption(s, 1185, 170, 58, 15, "format", bold);
    box(s, 1242, 166, 71, 20, {"ANSI", "UTF8"}, bold);
    caption(s, 1258, 220, 53, 20, "copies", bold);
    field(s, 1258, 242, 55, 22, "1", bold);
    caption(s, 1185, 244, 70, 18, "max 50000", bold)->hide();
    button(s, 1185, 276, 128, 87, "PRINT", {true, 20});
    button(s, 1185, 367, 126, 29, "connect IP", bold);
    at<QCheckBox>(s, 1118, 370, 64, 20, bold)->setText("USB");
    field(s, 1185, 399, 126, 22, "127.0.0.1", bold);
    caption(s, 1206, 417, 73, 20, "IP address", bold);
    button(s, 990, 449, 107, 22, "clear fields", bold);
    button(s, 1128, 449, 80, 20, "save", bold);
    button(s, 1233, 449, 80, 20, "restore", bold);
    at<QPlainTextEdit>(s, 990, 481, 321, 374, {false, 12})->setPlainText("<RC10,20>Ombrel");
    caption(s, 480, 455, 259, 20, "can't connect to ethernet", {true, 20})->hide();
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
        field(s, 239, top, 27, 17, "1", {false, 10});
        field(s, 271, top, 27, 17, "1", {false, 10});
        field(s, 316, top, 44, 17, "1", {false, 10});
        box(s, 379, top, 56, 17, kRotations, {true});
        field(s, 439, top, 300, 17, QString(), {false, 10});
        button(s, 664, top, 100, 17, "get graphics", {true})->hide();
        field(s, 778, top, 44, 17, QString(), {false, 11});
    }
}

// The editor's menus, submenus and items, with their shortcuts.
void addMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Open\u2026")->setShortcut(QKeySequence("Ctrl+O"));
    file->addMenu("Open &Recent");
    file->addAction("&Save")->setShortcut(QKeySequence("Ctrl+S"));
    file->addAction("Save &As\u2026")->setShortcut(QKeySequence("Ctrl+Shift+S"));
    file->addSeparator();
    file->addAction("Print")->setShortcut(QKeySequence("Ctrl+P"));
    file->addAction("Send to print queue\u2026");
    file->addAction("Print with data\u2026");
    file->addSeparator();
    file->addAction("&Quit")->setShortcut(QKeySequence("Ctrl+Q"));
    QMenu* reports = file->addMenu("Reports");
    reports->addAction("Invoice");
    reports->addAction("Inventory");
    QMenu* edit = bar->addMenu("&Edit");
    edit->addAction("&Undo")->setShortcut(QKeySequence("Ctrl+Z"));
    edit->addAction("&Redo")->setShortcut(QKeySequence("Ctrl+Shift+Z"));
    edit->addSeparator();
    edit->addAction("Cu&t")->setShortcut(QKeySequence("Ctrl+X"));
    edit->addAction("&Copy")->setShortcut(QKeySequence("Ctrl+C"));
    edit->addAction("&Paste")->setShortcut(QKeySequence("Ctrl+V"));
    edit->addAction("&Delete");
    edit->addSeparator();
    edit->addAction("Select &All")->setShortcut(QKeySequence("Ctrl+A"));
    QAction* printed = bar->addMenu("&View")->addAction("Printed ticket");
    printed->setShortcut(QKeySequence("Ctrl+Shift+O"));
    printed->setCheckable(true);
    QMenu* help = bar->addMenu("&Help");
    help->addAction("Command language")->setShortcut(QKeySequence::HelpContents);
    help->addAction("About Ombrel");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    addMenus(window.menuBar());
    auto* content = new QWidget;
    content->setMinimumSize(kWidth, kHeight);
    addSettings(content);
    addGrid(content);
    // As the editor's: the content scrolls in a window smaller than it, and the window is no
    // larger than the screen (the offscreen platform's is 800 by 800).
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setBackgroundRole(QPalette::Window);
    area->setWidgetResizable(true);
    area->setWidget(content);
    window.setCentralWidget(area);
    const QSize design(kWidth, kHeight + window.menuBar()->sizeHint().height());
    window.resize(design.boundedTo(window.screen()->availableGeometry().size()));
    FirstFrameReport::watch(&window);
    window.show();
    return app.exec();
}
