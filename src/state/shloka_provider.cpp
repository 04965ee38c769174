#include "shloka_provider.h"

#include "failure_text.h"
#include "shell/service_registry.h"
#include <QJSEngine>
#include <QPointer>

ShlokaProvider::ShlokaProvider(BookRepository* repository, QObject* parent)
    : QObject(parent)
    , _repository(repository)
{
}

ShlokaProvider* ShlokaProvider::create(QQmlEngine*, QJSEngine*)
{
    ShlokaProvider* holder = ServiceRegistry::instance().shlokaProvider();
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}

QVariantList ShlokaProvider::shlokasList() const
{
    QVariantList list;
    if (!_shlokas)
        return list;
    list.reserve(_shlokas->size());
    for (const Shloka& shloka : _shlokas->values())
        list.append(
            QVariantMap { { QStringLiteral("slokano"), shloka.slokano }, { QStringLiteral("sparts"), shloka.sparts } });
    return list;
}

QStringList ShlokaProvider::spartsOf(const QString& slokano) const
{
    if (!_shlokas)
        return {};
    const Shloka* shloka = _shlokas->find(slokano);
    return shloka ? shloka->sparts : QStringList();
}

void ShlokaProvider::loadShlokas(QString book, QString part, QString section, QString chapter)
{
    _loadShlokas(std::move(book), std::move(part), std::move(section), std::move(chapter));
}

QCoro::Task<> ShlokaProvider::_loadShlokas(QString book, QString part, QString section, QString chapter)
{
    const quint64 generation = ++_generation;
    QPointer<ShlokaProvider> self(this);
    _errorMessage = QString();
    _isLoading = true;
    emit changed();

    std::optional<ShlokaCollection> loaded;
    QString failure;
    try {
        loaded = co_await _repository->fetchSlokams(book, part, section, chapter);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || generation != _generation)
        co_return; // destroyed, or a newer load has started: its result decides

    if (loaded)
        _shlokas = std::move(loaded);
    else
        _errorMessage = failure;
    _isLoading = false;
    emit changed();
}
