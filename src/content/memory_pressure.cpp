#include "memory_pressure.h"

#include <QFile>
#include <QCoreApplication>

MemoryPressure::MemoryPressure(QObject* parent, const QString& pressureFile)
    : QObject(parent)
    , _file(pressureFile)
{
    // A window's application says when it is suspended. Followed by the signal's name, so the content
    // layer loads no graphics library in a process without a window.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && application->inherits("QGuiApplication"))
        connect(application, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
            SLOT(_applicationStateChanged(Qt::ApplicationState)));
    if (QFile::exists(_file)) {
        _timer.setInterval(checkMs);
        connect(&_timer, &QTimer::timeout, this, &MemoryPressure::check);
        _timer.start();
    }
}

double MemoryPressure::someAvg10(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("some "))
            continue;
        for (const QByteArray& field : line.split(' ')) {
            if (field.startsWith("avg10=")) {
                bool ok = false;
                const double value = field.mid(6).toDouble(&ok);
                return ok ? value : -1;
            }
        }
    }
    return -1;
}

void MemoryPressure::check()
{
    QFile file(_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const bool pressed = someAvg10(file.read(4096)) > stallPercent;
    if (pressed && !_pressed)
        emit asked();
    _pressed = pressed;
}

void MemoryPressure::_applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationSuspended)
        emit asked();
}
