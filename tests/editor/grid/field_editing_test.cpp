#include "editor_window_fixture.h"

#include "generator/generation_pass.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace ombrel::editor::test {
namespace {

class FieldEditingTest : public EditorWindowTest
{
protected:
    QLineEdit* msg(int i) const { return find<QLineEdit>(QString("msg%1").arg(i)); }
    QComboBox* font(int i) const { return find<QComboBox>(QString("font%1").arg(i)); }
    QSlider* slider(const char* column, int i) const
    {
        return find<QSlider>(QString::fromLatin1(column) + QString::number(i));
    }

    // The pane shows what one pass makes of the layout the window holds.
    void expectPaneMatchesLayout() const
    {
        const generator::PassResult pass = generator::runGenerationPass(window->layout());
        EXPECT_TRUE(pane().toStdString() == pass.hcode) << "the pane differs from the pass";
    }

    void selectAllAndType(QWidget* widget, const QString& text)
    {
        focus(widget);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, text);
    }

    // Key by key, as a keyboard with accented letters would send them.
    static void type(QWidget* widget, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(widget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
};

// A pasted text longer than a field holds is cut, and the status line says so; the window
// then answers the next keystroke as usual (editor_bench times it).
TEST_F(FieldEditingTest, LongPasteIsCutAndSaid)
{
    QStringList said;
    QObject::connect(window.get(), &MainWindow::statusChanged,
                     [&](const QString& message) { said << message; });
    QApplication::clipboard()->setText(QString(10 << 20, QLatin1Char('P')));
    focus(msg(3));
    QTest::keyClick(msg(3), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(msg(3), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(msg(3)->text().size(), kMaxFieldTextLength);
    EXPECT_EQ(window->layout().rows[3].msg, std::string(kMaxFieldTextLength, 'P'));
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last(), "The text of row 4 was cut to its first 32,768 characters: a field "
                           "holds no more, and the text had 10,485,760.");

    resetPasses();
    QTest::keyClick(msg(3), Qt::Key_Backspace);
    EXPECT_EQ(passes(), 1);
    EXPECT_EQ(msg(3)->text().size(), kMaxFieldTextLength - 1);
    expectPaneMatchesLayout();
}

TEST_F(FieldEditingTest, TypingInATextUpdatesThePaneAtOnce)
{
    const QImage before = window->previewImage();
    focus(msg(3));
    QTest::keyClick(msg(3), Qt::Key_End);
    QTest::keyClicks(msg(3), "X");
    EXPECT_EQ(passes(), 1);
    EXPECT_TRUE(pane().contains("TEST MESSAGE FOR FONT F11X<RC210,10>"));
    EXPECT_EQ(window->layout().rows[3].msg, "TEST MESSAGE FOR FONT F11X");
    EXPECT_NE(window->previewImage(), before);
    expectPaneMatchesLayout();
}

struct FilterCase
{
    const char* font;
    QString typed;  // key by key
    QString pasted; // in one piece, after the typed keys
    QString kept;
};

TEST_F(FieldEditingTest, ResidentFontsDropATrailingCharacterAbove127)
{
    const QChar e_acute(0xE9);
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    const FilterCase cases[] = {
        {"F2", "caf" + QString(e_acute), "", "caf"},
        {"F2", "", QString(e_acute) + "1", QString(e_acute) + "1"},
        {"F2", "", "ab" + QString(e_acute) + e_acute, "ab"},
        {"f12", "caf" + QString(e_acute), "", "caf"},
        {"F11", "", "a" + smiley, "a"},
        {"F13", "caf" + QString(e_acute), "", "caf" + QString(e_acute)},
        {"RTF1", QString(e_acute), "", QString(e_acute)},
        {"code39", "", "1" + QString(e_acute), "1" + QString(e_acute)},
    };
    int index = 0;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << index++ << ", font " << c.font);
        font(12)->setCurrentText(c.font);
        msg(12)->clear();
        focus(msg(12));
        type(msg(12), c.typed);
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(msg(12), Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(msg(12)->text(), c.kept);
        EXPECT_EQ(window->layout().rows[12].msg, c.kept.toStdString());
        expectPaneMatchesLayout();
    }
}

// Long pastes into a row of each kind: the window stays alive, keeps what the row can hold,
// and says what it dropped or cut. Only the resident fonts but F13 drop characters above
// code 127, all trailing ones at once.
TEST_F(FieldEditingTest, LongPastesInEveryKindLeaveTheWindowAliveAndSayWhatWentMissing)
{
    const QChar e_acute(0xE9);
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct PasteCase
    {
        const char* font;
        QString pasted;
        QString kept;
        QString said; // the last thing the status line says, empty when it says nothing
    };
    const QString cut_10mb = "The text of row 13 was cut to its first 32,768 characters: a field "
                             "holds no more, and the text had 10,485,760.";
    const PasteCase cases[] = {
        {"F2", QString(10000, e_acute), "",
         "Dropped 10,000 characters from the end of row 13's text: font F2 prints no character "
         "above code 127."},
        {"F2", QString(2000, e_acute), "",
         "Dropped 2,000 characters from the end of row 13's text: font F2 prints no character "
         "above code 127."},
        {"F2", "AB" + QString(5000, e_acute), "AB",
         "Dropped 5,000 characters from the end of row 13's text: font F2 prints no character "
         "above code 127."},
        {"F12", "x" + smiley.repeated(3000), "x",
         "Dropped 3,000 characters from the end of row 13's text: font F12 prints no character "
         "above code 127."},
        {"F2", QString(e_acute) + "z", QString(e_acute) + "z", ""},
        {"F2", QString(10 << 20, e_acute), "",
         "Dropped 32,768 characters from the end of row 13's text: font F2 prints no character "
         "above code 127."},
        {"F13", QString(10000, e_acute), QString(10000, e_acute), ""},
        {"RTF1", QString(10000, e_acute), QString(10000, e_acute), ""},
        {"code39", QString(10000, e_acute), QString(10000, e_acute), ""},
        {"QR4", QString(10000, e_acute), QString(10000, e_acute), ""},
        {"BMP", QString(10000, e_acute), QString(10000, e_acute), ""},
        {"RTF1", QString(10 << 20, e_acute), QString(kMaxFieldTextLength, e_acute), cut_10mb},
        {"QR4", QString(10 << 20, QLatin1Char('9')), QString(kMaxFieldTextLength, QLatin1Char('9')),
         cut_10mb},
    };
    QStringList said;
    QObject::connect(window.get(), &MainWindow::statusChanged,
                     [&](const QString& message) { said << message; });
    int index = 0;
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << index++ << ", font " << c.font
                                          << ", pasted " << c.pasted.size() << " units");
        font(12)->setCurrentText(c.font);
        msg(12)->clear();
        said.clear();
        focus(msg(12));
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(msg(12), Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(msg(12)->text() == c.kept) << msg(12)->text().size() << " units kept";
        EXPECT_TRUE(window->layout().rows[12].msg == c.kept.toStdString());
        if (c.said.isEmpty())
            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        else
            EXPECT_EQ(said.value(said.size() - 1), c.said);
        // Alive: the next keystroke is handled and the pane follows the layout.
        QTest::keyClick(msg(12), Qt::Key_End);
        QTest::keyClick(msg(12), Qt::Key_Backspace);
        QTest::keyClicks(msg(12), "Q");
        EXPECT_TRUE(msg(12)->text().endsWith('Q'));
        expectPaneMatchesLayout();
    }
}

// A paste that passes the field's bound is cut in one step by every way of pasting the
// field offers, where the paste puts it: over the selection, or through the field's menu.
TEST_F(FieldEditingTest, LongPastesThroughTheMenuOrOverASelectionAreCutWhereTheyLand)
{
    const int bound = static_cast<int>(kMaxFieldTextLength);
    QStringList said;
    QObject::connect(window.get(), &MainWindow::statusChanged,
                     [&](const QString& message) { said << message; });
    font(12)->setCurrentText("RTF1");
    QApplication::clipboard()->setText(QString(bound, 'P'));

    // Over the selection "bc" of "abcd": "a" + the paste + "d", cut at the bound.
    msg(12)->setText("abcd");
    focus(msg(12));
    msg(12)->setSelection(1, 2);
    QTest::keyClick(msg(12), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(msg(12)->text() == "a" + QString(bound - 1, 'P')) << msg(12)->text().size();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().contains("was cut to its first 32,768 characters"))
        << said.last().toStdString();
    EXPECT_TRUE(said.last().contains("the text had 32,770")) << said.last().toStdString();

    // The field's own menu: its Paste item goes through the same bound.
    msg(12)->setText("xy");
    msg(12)->setCursorPosition(1);
    said.clear();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                msg(12)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(msg(12), &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith("&Paste"))
            paste = action;
    }
    ASSERT_NE(paste, nullptr);
    menu->close();
    paste->trigger();
    EXPECT_TRUE(msg(12)->text() == "x" + QString(bound - 1, 'P')) << msg(12)->text().size();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().contains("the text had 32,770")) << said.last().toStdString();
    EXPECT_EQ(window->layout().rows[12].msg, msg(12)->text().toStdString());
}

TEST_F(FieldEditingTest, TextsNeverHoldALineBreak)
{
    msg(3)->setText("a\rb\nc");
    EXPECT_EQ(msg(3)->text(), "abc");
    EXPECT_EQ(window->layout().rows[3].msg, "abc");
    font(3)->setCurrentText("F\r3");
    EXPECT_EQ(window->layout().rows[3].font, "F3");
    expectPaneMatchesLayout();
}

TEST_F(FieldEditingTest, ResolutionAndTicketSizeSetTheSliderLimits)
{
    auto expectLimits = [this](int row, int column) {
        for (int i = 0; i < model::kFieldRowCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(slider("row", i)->maximum(), row);
            EXPECT_EQ(slider("column", i)->maximum(), column);
        }
    };
    auto* dpi = find<QComboBox>("dpi");
    dpi->setCurrentIndex(1); // "300"
    expectLimits(991, 1801);
    EXPECT_EQ(passes(), 1);
    EXPECT_EQ(slider("column", 8)->value(), 1187); // a raised limit moves no position

    selectAllAndType(dpi, "600");
    expectLimits(659, 1189);

    // Width sets only the row limit, length only the column limit, once focus leaves.
    auto* twidth = find<QLineEdit>("twidth");
    auto* tlength = find<QLineEdit>("tlength");
    selectAllAndType(twidth, "4");
    expectLimits(659, 1189);
    focus(tlength);
    expectLimits(812, 1189);
    QTest::keyClick(tlength, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tlength, "2");
    focus(msg(0));
    expectLimits(812, 377);
    // A lowered limit holds the positions above it, and the pane shows them so.
    EXPECT_EQ(slider("column", 8)->value(), 377);
    EXPECT_EQ(window->layout().rows[8].column, 377);
    expectPaneMatchesLayout();
}

TEST_F(FieldEditingTest, AHeightEditRegeneratesOnlyWhenFocusLeaves)
{
    auto* height = find<QLineEdit>("height0");
    selectAllAndType(height, "3");
    EXPECT_EQ(passes(), 0);
    EXPECT_TRUE(pane().startsWith("<RC10,10><F2>"));
    QTest::keyClick(height, Qt::Key_Tab);
    EXPECT_EQ(passes(), 1);
    EXPECT_TRUE(pane().startsWith("<RC10,10><HW3,1><F2>"));
}

TEST_F(FieldEditingTest, ClearFieldsEmptiesTheTextsWithOnePass)
{
    font(3)->setCurrentText("BMP");
    resetPasses();
    find<QPushButton>("BevelButton3")->click();
    EXPECT_EQ(passes(), 1);
    for (int i = 0; i < model::kFieldRowCount - 1; ++i)
        EXPECT_EQ(msg(i)->text(), "") << "row " << i;
    EXPECT_EQ(msg(18)->text(), " ");
    EXPECT_FALSE(pane().contains("TEST"));
    EXPECT_TRUE(find<QPushButton>("get_file3")->isVisible()); // the kind did not change
    EXPECT_EQ(window->layout().rows[11].font, "code39");
    expectPaneMatchesLayout();
}

TEST_F(FieldEditingTest, GraphicKindsShowTheGraphicButton)
{
    const struct
    {
        const char* font;
        bool shown;
    } cases[] = {{"BMP", true},   {"F2", false},   {"pcx", true},   {"jpg", true},
                 {" JPEG", true}, {"JPEG", false}, {"bmp2", false}, {"QR4", false}};
    auto* button = find<QPushButton>("get_file3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        resetPasses();
        font(3)->setCurrentText(c.font);
        EXPECT_EQ(passes(), 1); // one notification per change, typed or set
        EXPECT_EQ(button->isVisible(), c.shown);
        EXPECT_EQ(window->layout().rows[3].get_file, c.shown);
    }
    font(3)->setCurrentIndex(26); // "BMP", picked from the list
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(msg(3)->text(), "TEST MESSAGE FOR FONT F11");
}

// The row shows where the next job starts; the copies count up from it. A repaint never
// moves it (only a job that went out does).
TEST_F(FieldEditingTest, AnIncrementNumbersTheCopiesAndRepaintsKeepTheRow)
{
    msg(12)->setText("100");
    find<QLineEdit>("inc12")->setText("5");
    find<QLineEdit>("copies")->setText("3");
    resetPasses();
    slider("row", 12)->setValue(1);
    EXPECT_EQ(passes(), 1);
    EXPECT_EQ(msg(12)->text(), "100");
    EXPECT_EQ(window->layout().rows[12].msg, "100");
    // Each copy is a paragraph of the pane.
    const QStringList copies = find<CommandPane>("hcode")->shownText().split('\n');
    ASSERT_EQ(copies.size(), 3);
    EXPECT_TRUE(copies[0].contains("<RC1,0><HW1,1><SD1>100<RC0,0>"));
    EXPECT_TRUE(copies[1].contains("<RC1,0><HW1,1><SD1>105<RC0,0>"));
    EXPECT_TRUE(copies[2].contains("<RC1,0><HW1,1><SD1>110<RC0,0>"));

    slider("row", 12)->setValue(2);
    EXPECT_EQ(passes(), 2);
    EXPECT_EQ(msg(12)->text(), "100");
}

TEST_F(FieldEditingTest, ACopyCountBeyondTheBoundIsShown)
{
    auto* note = find<QLabel>("copies_bound");
    auto* copies = find<QLineEdit>("copies");
    EXPECT_FALSE(note->isVisible());
    copies->setText(QString::number(generator::kMaxCopies + 1));
    slider("row", 12)->setValue(1);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QString::number(generator::kMaxCopies)));
    EXPECT_FALSE(copies->toolTip().isEmpty());
    copies->setText("2");
    slider("row", 12)->setValue(2);
    EXPECT_FALSE(note->isVisible());
}

// Every box opens its list, takes a choice from it, and otherwise holds exactly what is
// typed: no completion, and Return adds nothing to the list.
TEST_F(FieldEditingTest, BoxesOfferTheirListsAndHoldWhatIsTyped)
{
    for (const char* name : {"dpi", "encoding", "font0", "rot18"}) {
        SCOPED_TRACE(name);
        auto* box = find<QComboBox>(QString::fromLatin1(name));
        ASSERT_TRUE(box->isEditable());
        const int offered = box->count();
        ASSERT_GT(offered, 1);

        box->showPopup();
        ASSERT_TRUE(box->view()->isVisible());
        EXPECT_EQ(box->view()->model()->rowCount(), offered);
        QTest::keyClick(box->view(), Qt::Key_End);
        QTest::keyClick(box->view(), Qt::Key_Return);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(box->currentText(), box->itemText(offered - 1));

        const QString first_letter = box->itemText(0).left(1);
        selectAllAndType(box, first_letter);
        EXPECT_EQ(box->currentText(), first_letter);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->count(), offered);
        EXPECT_EQ(box->currentText(), first_letter);
    }
}

} // namespace
} // namespace ombrel::editor::test
