/*
 * Loads a verse's analysis and a word's dictionary entries through the book repository and turns
 * each outcome into held state. Each kind of load has its own generation counter. A load bumps the
 * counter as it starts, and after its await it applies its result only if the counter is unchanged
 * and the object still exists.
 */
#include "analysis_provider.h"

#include "failure_text.h"
#include <QPointer>

AnalysisProvider::AnalysisProvider(BookRepository* repository, QObject* parent)
    : QObject(parent)
    , _repository(repository)
{
}


QVariantList AnalysisProvider::analysisList() const
{
    QVariantList list;
    if (!_analysis)
        return list;
    list.reserve(_analysis->size());
    for (const JsonValue& word : *_analysis)
        list.append(word.toVariant());
    return list;
}

QVariant AnalysisProvider::textFormOf(int index, const QString& key) const
{
    if (!_analysis || index < 0 || index >= int(_analysis->size()))
        return {};
    const JsonValue value = (*_analysis)[index].value(key); // null for a non-object or absent key
    if (value.isNull())
        return {};
    return value.textForm();
}

// The task is not kept; the outcome reaches QML only through the properties and signals.
void AnalysisProvider::loadAnalysis(QString book, QString part, QString section, QString chapter, QString slokano)
{
    _loadAnalysis(std::move(book), std::move(part), std::move(section), std::move(chapter), std::move(slokano));
}

QCoro::Task<> AnalysisProvider::_loadAnalysis(
    QString book, QString part, QString section, QString chapter, QString slokano)
{
    const quint64 generation = ++_analysisGeneration;
    // The object may be destroyed while the fetch is awaited; self then turns null, and the check
    // after the await returns before any member is touched.
    QPointer<AnalysisProvider> self(this);
    _isLoading = true;
    _analysisError = QString();
    emit changed();

    std::optional<AnalysisList> loaded;
    QString failure;
    try {
        loaded = co_await _repository->fetchShlokaAnalysis(book, part, section, chapter, slokano);
    } catch (...) {
        // The previous verse's analysis stays; its owner is known by analysisFor.
        failure = failureText(std::current_exception());
    }
    // Example: loads 1 and 2 overlap; when 1 ends the counter reads 2, so it returns and leaves
    // isLoading set for 2.
    if (!self || generation != _analysisGeneration)
        co_return;

    const bool replaced = loaded.has_value();
    if (replaced) {
        _analysis = std::move(loaded);
        _analysisFor = QStringList { book, part, section, chapter, slokano };
    } else {
        _analysisError = failure;
    }
    _isLoading = false;
    if (replaced)
        emit analysisChanged();
    emit changed();
}

QCoro::Task<DictionaryResult> AnalysisProvider::loadDictionaryEntries(QString word)
{
    const quint64 generation = ++_dictionaryGeneration;
    QPointer<AnalysisProvider> self(this);
    _dictionaryError = QString();
    emit changed();

    DictionaryResult result;
    try {
        result.entries = co_await _repository->fetchDictionaryEntries(word);
    } catch (...) {
        result.error = failureText(std::current_exception());
    }
    // The holder takes only the newest lookup's result; the caller always gets its own.
    if (self && generation == _dictionaryGeneration) {
        // A lookup that failed leaves the earlier entries in place and only sets the error.
        if (result.entries)
            _dictionaryEntries = result.entries;
        else
            _dictionaryError = result.error;
        emit changed();
    }
    co_return result;
}
