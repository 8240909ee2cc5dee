#pragma once

#include "print_route.h"

#include <functional>

class QPrinter;

namespace ombrel::printer {

// The print-dialog route: the job drawn as plain text on one page of a printer that the
// operating system knows (see printJobAsText). The caller supplies the dialog that sets
// the page up; when the user cancels it, nothing is printed.
class TextPageRoute : public PrintRoute
{
    Q_OBJECT

public:
    // Sets the printer up and returns true, or returns false when the user cancelled.
    using PageDialog = std::function<bool(QPrinter& printer)>;

    explicit TextPageRoute(PageDialog dialog, QObject* parent = nullptr);

    void send(const model::PrintJob& job) override;

private:
    PageDialog dialog_;
};

} // namespace ombrel::printer
