#pragma once

#include "content/book_repository.h"
#include "dictionary_result.h"
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>


// Holds the analysis of the chosen verse and the entries of the last dictionary lookup.
// Loads never fail towards their caller; every failure becomes state. changed() is the one
// announcement: twice per analysis load and twice per lookup; analysisChanged() is emitted as well
// whenever the analysis list itself is replaced. An analysis failure keeps no text and leaves the
// previous analysis; a lookup failure keeps its text in dictionaryError and leaves the previous
// entries. Overlapping analysis loads (or lookups): only the newest one's result is applied to the
// holder, and isLoading stays set until the newest analysis load has ended. Each lookup still
// hands its own result to its own caller, so a view never shows the entries of another view's word.
class AnalysisProvider : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasAnalysis READ hasAnalysis NOTIFY changed)
    // The analysis objects as QVariantMaps, for the views ([] when there is none).
    Q_PROPERTY(QVariantList analysis READ analysisList NOTIFY changed)
    Q_PROPERTY(QString dictionaryError READ dictionaryError NOTIFY changed)
    // The book, part, section, chapter and verse number that the held analysis was loaded for
    // ([] when there is none), so the views never show one verse's analysis as another's.
    Q_PROPERTY(QStringList analysisFor READ analysisFor NOTIFY changed)
    // The failure text of the newest analysis load; "" while it runs and after a success. The
    // held analysis stays as it was.
    Q_PROPERTY(QString analysisError READ analysisError NOTIFY changed)

public:
    explicit AnalysisProvider(BookRepository* repository, QObject* parent = nullptr);

    BookRepository* repository() const { return _repository; }
    bool isLoading() const { return _isLoading; }
    bool hasAnalysis() const { return _analysis.has_value(); }
    const std::optional<AnalysisList>& analysis() const { return _analysis; }
    QVariantList analysisList() const;
    QStringList analysisFor() const { return _analysisFor; }
    QString analysisError() const { return _analysisError; }
    // The text form of word `index`'s value for `key` (numbers keep every digit); undefined when
    // there is no such word or key, or the value is null.
    Q_INVOKABLE QVariant textFormOf(int index, const QString& key) const;
    const std::optional<QList<DictionaryEntry>>& dictionaryEntries() const { return _dictionaryEntries; }
    QString dictionaryError() const { return _dictionaryError; } // null QString when none

    Q_INVOKABLE void loadAnalysis(QString book, QString part, QString section, QString chapter, QString slokano);
    // Completes once the holder's dictionary fields are final; never throws. The result is this
    // lookup's own, whether or not a newer lookup has replaced it in the holder meanwhile.
    QCoro::Task<DictionaryResult> loadDictionaryEntries(QString word);

signals:
    void changed();
    void analysisChanged(); // the analysis list was replaced (before the changed() of that step)

private:
    QCoro::Task<> _loadAnalysis(QString book, QString part, QString section, QString chapter, QString slokano);

    BookRepository* _repository;
    bool _isLoading = false;
    std::optional<AnalysisList> _analysis;
    QStringList _analysisFor;
    QString _analysisError;
    std::optional<QList<DictionaryEntry>> _dictionaryEntries;
    QString _dictionaryError;
    quint64 _analysisGeneration = 0;
    quint64 _dictionaryGeneration = 0;
};
