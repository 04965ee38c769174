#pragma once

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Work on a thread of a pool, awaited by a coroutine on its own thread:
//     auto work = [captures] { return ...; };
//     auto future = OffThread::start(pool, std::move(work));
//     auto outcome = co_await future;
//     Result value = outcome.take();
// take() gives the result, or throws again what the work threw, as it was. The work and the future
// are named locals, and start() is not itself a coroutine: g++ 12 destroys temporaries of an await
// (and closures passed by value to a coroutine) twice.
namespace OffThread {

// Copies share the one result (the future keeps a copy): take() moves it out, so what it holds (a
// document's buffer) is never left shared with a copy.
template <typename Result> struct Outcome {
    std::shared_ptr<Result> value;
    std::exception_ptr failure;

    Result take()
    {
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
};

template <typename Work> auto start(QThreadPool* pool, Work&& work) -> QFuture<Outcome<decltype(work())>>
{
    using Result = decltype(work());
    using Done = Outcome<Result>;
    auto promise = std::make_shared<QPromise<Done>>();
    QFuture<Done> future = promise->future();
    promise->start();
    auto job = std::make_shared<std::decay_t<Work>>(std::forward<Work>(work));
    pool->start([promise, job]() mutable {
        Done done;
        try {
            done.value = std::make_shared<Result>((*job)());
        } catch (...) {
            done.failure = std::current_exception();
        }
        promise->addResult(std::move(done));
        promise->finish();
        promise.reset(); // only the future keeps the result now: letting it go frees it
    });
    return future;
}


// Runs work on the application's thread pool, so that reading files and querying databases never
// hold up the interface thread. The future (awaitable with QCoro: `co_await OffThread::run(...)`)
// gives the work's result, or throws what the work threw.
template <typename Work> auto run(Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                promise->addResult(work());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace OffThread
