#include "console.h"

#include <QDebug>

namespace Console {

void write(const QString& line) { qInfo().noquote() << line; }

}
