#include "console_capture.h"

namespace {
QStringList* capturedLines = nullptr;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtInfoMsg && capturedLines)
        capturedLines->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}
}

ConsoleCapture::ConsoleCapture()
{
    Q_ASSERT(!capturedLines);
    capturedLines = new QStringList;
    _previous = qInstallMessageHandler(capture);
    previousHandler = _previous;
}

ConsoleCapture::~ConsoleCapture()
{
    qInstallMessageHandler(_previous);
    delete capturedLines;
    capturedLines = nullptr;
    previousHandler = nullptr;
}

QStringList ConsoleCapture::lines() const
{
    return *capturedLines;
}

void ConsoleCapture::clear()
{
    capturedLines->clear();
}
