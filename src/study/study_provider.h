#pragma once

#include "study_anchor.h"
#include "study_item_model.h"
#include "study_store.h"

#include "content/off_thread.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>

class AnalysisProvider;
class CurrentLocation;
class StudyStore;

// The reader's study as the views see it: the bookmarks, notes and history lists of the study panel,
// the marks of the open chapter and verse, and the changes the reader makes. Every read and write of
// the study database runs on a thread of its own (one at a time, in the order asked); results are
// applied on the interface thread and announced.
//
// The marks are kept in memory: the verses of the open chapter that have a bookmark or a note (read
// once when the chapter changes), the words of the open verse that have a note, and the lemmas whose
// notes are shown wherever they appear. marksChanged() is announced after each of them changes.
class StudyProvider : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(StudyItemModel* bookmarks READ bookmarks CONSTANT)
    Q_PROPERTY(StudyItemModel* notes READ notes CONSTANT)
    Q_PROPERTY(StudyItemModel* history READ history CONSTANT)
    // The lists' filter: a book ("" for every book) and a text the notes must hold ("" for any).
    Q_PROPERTY(QString bookFilter READ bookFilter WRITE setBookFilter NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)
    // The books that have anything in the study, for the filter.
    Q_PROPERTY(QStringList books READ books NOTIFY listsChanged)
    Q_PROPERTY(bool listsLoading READ listsLoading NOTIFY listsChanged)
    Q_PROPERTY(int marksRevision READ marksRevision NOTIFY marksChanged)
    Q_PROPERTY(bool verseBookmarked READ verseBookmarked NOTIFY marksChanged)
    Q_PROPERTY(QString verseBookmarkLabel READ verseBookmarkLabel NOTIFY marksChanged)
    // The notes of the open verse: {itemId, wordPosition, wordText, text, lemma, everyOccurrence, detached}.
    Q_PROPERTY(QVariantList verseNotes READ verseNotes NOTIFY marksChanged)
    // The words of the open verse's analysis, as written.
    Q_PROPERTY(QStringList words READ words NOTIFY wordsChanged)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordsChanged)
    // The outcome of the last change, export or import in plain words ("" after a success with
    // nothing to say); failed tells which.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY messageChanged)

public:
    static StudyProvider& instance();
    ~StudyProvider() override;

    // The database used (the one in the user's data folder unless set); everything kept in memory
    // is read again from the new one.
    void useFile(const QString& file);
    QString file() const { return _file; }
    // Follows the open chapter and verse for the marks, and the verse's analysis for its words' lemmas.
    void follow(CurrentLocation* location, AnalysisProvider* analysis);

    StudyItemModel* bookmarks() { return &_bookmarks; }
    StudyItemModel* notes() { return &_notes; }
    StudyItemModel* history() { return &_history; }
    QString bookFilter() const { return _bookFilter; }
    void setBookFilter(const QString& book);
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    QStringList books() const { return _books; }
    bool listsLoading() const { return _listsLoading > 0; }
    int marksRevision() const { return _marksRevision; }
    bool verseBookmarked() const { return !_verseBookmarks.isEmpty(); }
    QString verseBookmarkLabel() const { return _verseBookmarkLabel; }
    QVariantList verseNotes() const { return _verseNotes; }
    QString message() const { return _message; }
    bool failed() const { return _failed; }

    // Marks, for the views (read from memory only).
    Q_INVOKABLE bool isVerseMarked(const QString& slokano) const { return _markedVerses.contains(slokano); }
    // Word `position` of the open verse has a note, or its lemma has one shown wherever it appears.
    Q_INVOKABLE bool isWordMarked(int position) const
    {
        const QString lemma = _lemmas.value(position);
        return _markedWords.contains(position) || (!lemma.isEmpty() && _everywhereLemmas.contains(lemma));
    }
    // The open verse's word at `position` as written, and its lemma (the stem its analysis in context
    // names, else the word); "" for no such word.
    Q_INVOKABLE QString wordAt(int position) const { return _words.value(position); }
    Q_INVOKABLE QString lemmaAt(int position) const { return _lemmas.value(position); }
    int wordCount() const { return int(_words.size()); }
    QStringList words() const { return _words; }

    // Bookmarks the open verse, or removes its bookmarks when it has one.
    Q_INVOKABLE void toggleBookmark(const QString& label = QString());
    Q_INVOKABLE void setBookmarkLabel(qint64 id, const QString& label);
    Q_INVOKABLE void removeBookmark(qint64 id);
    // Writes a note on the open verse (wordPosition -1) or on one of its words; `id` 0 makes a new
    // note, another id changes that note's text and option. An empty text writes nothing.
    Q_INVOKABLE void saveNote(qint64 id, int wordPosition, const QString& wordText, const QString& lemma,
        const QString& text, bool everyOccurrence, const QStringList& verseLines);
    Q_INVOKABLE void removeNote(qint64 id);
    // Reads the lists under the filter: all three the first time, then the history (the bookmarks and
    // notes are kept current after every change).
    Q_INVOKABLE void refreshLists();
    // Writes every note and bookmark to a file: "json" (for import) or "markdown" (for reading).
    Q_INVOKABLE void exportTo(const QUrl& file, const QString& format);
    // Merges a file written by exportTo(..., "json"): what is there already is not added twice.
    Q_INVOKABLE void importFrom(const QUrl& file);

signals:
    void filterChanged();
    void listsChanged();
    void marksChanged();
    void wordsChanged();
    void messageChanged();
    // A change, export or import has ended (after message is set).
    void done();

private:
    explicit StudyProvider(QObject* parent = nullptr);
    struct Backend;

    StudyAnchor _verse() const; // the open verse; an empty book when none
    void _onLocationChanged();
    void _onAnalysisChanged();
    // The open verse's notes on words checked against the words its analysis has now: a note whose
    // word stands elsewhere in the verse moves to it; one whose word is gone is kept as detached.
    void _checkAnchors();
    void _setMessage(const QString& text, bool failed);
    QCoro::Task<> _loadChapterMarks();
    QCoro::Task<> _loadVerseMarks();
    QCoro::Task<> _loadEverywhere();
    QCoro::Task<> _loadLists();
    QCoro::Task<> _loadHistory();
    // Runs a change on the study's thread, then reads the marks (and the lists once shown) again.
    // What a change says: why it failed, or what it did ("" for nothing to say).
    struct Outcome {
        QString failure;
        QString success;
    };
    // Runs `work` on the study's thread; then the message is set, the marks (and the lists once
    // shown) are read again, and done() is announced.
    void _change(std::function<Outcome(StudyStore&)> work);
    QCoro::Task<> _changed(QFuture<OffThread::Outcome<Outcome>> future);

    QString _file;
    std::shared_ptr<Backend> _backend;
    QThreadPool _pool; // one thread: the store is used by one thread at a time, in order
    QPointer<CurrentLocation> _location;
    QMetaObject::Connection _locationConnection;
    QPointer<AnalysisProvider> _analysis;
    QMetaObject::Connection _analysisConnection;
    QStringList _words; // of the open verse's analysis
    QStringList _lemmas;
    StudyAnchor _chapterShown; // the chapter whose marks are held
    StudyAnchor _verseShown;

    StudyItemModel _bookmarks;
    StudyItemModel _notes;
    StudyItemModel _history;
    QString _bookFilter;
    QString _searchText;
    QStringList _books;
    bool _listsWanted = false; // the lists have been asked for: keep them current
    int _listsLoading = 0;
    quint64 _listsGeneration = 0;
    quint64 _historyGeneration = 0;
    quint64 _chapterGeneration = 0;
    quint64 _verseGeneration = 0;

    int _marksRevision = 0;
    QSet<QString> _markedVerses;
    QSet<int> _markedWords;
    QSet<QString> _everywhereLemmas;
    QList<qint64> _verseBookmarks;
    QString _verseBookmarkLabel;
    QVariantList _verseNotes;
    QList<Note> _verseNoteList;
    QString _message;
    bool _failed = false;
};
