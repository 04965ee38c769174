#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>

// Runs `work` on a thread of `pool` and resumes the caller on its own thread with the result. A
// failure thrown by the work is thrown again to the caller, as it was.
namespace OffThread {

template <typename Work> auto run(QThreadPool* pool, Work work) -> QCoro::Task<decltype(work())>
{
    using Result = decltype(work());
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    auto job = std::make_shared<Work>(std::move(work));
    pool->start([promise, job] {
        Outcome done;
        try {
            done.value.emplace((*job)());
        } catch (...) {
            done.failure = std::current_exception();
        }
        promise->addResult(std::move(done));
        promise->finish();
    });
    Outcome outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}

}
