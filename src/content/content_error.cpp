#include "content_error.h"

ContentError::ContentError(QString text)
    : _text(std::move(text))
    , _utf8(_text.toUtf8())
{
}

ContentError ContentError::exception(const QString& message)
{
    return ContentError(QStringLiteral("Exception: ") + message);
}

ContentError ContentError::typeError(const QString& description) { return ContentError(description); }

ContentError ContentError::platform(const QString& text) { return ContentError(text); }

ContentError ContentError::within(const QString& address, const QString& place) const
{
    if (place.isEmpty())
        return ContentError(QStringLiteral("In %1, %2").arg(address, _text));
    return ContentError(QStringLiteral("In %1, %2: %3").arg(address, place, _text));
}
