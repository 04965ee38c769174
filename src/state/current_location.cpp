#include "current_location.h"

#include "shell/service_registry.h"
#include <QJSEngine>

CurrentLocation::CurrentLocation(QObject* parent)
    : QObject(parent)
{
}

CurrentLocation* CurrentLocation::create(QQmlEngine*, QJSEngine*)
{
    CurrentLocation* location = ServiceRegistry::instance().location();
    QJSEngine::setObjectOwnership(location, QJSEngine::CppOwnership);
    return location;
}

void CurrentLocation::_set(QString& field, const QString& value)
{
    // Always a present text: a null QString from C++ is stored as "".
    const QString text = value.isNull() ? QStringLiteral("") : value;
    if (field == text)
        return;
    field = text;
    emit changed();
}
