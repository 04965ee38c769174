#pragma once

#include "content/book_repository.h"
#include "failure_text.h"
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the book and verse holders share: a loading flag, the text of the last load's failure and
// the one announcement, changed(). A load never fails towards its caller: it clears the error text,
// sets the flag and announces; then it stores either the new data or the failure's text (the
// previous data stays) and announces again. Overlapping loads: only the newest load's result is
// applied, and isLoading stays set until the newest load has ended.
class ContentHolder : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)

public:
    BookRepository* repository() const { return _repository; }
    bool isLoading() const { return _isLoading; }
    QString errorMessage() const { return _errorMessage; } // null QString when none
    bool hasError() const { return !_errorMessage.isNull(); }

signals:
    void changed();

protected:
    explicit ContentHolder(BookRepository* repository, QObject* parent = nullptr)
        : QObject(parent)
        , _repository(repository)
    {
    }

    // One load into `target`. `fetch` starts the repository call (it is called after the first
    // announcement) and returns its task.
    template <typename T, typename Fetch> QCoro::Task<> _load(std::optional<T>* target, Fetch fetch)
    {
        const quint64 generation = ++_generation;
        QPointer<ContentHolder> self(this);
        _errorMessage = QString();
        _isLoading = true;
        emit changed();

        std::optional<T> loaded;
        QString failure;
        try {
            loaded = co_await fetch();
        } catch (...) {
            failure = failureText(std::current_exception());
        }
        if (!self || generation != _generation)
            co_return; // destroyed, or a newer load has started: its result decides

        if (loaded)
            *target = std::move(loaded);
        else
            _errorMessage = failure;
        _isLoading = false;
        emit changed();
    }

    BookRepository* _repository;

private:
    bool _isLoading = false;
    QString _errorMessage;
    quint64 _generation = 0;
};
