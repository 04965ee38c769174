#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the window says once it is shown about how the reader was started: why the place of
// `--open` could not be opened; "" when there is nothing to say.
class StartNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    static StartNotice* instance(); // the process-wide notice
    static StartNotice* create(QQmlEngine*, QJSEngine*);

    QString text() const { return _text; }
    void show(const QString& text);

signals:
    void changed();

private:
    explicit StartNotice(QObject* parent = nullptr);
    QString _text;
};
