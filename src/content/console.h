#pragma once

#include <QString>

// The diagnostic console: one line per call, written as it stands (no prefix, no quoting).
namespace Console {
void write(const QString& line);
}
