#include "editor_application.h"

#include "model/memory_reuse.h"

#include <QApplication>

void startEditorApplication(const char* name)
{
    if (QApplication::instance())
        return;
    ombrel::model::keepFreedMemoryForReuse(); // as the program does at start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    new QApplication(argc, argv); // lives until the process ends
}
