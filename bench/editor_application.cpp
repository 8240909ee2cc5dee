#include "editor_application.h"

#include "model/memory_reuse.h"

#include <QApplication>

void startEditorApplication(const char* name)
{
    if (QApplication::instance())
        return;
    // As the program does at start.
    ombrel::model::keepFreedMemoryForReuse();
    ombrel::model::backHeapWithLargePages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    new QApplication(argc, argv); // lives until the process ends
}
