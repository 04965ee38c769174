#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the console lines (qInfo messages, as Console::write sends them) written while it lives,
// each as one whole line (a line that holds a line break stays one entry). Other messages go to the
// handler that was installed before. One capture at a time.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines() const;
    void clear();

private:
    QtMessageHandler _previous;
};
