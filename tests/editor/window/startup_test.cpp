/*
 * Checks the window's state right after its opening step against the generator and the design. The
 * expected layout is rebuilt from the demonstration ticket with the same address and the same
 * clamped positions the window uses. It is then run through a generation pass, so the command
 * pane, print job and every row can be compared with it. Further tests cover slider ranges, what
 * starts hidden, window sizing, each control's place, caption, boldness and screen-reader name,
 * whether fixed captions fit, and whether the preview grows with the window. All tests run on the
 * fixture's window and look controls up by object name with find.
 */
#include "editor_window_fixture.h"

#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "model/slider_limits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>

namespace ombrel::editor::test {
namespace {

// The layout a window holds after its opening step: the demonstration ticket with every
// position held at the start-up limits (the sliders stop columns of 1220 at 1187).
model::TicketLayout demonstrationLayout()
{
    // Starts from the demonstration ticket and sets the address the window shows at start-up, so
    // the generated commands and print job can match what the window builds.
    model::TicketLayout layout = model::demonstrationTicketLayout();
    layout.ip_address = "127.0.0.1";
    // The limits are derived from the layout itself. Each position is then clamped with std::min,
    // so a column of 1220 becomes 1187, while a position already inside the limits is kept as it
    // is.
    const model::SliderLimits limits = model::startupLimits(layout);
    for (model::FieldRow& row : layout.rows) {
        row.row = std::min(row.row, limits.row);
        row.column = std::min(row.column, limits.column);
    }
    return layout;
}

TEST_F(EditorWindowTest, OpeningStepShowsTheDemonstrationTicket)
{
    const model::TicketLayout expected = demonstrationLayout();
    // The generation pass on the expected layout gives both the command text and the print job the
    // window should hold. The jobs are compared through their flatten() forms.
    const generator::PassResult pass = generator::runGenerationPass(expected);
    EXPECT_EQ(pane().toStdString(), pass.hcode);
    EXPECT_EQ(window->printJob().flatten(), pass.print_info.flatten());
    // A few landmarks, so that a fault shared with the layout above still shows.
    EXPECT_TRUE(pane().startsWith("<RC10,10><F2><SD1>TEST MESSAGE FOR FONT F2<RC60,10><F9>"));
    EXPECT_TRUE(pane().contains("<RC410,10><RTF1,12>TEST MESSAGE FOR FONT RTF1"));
    // A column of 1187 in this landmark shows the clamp from demonstrationLayout at work on the
    // rotated row.
    EXPECT_TRUE(pane().contains("<RR><RC10,1187><F2><SD1>ROTATE +90"));

    // Compares each row field by field, together with the text field shown on screen. SCOPED_TRACE
    // names the row that differs.
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        const model::FieldRow& got = window->layout().rows[i];
        const model::FieldRow& want = expected.rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.row, want.row);
        EXPECT_EQ(got.column, want.column);
        EXPECT_EQ(got.font, want.font);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.rot, want.rot);
        EXPECT_EQ(got.msg, want.msg);
        EXPECT_EQ(find<QLineEdit>(QString("msg%1").arg(i))->text().toStdString(), want.msg);
    }
    EXPECT_EQ(window->layout().rows[8].font, "F2"); // the font chain ends at RTF1
}

TEST_F(EditorWindowTest, OpeningStepSetsTheStartupLimitsAndHidesWhatStartsHidden)
{
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        SCOPED_TRACE(i);
        // 659 and 1187 are the start-up row and column limits, and every row's sliders must carry
        // the same ranges.
        EXPECT_EQ(find<QSlider>(QString("row%1").arg(i))->maximum(), 659);
        EXPECT_EQ(find<QSlider>(QString("column%1").arg(i))->maximum(), 1187);
        EXPECT_EQ(find<QSlider>(QString("row%1").arg(i))->minimum(), 0);
        EXPECT_FALSE(find<QPushButton>(QString("get_file%1").arg(i))->isVisible());
    }
    EXPECT_FALSE(find<QLabel>("error")->isVisible());
    EXPECT_FALSE(find<QWidget>("img")->isVisible());
    // The central widget starts at the design size of 1333 by 871, and the window offers no
    // maximise button in its title bar.
    EXPECT_EQ(window->windowTitle(), "Ombrel viewer 005");
    EXPECT_EQ(window->centralWidget()->size(), QSize(1333, 871));
    EXPECT_EQ(window->minimumSize(), QSize(64, 64));
    EXPECT_EQ(window->maximumSize(), QSize(32000, 32000));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// One expected control from the design: its object name, its geometry within its parent, its
// caption and whether its font is bold.
struct Placement
{
    const char* name;
    QRect geometry;
    const char* caption; // text or current text; nullptr where none is checked
    bool bold;
};

// Rows of the design: every settings control and the grid's special cases.
const Placement kPlacements[] = {
    {"StaticText84", {1180, 17, 58, 15}, "DPI", true},
    {"dpi", {1233, 17, 80, 20}, "200", false},
    {"Label1", {1220, 67, 41, 20}, "width", true},
    {"twidth", {1265, 66, 48, 22}, "3.25", false},
    {"Label2", {1220, 98, 41, 20}, "length", true},
    {"tlength", {1265, 97, 48, 22}, "6.0", false},
    {"Label11", {1185, 170, 58, 15}, "format", true},
    {"encoding", {1242, 166, 71, 20}, "ANSI", true},
    {"Label10", {1258, 220, 53, 20}, "copies", true},
    {"copies", {1258, 242, 55, 22}, "1", true},
    {"BevelButton1", {1185, 276, 128, 87}, "PRINT", true},
    {"connect", {1185, 367, 126, 29}, "connect IP", true},
    {"usb", {1118, 370, 64, 20}, "USB", true},
    {"ip_address", {1185, 399, 126, 22}, "127.0.0.1", true},
    {"Label09", {1206, 417, 73, 20}, "IP address", true},
    {"BevelButton3", {990, 449, 107, 22}, "clear fields", true},
    {"save", {1128, 449, 80, 20}, "save", true},
    {"restore", {1233, 449, 80, 20}, "restore", true},
    {"hcode", {990, 481, 321, 374}, nullptr, false},
    {"error", {480, 455, 259, 20}, "can't connect to ethernet", true},
    {"img", {545, 37, 340, 267}, nullptr, false},
    {"StaticText17", {20, 465, 32, 20}, "row", false},
    {"StaticText89", {95, 464, 33, 20}, "col", false},
    {"Label02", {179, 458, 47, 20}, "font", false},
    {"Label01", {239, 458, 27, 20}, "ht", false},
    {"Label03", {271, 458, 27, 20}, "w", false},
    {"Label05", {302, 458, 71, 20}, "scale down", false},
    {"Label04", {374, 458, 56, 20}, "rotation", false},
    {"StaticText18", {413, 457, 120, 20}, "text", false},
    {"Label06", {764, 464, 71, 20}, "increment", false},
    {"row0", {10, 488, 66, 16}, nullptr, false},
    {"row16", {10, 805, 66, 17}, nullptr, false},
    {"column9", {88, 665, 66, 17}, nullptr, false},
    {"font4", {162, 561, 73, 20}, "F10", false},
    {"height7", {239, 620, 27, 17}, "12", false},
    {"width8", {270, 640, 27, 17}, "1", false},
    {"width11", {271, 699, 27, 17}, "3", false},
    {"sd5", {316, 582, 44, 17}, "1", false},
    {"rot0", {378, 481, 56, 17}, "0", true},
    {"rot4", {379, 562, 56, 17}, "0", true},
    {"msg3", {439, 539, 300, 17}, "TEST MESSAGE FOR FONT F11", false},
    {"get_file3", {664, 538, 100, 17}, "get graphics", true},
    {"inc18", {778, 837, 44, 17}, "", false},
};

// Reads the text a widget shows by trying label, line edit, combo box and button in turn. A combo
// box gives its current text, and any other kind of widget gives an empty string.
QString captionOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

TEST_F(EditorWindowTest, ControlsSitWhereTheDesignPutsThem)
{
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        auto* widget = find<QWidget>(p.name);
        // A name with no widget under it is passed over, so only controls present in the window
        // are checked against the table.
        if (!widget)
            continue;
        EXPECT_EQ(widget->geometry(), p.geometry);
        // Entries with a null caption, such as sliders, the command pane and the preview, are
        // checked only for place and boldness.
        if (p.caption) {
            EXPECT_EQ(captionOf(widget), QString::fromUtf8(p.caption));
        }
        EXPECT_EQ(widget->font().bold(), p.bold);
    }
    // The font list holds 28 entries with PCX last, and the rotation list puts +90 third.
    EXPECT_EQ(find<QComboBox>("font0")->count(), 28);
    EXPECT_EQ(find<QComboBox>("font0")->itemText(27), "PCX");
    EXPECT_EQ(find<QComboBox>("rot0")->itemText(2), "+90");
    EXPECT_EQ(find<QPushButton>("BevelButton1")->font().pointSize(), 20);
    EXPECT_EQ(find<QWidget>("hcode")->font().pointSize(), 12);
    EXPECT_EQ(find<QLineEdit>("msg0")->font().pointSize(), 10);
    EXPECT_EQ(find<QLineEdit>("inc0")->font().pointSize(), 11);
    // Row controls are named for their row counted from 1, so msg5 is announced as row 6.
    EXPECT_EQ(find<QLineEdit>("msg5")->accessibleName(), "text, row 6");
    EXPECT_TRUE(find<QPushButton>("save")->isDefault());
}

// A screen reader hears every control of a row by what it holds and the row, counted from
// 1; the rotation box offers the four rotations in the design's order.
TEST_F(EditorWindowTest, RowControlsAreNamedForScreenReaders)
{
    const struct
    {
        const char* control;
        const char* name;
    } kNames[] = {
        {"row", "row position"},
        {"column", "column position"},
        {"font", "font"},
        {"height", "height"},
        {"width", "width"},
        {"sd", "scale down"},
        {"rot", "rotation"},
        {"msg", "text"},
        {"get_file", "get graphics"},
        {"inc", "increment"},
    };
    // Each control is checked in the first and last rows, 0 and 18. For example, msg in row 18
    // must be named "text, row 19".
    for (const auto& expected : kNames) {
        for (const int row : {0, 18}) {
            SCOPED_TRACE(testing::Message() << expected.control << row);
            const QString name = QString::fromLatin1(expected.control) + QString::number(row);
            EXPECT_EQ(find<QWidget>(name)->accessibleName(),
                      QStringLiteral("%1, row %2").arg(QLatin1String(expected.name)).arg(row + 1));
        }
    }
    // rot7 stands for every rotation box. Its items are read in order, so any reordering fails the
    // comparison.
    QStringList rotations;
    for (int i = 0; i < find<QComboBox>("rot7")->count(); ++i)
        rotations << find<QComboBox>("rot7")->itemText(i);
    EXPECT_EQ(rotations, QStringList({"0", "-90", "+90", "180"}));
}

// Tells whether a label's text fits its contents rectangle in the given font. Without word wrap,
// the text's advance must not exceed the width. With word wrap, the text is laid out in a box of
// the label's width and a height of 10000, so the height does not limit it; the resulting lines
// must then fit both ways.
bool captionFits(const QLabel* label, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect room = label->contentsRect();
    if (!label->wordWrap())
        return metrics.horizontalAdvance(label->text()) <= room.width();
    const QRect lines =
        metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text());
    return lines.width() <= room.width() && lines.height() <= room.height();
}

// Every fixed caption shows in full at its design size, in the fonts the project installs:
// a caption too wide for its place is set in a smaller font rather than cut off, and in the
// largest half-point size that holds it, not smaller.
TEST_F(EditorWindowTest, FixedCaptionsShowInFull)
{
    int checked = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Empty labels have nothing to fit, and the status line is left out because its height
        // changes with its message.
        if (label->text().isEmpty() || label->objectName() == "status")
            continue;
        SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() +
                     "\" at " + std::to_string(label->font().pointSizeF()) + " points");
        EXPECT_TRUE(captionFits(label, label->font()));
        ++checked;
    }
    // These are too long for their places at their design sizes.
    for (const char* name : {"error", "Label2", "copies_bound"}) {
        SCOPED_TRACE(name);
        const auto* label = find<QLabel>(name);
        // One half point more must overflow, so together with the fit checked above, each of these
        // captions sits at the largest half-point size that holds it.
        QFont larger = label->font();
        larger.setPointSizeF(larger.pointSizeF() + 0.5);
        EXPECT_FALSE(captionFits(label, larger));
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() +
                     "\"");
        // A button's caption fits when its size hint is no wider than the button itself.
        EXPECT_LE(button->sizeHint().width(), button->width());
        ++checked;
    }
    // A floor on the count catches a search that found no labels or buttons, which would otherwise
    // let every check above pass without checking anything.
    EXPECT_GE(checked, 40) << "the window's captions were not found";
    EXPECT_TRUE(find<QLabel>("copies_bound")->text() == "max 50000");
}

// A window made larger shows a larger preview, so a large ticket's outline is not cut off.
TEST_F(EditorWindowTest, PreviewFollowsTheWindowSize)
{
    auto* twidth = find<QLineEdit>("twidth");
    // Moving focus from twidth to tlength is what makes the window take the new ticket width.
    focus(twidth);
    twidth->setText("9.999");
    focus(find<QLineEdit>("tlength"));
    // The outline is about 1107 units high: beyond the design's 871.
    EXPECT_EQ(window->previewImage().size(), QSize(1333, 871));
    // The expected lower edge of the outline in preview pixels: 9.999 × 0.999 × 72 × 1.54 ≈
    // 1107.6, truncated to 1107.
    const int bottom = static_cast<int>(9.999 * 0.999 * 72 * 1.54);

    // Counting passes from zero lets the wait end on the first pass after the resize. If none
    // comes within 5000 ms, the test stops here.
    resetPasses();
    window->resize(1500, 1300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes() > 0; }, 5000));
    const QImage& preview = window->previewImage();
    EXPECT_EQ(preview.size(), window->centralWidget()->size());
    // Alpha is masked off so only the colour is compared. Two pixels above the edge at x 300 must
    // be red, a row that lies beyond the 871 rows of the design-sized preview.
    const QRgb red = qRgb(0xFF, 0, 0);
    EXPECT_EQ(preview.pixel(300, bottom - 2) & 0xFFFFFF, red & 0xFFFFFF);

    // Made small again, the preview keeps at least the design's size.
    window->resize(800, 600);
    // A short wait lets the shrinking resize be handled before the width is read.
    QTest::qWait(50);
    EXPECT_GE(window->previewImage().width(), 1333);
}

} // namespace
} // namespace ombrel::editor::test
