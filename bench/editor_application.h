#pragma once

// Starts the application object the window needs, once per process, set up as the editor
// program sets itself up (freed memory kept for reuse); offscreen unless QT_QPA_PLATFORM
// names a platform. `name` is the program name it is given.
void startEditorApplication(const char* name);
