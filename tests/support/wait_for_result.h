#pragma once

#include "content/content_error.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

// QCoro 0.8's QCoro::waitFor never returns when the awaited task fails with an exception (the
// nested event loop is only quit on success). Tests wait for content tasks through this instead:
// it runs the task to its end and gives its value, or the failure's text.
template<typename T>
struct WaitResult {
    std::optional<T> value;
    QString error; // ContentError::text(), or what() of any other exception
    bool ok() const { return value.has_value(); }
};

namespace WaitDetail {
template<typename T>
QCoro::Task<WaitResult<T>> capture(QCoro::Task<T> task)
{
    WaitResult<T> result;
    try {
        result.value = co_await std::move(task);
    } catch (const ContentError& error) {
        result.error = error.text();
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
    }
    co_return result;
}
}

template<typename T>
WaitResult<T> waitForResult(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(WaitDetail::capture(std::move(task)));
}
