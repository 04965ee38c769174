#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the system asks for memory back: the application is suspended (a phone sends it to
// the background), or, on Linux, the kernel reports memory pressure: tasks stalled waiting for
// memory for more than stallPercent of the last 10 s ("some avg10" of /proc/pressure/memory, read
// every checkMs). asked() is emitted once per episode: again only after the pressure has gone.
class MemoryPressure : public QObject {
    Q_OBJECT
public:
    explicit MemoryPressure(QObject* parent = nullptr, const QString& pressureFile = defaultFile);

    static inline const QString defaultFile = QStringLiteral("/proc/pressure/memory");
    static constexpr double stallPercent = 10.0;
    static constexpr int checkMs = 5000;

    // The "some avg10" figure of a pressure file's text; -1 when it has none.
    static double someAvg10(const QByteArray& text);
    // Reads the file once; emits asked() when the pressure begins.
    void check();

signals:
    void asked();

private slots:
    void _applicationStateChanged(Qt::ApplicationState state);

private:
    QString _file;
    QTimer _timer;
    bool _pressed = false;
};
