#pragma once

#include "editor/graphics/graphic_conversion.h"

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace ombrel::editor {

// What to do with unsaved changes before they would be lost.
enum class UnsavedAnswer
{
    Save,
    Discard,
    Cancel,
};

// The file filter of the layout dialogs: layout files, or every file.
inline constexpr const char* kLayoutFileFilter = "Layout files (*.txt *.ombrel);;All Files (*)";
// The text the window's restore passes as its open dialog's filter text.
inline constexpr const char* kLayoutFilterText = "text/bmp/pcx";

// The modal dialogs the window asks the user through. Tests replace them with answers
// given in advance; the program uses QtDialogs.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The file the user picked, or nothing when the dialog was cancelled.
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& filterText) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& defaultName) = 0;
    // True when the user confirmed printing on the printer the dialog set up.
    virtual bool confirmPrint(QPrinter& printer) = 0;
    virtual void showError(QWidget* parent, const QString& title, const QString& message) = 0;

    // The index of the item the user chose, or nothing when the dialog was cancelled. A
    // stand-in that does not answer cancels.
    virtual std::optional<int> chooseItem(QWidget* /*parent*/, const QString& /*title*/,
                                          const QString& /*label*/, const QStringList& /*items*/)
    {
        return std::nullopt;
    }
    // A question with several answers, given as the buttons' captions in the order shown,
    // the last one the answer that changes nothing (Escape gives it): the index of the answer
    // given, or nothing when there was none. A stand-in that does not answer gives none.
    virtual std::optional<int> askQuestion(QWidget* /*parent*/, const QString& /*title*/,
                                           const QString& /*question*/,
                                           const QStringList& /*answers*/)
    {
        return std::nullopt;
    }
    // The picture file the user picked for a graphic row. A stand-in answers as for any
    // other file.
    virtual std::optional<QString> openGraphicFileName(QWidget* parent)
    {
        return openFileName(parent, QStringLiteral("text/plain"));
    }
    // The CSV file the user picked for "Print with data…". A stand-in answers as for any
    // other file.
    virtual std::optional<QString> openDataFileName(QWidget* parent)
    {
        return openFileName(parent, QStringLiteral("text/csv"));
    }
    // How to convert a picture the printer does not read, or nothing when the user
    // cancelled. A stand-in takes the proposed size with the usual threshold.
    virtual std::optional<ConversionChoice> chooseConversion(QWidget* /*parent*/,
                                                             const ConversionOffer& offer)
    {
        ConversionChoice choice;
        choice.size = offer.proposed_size;
        return choice;
    }
    // A message that tells how something went, not a failure. A stand-in may let it pass.
    virtual void showMessage(QWidget* /*parent*/, const QString& /*title*/,
                             const QString& /*message*/)
    {}
    // Asks whether to save the unsaved changes before `action` (a text such as "closing").
    // A stand-in that does not answer lets the action go on without saving, as the window
    // did before it asked.
    virtual UnsavedAnswer askUnsavedChanges(QWidget* /*parent*/, const QString& /*action*/)
    {
        return UnsavedAnswer::Discard;
    }
};

} // namespace ombrel::editor
