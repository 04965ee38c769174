#pragma once

#include <optional>

// What the command line asks before any window: help, the version, a wrong option or a window-less
// command (`--lookup`, ...). Read inside a QCoreApplication of its own that is gone when this returns,
// so a window's application can follow. The exit status when the command line was answered here;
// nothing when a window is wanted.
std::optional<int> answerCommandLine(int argc, char* argv[]);
