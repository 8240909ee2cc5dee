#pragma once

#include "editor/common/dialogs.h"
#include "editor/window/editor_options.h"

#include <QStringList>

#include <vector>

namespace ombrel::editor::test {

// Answers every dialog as if the user cancelled it.
class CancellingDialogs : public Dialogs
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return {}; }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString&, const QString&) override {}
};

// Answers the data file's dialog of "Print with data…" with the file given, cancels the
// others, and keeps the errors shown.
class DataFileDialogs : public Dialogs
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&) override { return data_file; }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return {}; }
    bool confirmPrint(QPrinter&) override { return false; }
    void showError(QWidget*, const QString&, const QString& message) override { errors << message; }

    std::optional<QString> data_file;
    QStringList errors;
};

// Answers the picture dialog with a prepared file and the conversion dialog as told.
class PictureDialogs : public CancellingDialogs
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&) override { return file; }
    std::optional<ConversionChoice> chooseConversion(QWidget*,
                                                     const ConversionOffer& offer) override
    {
        offers.push_back(offer);
        if (!choice)
            return std::nullopt;
        ConversionChoice answer = *choice;
        if (answer.size.isEmpty())
            answer.size = offer.proposed_size;
        return answer;
    }
    void showError(QWidget*, const QString&, const QString& message) override { errors << message; }

    std::optional<QString> file;
    std::optional<ConversionChoice> choice = ConversionChoice{};
    std::vector<ConversionOffer> offers;
    QStringList errors;
};

// A printer address on this machine where nothing listens: a port that was free a moment
// ago on 127.0.0.1, so the window's connection is refused at once. The port is 0 when no
// port could be had.
EditorOptions loopbackOptions();

} // namespace ombrel::editor::test
