#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <type_traits>

// Runs a function on the global thread pool; the future (awaitable with QCoro) gives its result.
// The function must not throw: it turns failures into its result.
class OffThread {
public:
    template <typename Function> static auto run(Function function)
    {
        using Result = std::invoke_result_t<Function>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise, function = std::move(function)]() mutable {
            promise->addResult(function());
            promise->finish();
        });
        return future;
    }
};
