#pragma once

#include "content/content_error.h"
#include <QString>
#include <exception>
#include <new>

// The text a holder keeps for a failure caught at its boundary: a ContentError's text form, a
// standard exception's message, or a fixed text for anything else.
inline QString failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ContentError& error) {
        return error.text();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Exception: There was not enough memory to load this");
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        return text.isEmpty() ? QStringLiteral("Unknown error") : text;
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
