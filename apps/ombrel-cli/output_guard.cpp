/*
 * Records a run's layout and data inputs in a RunInputs when the guard is built, so that check can
 * later refuse any output path that RunInputs matches to one of them. Standard input is recorded
 * as such, and names are passed in the local file-name encoding.
 */
#include "output_guard.h"

#include "layout_input.h"
#include "ticket_run.h"

#include <QFile>

namespace ombrel::cli {

OutputGuard::OutputGuard(const QString& layoutArgument, const TicketOptions& options)
{
    add(layoutArgument);
    add(options.data);
}

void OutputGuard::add(const QString& argument)
{
    // When there is no data file the argument is empty, and nothing is added.
    if (argument.isEmpty())
        return;
    if (argument == QStringLiteral("-"))
        inputs_.addStandardInput();
    else
        inputs_.add(QFile::encodeName(argument).toStdString());
}

void OutputGuard::check(const QString& path) const
{
    const std::optional<std::string> input = inputs_.inputAt(QFile::encodeName(path).toStdString());
    if (!input)
        return;
    const QString inputText = QFile::decodeName(input->c_str());
    const QString same =
        inputText == path ? QStringLiteral("it is") : QStringLiteral("it is the same file as");
    throw CliError{kBadInput,
                   QStringLiteral("the output %1 cannot be written: %2 the input %3, which it "
                                  "would replace; nothing was written")
                       .arg(path, same, inputText)};
}

} // namespace ombrel::cli
