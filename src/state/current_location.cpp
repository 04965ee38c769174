#include "current_location.h"


CurrentLocation::CurrentLocation(QObject* parent)
    : QObject(parent)
{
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
