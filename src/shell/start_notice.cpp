/*
 * Keeps one process-wide text for QML to read as a singleton; show() stores it and announces each
 * change.
 */
#include "start_notice.h"

#include <QJSEngine>

StartNotice::StartNotice(QObject* parent)
    : QObject(parent)
{
}

StartNotice* StartNotice::instance()
{
    static StartNotice* notice = new StartNotice(); // lives until the process ends
    return notice;
}

StartNotice* StartNotice::create(QQmlEngine*, QJSEngine*)
{
    StartNotice* notice = instance();
    // The QML engine must not delete this shared object when it lets go of it.
    QJSEngine::setObjectOwnership(notice, QJSEngine::CppOwnership);
    return notice;
}

void StartNotice::show(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    emit changed();
}
