#pragma once

#include <QStringList>

namespace ombrel::cli {

// The sub-commands that need the core and Qt's core library only. Each takes the arguments
// after its name and returns the exit status.
int runJobCommand(const QStringList& arguments);
int runLintCommand(const QStringList& arguments);

// The sub-commands that need Qt's network or drawing libraries. They are a program of their
// own, ombrel-cli-toolkit, which ombrel-cli runs in its place: loading those libraries takes
// longer than a whole job, and job and lint need none of them.
int runSendCommand(const QStringList& arguments);
int runPreviewCommand(const QStringList& arguments);
int runRenderCommand(const QStringList& arguments);

} // namespace ombrel::cli
