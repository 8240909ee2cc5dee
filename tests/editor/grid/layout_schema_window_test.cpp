// The layout schema against the layout file's bytes and the window: every member is read,
// written, taken by its control and reported through the schema, one table row a member.

#include "window_test_support.h"

#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"
#include "files/layout_file.h"
#include "model/layout_schema.h"
#include "model/number_characters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace ombrel;
using namespace std::string_literals;

// Answers the open-file dialog with one file and keeps every message the window shows.
class OneFileDialogs : public editor::Dialogs
{
public:
    QString file;
    QStringList errors;

    std::optional<QString> openFileName(QWidget*, const QString&) override { return file; }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return {}; }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString&, const QString& message) override { errors << message; }
};

// One member of the layout as the file format and the window have it, written out here
// independently of the schema.
struct MemberCase
{
    const char* name;
    int first_record;     // the file's first record of the member, counted from 0
    int records;          // 19 for a row's member, 1 for a ticket setting
    std::string initial;  // its record in the file of a new layout
    int row;              // the row the case writes (0 for a setting)
    std::string value;    // a value its control takes as it is (a position in decimal)
    std::string record;   // the value's record in the file
    std::string odd;      // a value its control does not take; empty for none
    std::string held;     // what the control holds of the odd value
    const char* reported; // how the restore report names the member and says why
};

// Names the row in test listings, which would otherwise show its bytes.
void PrintTo(const MemberCase& row, std::ostream* out)
{
    *out << row.name;
}

const MemberCase kMembers[] = {
    {"row", 0, 19, "\0"s, 3, "300", "\xC4\xAC", "", "", ""},
    {"column", 19, 19, "\0"s, 4, "65", "A", "", "", ""},
    {"font", 38, 19, "F2", 5, "code39", "code39", "co\nde39", "code39",
     "row 6, font: \"co\\x0Ade39\" became \"code39\" (a field holds no line breaks)"},
    {"height", 57, 19, "1", 3, "12", "12", "123", "12",
     "row 4, height: \"123\" became \"12\" (the field takes at most two digits)"},
    {"width", 76, 19, "1", 4, "7", "7", "1e308", "13",
     "row 5, width: \"1e308\" became \"13\" (the field takes at most two digits)"},
    {"sd", 95, 19, "1", 5, "4", "4", "99", "9",
     "row 6, scale down: \"99\" became \"9\" (the field takes one digit)"},
    {"rot", 114, 19, "0", 6, "+90", "+90", "-9\n0", "-90",
     "row 7, rotation: \"-9\\x0A0\" became \"-90\" (a field holds no line breaks)"},
    {"msg", 133, 19, "", 7, "Grüße", "Grüße", "ab\xFF\xFE", "ab\uFFFD\uFFFD",
     "row 8, text: \"ab\\xFF\\xFE\" became \"ab\uFFFD\uFFFD\" (the file holds bytes that are "
     "not UTF-8 text there)"},
    {"dpi", 152, 1, "200", 0, "300", "300", "30\n0", "300",
     "DPI: \"30\\x0A0\" became \"300\" (a field holds no line breaks)"},
    {"tlength", 153, 1, "6.0", 0, "4.5", "4.5", "99999999999999999999", "9.999",
     "ticket length: \"99999999999999999999\" became \"9.999\" (the field takes a digit, a "
     "point and three digits)"},
    {"twidth", 154, 1, "3.25", 0, "2.125", "2.125", "nan", ".",
     "ticket width: \"nan\" became \".\" (the field takes a digit, a point and three digits)"},
    {"encoding", 155, 1, "ANSI", 0, "UTF8", "UTF8", "UTF\n8", "UTF8",
     "format: \"UTF\\x0A8\" became \"UTF8\" (a field holds no line breaks)"},
    {"graphics", 156, 19, "", 2, "<bmp><G3>a\rb", "<bmp><G3>a\rb", "", "", ""},
};

constexpr int kRecords = 175;

// The bytes of a new layout's file with one record replaced.
std::string fileWith(int record, const std::string& bytes)
{
    std::string file;
    int at = 0;
    for (const MemberCase& m : kMembers) {
        for (int i = 0; i < m.records; ++i, ++at)
            file += (at == record ? bytes : m.initial) + '\r';
    }
    return file;
}

// The member's value in a layout, positions in decimal.
std::string valueOf(const model::LayoutMember& member, const model::TicketLayout& layout, int row)
{
    if (member.isPosition())
        return std::to_string(model::positionOf(member, layout, row));
    if (member.isGraphic())
        return model::graphicOf(member, layout, row).bytes();
    return model::textOf(member, layout, row);
}

void setValue(const model::LayoutMember& member, model::TicketLayout& layout, int row,
              const std::string& value)
{
    if (member.isPosition())
        model::setPosition(member, layout, row, std::stoi(value));
    else if (member.isGraphic())
        model::setGraphic(member, layout, row, model::SharedBytes(value));
    else
        model::setText(member, layout, row, value);
}

// The text a member's control shows.
QString controlText(editor::MainWindow& window, const model::LayoutMember& member, int row)
{
    const QString name =
        QString::fromLatin1(member.name) + (member.perRow() ? QString::number(row) : QString());
    if (auto* box = window.findChild<QComboBox*>(name))
        return box->currentText();
    if (auto* field = window.findChild<QLineEdit*>(name))
        return field->text();
    ADD_FAILURE() << "no text control named " << name.toStdString();
    return {};
}

class LayoutSchemaWindowTest : public ::testing::TestWithParam<MemberCase>
{
protected:
    std::unique_ptr<editor::MainWindow> openWindow()
    {
        const editor::EditorOptions options = editor::test::loopbackOptions();
        EXPECT_NE(options.printer_port, 0) << "cannot listen on 127.0.0.1";
        auto window = std::make_unique<editor::MainWindow>(dialogs, options);
        window->runOpeningStep();
        return window;
    }

    void restore(editor::MainWindow& window, const std::string& bytes)
    {
        ASSERT_TRUE(dir.isValid());
        dialogs.file = dir.filePath("layout.txt");
        QFile file(dialogs.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
        file.close();
        window.findChild<QPushButton*>("restore")->click();
    }

    QTemporaryDir dir;
    OneFileDialogs dialogs;
};

TEST(LayoutSchema, HoldsEveryMemberOfTheFileInItsOrder)
{
    const auto members = model::layoutMembers();
    ASSERT_EQ(members.size(), std::size(kMembers));
    for (std::size_t k = 0; k < members.size(); ++k)
        EXPECT_STREQ(members[k].name, kMembers[k].name) << "member " << k;
    EXPECT_EQ(model::layoutRecordCount(), kRecords);
    EXPECT_EQ(fileWith(-1, ""), files::fileFromLayout(model::TicketLayout{}));
}

TEST_P(LayoutSchemaWindowTest, ReadWrittenMaskedAndReported)
{
    const MemberCase& c = GetParam();
    const model::LayoutMember& member = model::layoutMember(c.name);

    // Its place in the file and its initial value.
    EXPECT_EQ(member.records(), c.records);
    EXPECT_EQ(model::recordOf(member, c.row), c.first_record + (c.records > 1 ? c.row : 0));
    const model::TicketLayout fresh;
    EXPECT_EQ(valueOf(member, fresh, c.row), member.isPosition() ? "0" : c.initial);

    // Written: a layout holding the value saves it as its record, and nothing else changes.
    const int record = model::recordOf(member, c.row);
    model::TicketLayout layout;
    setValue(member, layout, c.row, c.value);
    EXPECT_EQ(files::fileFromLayout(layout), fileWith(record, c.record));

    // Read: the record gives back the value, in the layout and in the saved members.
    const std::string bytes = fileWith(record, c.record);
    EXPECT_EQ(valueOf(member, files::layoutFromFile(bytes), c.row), c.value);
    EXPECT_TRUE(files::layoutFromFile(bytes) == layout);

    // The window restores it through the control the schema finds for it.
    auto window = openWindow();
    restore(*window, bytes);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(valueOf(member, window->layout(), c.row), c.value);
    if (member.isText()) {
        EXPECT_EQ(controlText(*window, member, c.row).toStdString(), c.value);
    }
    if (c.odd.empty())
        return;

    // Taken by its rule: the schema's rule, the window's control and the report agree.
    EXPECT_EQ(model::heldText(member.rule, c.odd), c.held);
    restore(*window, fileWith(record, c.odd));
    EXPECT_EQ(controlText(*window, member, c.row).toStdString(), c.held);
    EXPECT_EQ(model::textOf(member, window->layout(), c.row), c.held);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("\n- ") + QString::fromUtf8(c.reported)))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(dialogs.errors[0].count("\n- "), 1) << dialogs.errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryMember, LayoutSchemaWindowTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<MemberCase>& info) {
                             return std::string(info.param.name);
                         });

// A digit place of a mask takes what the window's toolkit counts as a number.
TEST(LayoutSchema, NumberCharactersAreTheToolkitsOverTheWholeBasicPlane)
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        ASSERT_EQ(model::isNumberCharacter(c), QChar(static_cast<char16_t>(c)).isNumber())
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(model::isNumberCharacter(U'\U0001D7CE')); // a digit beyond the plane
}

// Every member's control holds what the schema's rule says it holds, for texts that try the
// rules' edges: masks and what they skip, line breaks, stray bytes, NUL, characters beyond
// the basic plane, and texts at the length bounds.
TEST(LayoutSchema, EveryControlHoldsWhatItsRuleSays)
{
    const std::vector<std::string> texts = {
        "",
        "1",
        "12",
        "123",
        "x7",
        " 4",
        "6.0",
        ".5",
        "5.",
        "..",
        "a.b.c",
        "12.3456",
        "9.9.9",
        "1e308",
        "²",
        "٣",
        "Ⅻ",
        "\xF0\x9D\x9F\x8E",
        "\xF0\x9F\x8E\xAB",
        "ab\xFF\xFE",
        "BAD\xff\xfe UTF-8 \xe2\x82",
        "two\nlines",
        "\r\n",
        "NUL\0inside"s,
        "\0"s,
        std::string(32766, 'L') + "\xF0\x9F\x8E\xAB",
        std::string(32767, 'L') + "ab",
        std::string(32767, 'L') + "\xF0\x9F\x8E\xAB" + "tail",
    };
    OneFileDialogs dialogs;
    const editor::EditorOptions options = editor::test::loopbackOptions();
    editor::MainWindow window(dialogs, options);
    window.runOpeningStep();
    // Row 18's font prints every character, so its text keeps what the field holds.
    window.findChild<QComboBox*>("font18")->setCurrentText("F13");
    for (const model::LayoutMember& member : model::layoutMembers()) {
        // Row 18's own font stays F13, for its text's sake; the font has a test of its own.
        if (!member.isText() || std::string_view(member.name) == "font")
            continue;
        const int row = member.perRow() ? 18 : 0;
        const QString name =
            QString::fromLatin1(member.name) + (member.perRow() ? QString::number(row) : QString());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const QString text = QString::fromStdString(texts[k]);
            if (auto* box = window.findChild<QComboBox*>(name))
                box->setCurrentText(text);
            else
                window.findChild<QLineEdit*>(name)->setText(text);
            const std::string held = model::heldText(member.rule, texts[k]);
            EXPECT_EQ(controlText(window, member, row).toStdString(), held)
                << member.name << ", text " << k;
            EXPECT_EQ(model::textOf(member, window.layout(), row), held)
                << member.name << ", text " << k;
        }
    }
}

TEST(LayoutSchema, FontControlHoldsWhatItsRuleSays)
{
    OneFileDialogs dialogs;
    editor::MainWindow window(dialogs, editor::test::loopbackOptions());
    window.runOpeningStep();
    const model::LayoutMember& font = model::layoutMember("font");
    auto* box = window.findChild<QComboBox*>("font3");
    const std::string texts[] = {"co\r\nde39", "F13\n",
                                 "\xFF"
                                 "F2",
                                 std::string(32766, 'L') + "\xF0\x9F\x8E\xAB",
                                 std::string(40000, 'F')};
    for (std::size_t k = 0; k < std::size(texts); ++k) {
        box->setCurrentText(QString::fromStdString(texts[k]));
        EXPECT_EQ(box->currentText().toStdString(), model::heldText(font.rule, texts[k]))
            << "text " << k;
        EXPECT_EQ(window.layout().rows[3].font, model::heldText(font.rule, texts[k]))
            << "text " << k;
    }
}

} // namespace
