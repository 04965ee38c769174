/*
 * Reads and changes the study database for StudyProvider without blocking the interface thread.
 * Each store access is a lambda that captures the shared Backend and runs through OffThread::start
 * on the one-thread pool; the coroutine awaits it and then applies the result back on the calling
 * thread. Before awaiting, each loader takes a new generation number, or keeps the backend
 * pointer, and drops its result if a newer load or file has replaced it, so only the latest answer
 * is shown. Location and analysis changes clear the held marks at once and start new loads. The
 * reader's edits go through _change and _changed, which set the message, reload the marks (and the
 * lists once wanted) and emit done().
 */
#include "study_provider.h"

#include "state/analysis_provider.h"
#include "state/current_location.h"
#include "state/verse_reference.h"
#include "study_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include "content/off_thread.h"

// The store, opened on the study's thread at its first use and used only there.
struct StudyProvider::Backend {
    // Holds only the path until store() is first called, so building a Backend never touches the
    // disk.
    explicit Backend(QString path)
        : file(std::move(path))
    {
    }
    StudyStore& store()
    {
        // Opened lazily. The only callers are jobs run on the one-thread pool, so the database is
        // opened and used on that thread. If the StudyStore constructor throws, _store stays empty
        // and the next job tries again.
        if (!_store)
            _store = std::make_unique<StudyStore>(file);
        return *_store;
    }
    const QString file;

private:
    std::unique_ptr<StudyStore> _store;
};

namespace {

// Builds the display reference from the five verse values only, trimmed of surrounding spaces; any
// word part of the anchor is left out.
QString referenceOf(const StudyAnchor& a)
{
    return VerseReference::text(a.book, a.part, a.section, a.chapter, a.slokano, {}, QString()).trimmed();
}

StudyItem itemOf(const Note& n)
{
    StudyItem item;
    item.id = n.id;
    item.anchor = n.anchor;
    item.text = n.text;
    item.lemma = n.lemma;
    item.everyOccurrence = n.everyOccurrence;
    item.detached = n.detached;
    // Notes are listed by their last change, so `when` takes the modified time rather than the
    // created one.
    item.when = n.modified;
    item.reference = referenceOf(n.anchor);
    return item;
}

QString failureText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The work's result; on a failure an empty result, and why in `error` (when asked).
template <typename Result> Result taken(OffThread::Outcome<Result>& outcome, QString* error)
{
    try {
        // take() rethrows an exception the job raised. Only std::exception is caught here; its
        // text goes to `error` when a pointer is given.
        return outcome.take();
    } catch (const std::exception& e) {
        if (error)
            *error = failureText(e);
        return Result();
    }
}

} // namespace

StudyProvider& StudyProvider::instance()
{
    static StudyProvider* provider = new StudyProvider; // lives as long as the process
    return *provider;
}

// _file is declared before _backend in the class, so it is already set when the Backend is built
// from it.
StudyProvider::StudyProvider(QObject* parent)
    : QObject(parent)
    , _file(StudyStore::defaultFile())
    , _backend(std::make_shared<Backend>(_file))
{
    // A single thread makes every store call run one at a time, in the order submitted, so the
    // Backend's StudyStore is never used by two threads at once.
    _pool.setMaxThreadCount(1);
    _pool.setObjectName(QStringLiteral("study"));
}

// Waits for queued jobs so that none is still running on the pool while the provider is torn down.
StudyProvider::~StudyProvider() { _pool.waitForDone(); }

// Loads already in flight keep the old Backend through their captured pointer. Their results are
// dropped because each new load below raises its generation, and _loadEverywhere compares
// backends.
void StudyProvider::useFile(const QString& file)
{
    _file = file;
    _backend = std::make_shared<Backend>(file);
    _markedVerses.clear();
    _markedWords.clear();
    _verseBookmarks.clear();
    _verseBookmarkLabel.clear();
    _verseNotes.clear();
    _verseNoteList.clear();
    _bookFilter.clear();
    _searchText.clear();
    _bookmarks.setItems({});
    _notes.setItems({});
    _history.setItems({});
    _books.clear();
    _listsWanted = false;
    // The revision bump makes views that bind marksRevision ask again and see the cleared marks.
    ++_marksRevision;
    emit filterChanged();
    emit listsChanged();
    emit marksChanged();
    _loadEverywhere();
    _loadChapterMarks();
    _loadVerseMarks();
    _loadLists(); // held from now on, so that the study panel opens on them
}

void StudyProvider::follow(CurrentLocation* location, AnalysisProvider* analysis)
{
    // A change of analysis reconnects and recomputes the words at once; a null analysis leaves
    // both word lists empty.
    if (_analysis != analysis) {
        disconnect(_analysisConnection);
        _analysis = analysis;
        if (analysis)
            _analysisConnection
                = connect(analysis, &AnalysisProvider::changed, this, &StudyProvider::_onAnalysisChanged);
        _onAnalysisChanged();
    }
    if (_location == location)
        return;
    disconnect(_locationConnection);
    _location = location;
    // Resetting the shown anchors makes _onLocationChanged treat the chapter and verse as new and
    // load their marks.
    _chapterShown = StudyAnchor();
    _verseShown = StudyAnchor();
    if (!location)
        return;
    // The five values change one after another: read the marks once the turn of the event loop is over.
    _locationConnection = connect(location, &CurrentLocation::changed, this,
        [this] { QMetaObject::invokeMethod(this, &StudyProvider::_onLocationChanged, Qt::QueuedConnection); });
    _loadEverywhere();
    _onLocationChanged();
    if (!_listsWanted)
        _loadLists(); // held from now on, so that the study panel opens on them
}

StudyAnchor StudyProvider::_verse() const
{
    // A verse needs both a book and a verse number; otherwise the empty anchor means "no open
    // verse" to every caller.
    if (!_location || _location->currentBook().isEmpty() || _location->currentSlokaNo().isEmpty())
        return {};
    // wordPosition -1 makes this a whole-verse anchor rather than one word's.
    return StudyAnchor { _location->currentBook(), _location->currentPart(), _location->currentSection(),
        _location->currentChapter(), _location->currentSlokaNo(), -1, QString() };
}

// The chapter anchor leaves slokano empty, so moving between verses of one chapter keeps the
// chapter marks. Marks are cleared and announced before each load starts, so the views never show
// the old chapter's or verse's marks while the new ones are read.
void StudyProvider::_onLocationChanged()
{
    if (!_location)
        return;
    const StudyAnchor chapter { _location->currentBook(), _location->currentPart(), _location->currentSection(),
        _location->currentChapter(), QString(), -1, QString() };
    const StudyAnchor verse = _verse();
    if (!(chapter == _chapterShown)) {
        _chapterShown = chapter;
        _markedVerses.clear();
        ++_marksRevision;
        emit marksChanged();
        _loadChapterMarks();
    }
    if (!(verse == _verseShown)) {
        _verseShown = verse;
        // The words of the verse before are not this verse's words.
        _markedWords.clear();
        _verseNotes.clear();
        _verseNoteList.clear();
        _verseBookmarks.clear();
        _verseBookmarkLabel.clear();
        ++_marksRevision;
        emit marksChanged();
        _loadVerseMarks();
    }
}

void StudyProvider::_onAnalysisChanged()
{
    QStringList words;
    QStringList lemmas;
    if (_analysis && _analysis->analysis()) {
        // Builds one word and one lemma per analysed token, so _words and _lemmas share positions.
        const qsizetype count = _analysis->analysis()->size();
        for (int i = 0; i < count; ++i) {
            const QString word = _analysis->textFormOf(i, QStringLiteral("word")).toString();
            QString lemma = _analysis->textFormOf(i, QStringLiteral("morph_in_context")).toString();
            // When no '{' is present, indexOf gives -1 and left(-1) keeps the whole string. For
            // example "abc{x}" gives "abc", while "-" or an empty form falls back to the word
            // itself.
            lemma = lemma.left(lemma.indexOf(u'{')).trimmed(); // the stem before its grammar
            if (lemma.isEmpty() || lemma == QStringLiteral("-"))
                lemma = word;
            words.append(word);
            lemmas.append(lemma);
        }
    }
    // Nothing is announced when the words and lemmas are unchanged, which spares the views a
    // redundant refresh.
    if (words == _words && lemmas == _lemmas)
        return;
    _words = words;
    _lemmas = lemmas;
    ++_marksRevision;
    emit wordsChanged();
    emit marksChanged();
    // The word positions may have shifted, so the open verse's word notes are checked again.
    _checkAnchors();
}

void StudyProvider::_setMessage(const QString& text, bool failed)
{
    _message = text;
    _failed = failed;
    emit messageChanged();
}

QCoro::Task<> StudyProvider::_loadChapterMarks()
{
    // The generation is raised before the empty-chapter return, so even a load with nothing to
    // read makes an earlier in-flight result stale.
    const quint64 generation = ++_chapterGeneration;
    const StudyAnchor chapter = _chapterShown;
    if (chapter.book.isEmpty())
        co_return;
    // Named locals, not temporaries of the await (see OffThread::start).
    auto work = [backend = _backend, chapter] { return backend->store().markedVerses(chapter); };
    auto future = OffThread::start(&_pool, std::move(work));
    auto outcome = co_await future;
    QString error;
    const QStringList verses = taken(outcome, &error);
    if (generation != _chapterGeneration)
        co_return;
    // On a failure the message is set and the result, an empty list, is still applied, so no marks
    // are shown rather than old ones.
    if (!error.isEmpty())
        _setMessage(error, true);
    _markedVerses = QSet<QString>(verses.cbegin(), verses.cend());
    ++_marksRevision;
    emit marksChanged();
}

QCoro::Task<> StudyProvider::_loadVerseMarks()
{
    const quint64 generation = ++_verseGeneration;
    const StudyAnchor verse = _verseShown;
    if (verse.book.isEmpty())
        co_return;
    struct Found {
        QList<Note> notes;
        QList<Bookmark> bookmarks;
    };
    // Notes and bookmarks are read in one job, so the two lists come from the same moment of the
    // database.
    auto work = [backend = _backend, verse] {
        Found found;
        found.notes = backend->store().notesOfVerse(verse);
        // The store filters bookmarks by book only; the verse match is made here with sameVerse.
        for (const Bookmark& b : backend->store().bookmarks(verse.book))
            if (b.anchor.sameVerse(verse))
                found.bookmarks.append(b);
        return found;
    };
    auto future = OffThread::start(&_pool, std::move(work));
    auto outcome = co_await future;
    QString error;
    const Found result = taken(outcome, &error);
    if (generation != _verseGeneration)
        co_return;
    if (!error.isEmpty())
        _setMessage(error, true);
    _markedWords.clear();
    _verseNotes.clear();
    for (const Note& n : result.notes) {
        // Only attached word notes mark a word. Verse-level notes and detached ones still appear
        // in verseNotes.
        if (n.anchor.isWord() && !n.detached)
            _markedWords.insert(n.anchor.wordPosition);
        _verseNotes.append(QVariantMap { { QStringLiteral("itemId"), n.id },
            { QStringLiteral("wordPosition"), n.anchor.wordPosition }, { QStringLiteral("wordText"), n.anchor.wordText },
            { QStringLiteral("text"), n.text }, { QStringLiteral("lemma"), n.lemma },
            { QStringLiteral("everyOccurrence"), n.everyOccurrence }, { QStringLiteral("detached"), n.detached } });
    }
    _verseNoteList = result.notes;
    _verseBookmarks.clear();
    _verseBookmarkLabel.clear();
    for (const Bookmark& b : result.bookmarks) {
        _verseBookmarks.append(b.id);
        // bookmarks() returns the newest first, so the label shown is the newest bookmark's.
        if (_verseBookmarkLabel.isEmpty())
            _verseBookmarkLabel = b.label;
    }
    ++_marksRevision;
    emit marksChanged();
    // Anchors are checked both here and after an analysis change. Whichever of the two arrives
    // second finds both the notes and the words present.
    _checkAnchors();
}

// Example: a note on "x" at position 2 when the words are now ["a","x","b"]. Position 2 holds "b"
// and indexOf finds "x" at 1, so the note moves to 1. If "x" is absent and the note is attached,
// it is detached. If "x" stands again at 2 and the note was detached, moving it to 2 reattaches
// it.
void StudyProvider::_checkAnchors()
{
    if (!_analysis || _verseShown.book.isEmpty() || _words.isEmpty())
        return;
    const StudyAnchor& v = _verseShown;
    // The analysis must be of the verse whose notes are held; otherwise its words would be
    // compared with the wrong verse.
    if (_analysis->analysisFor() != QStringList { v.book, v.part, v.section, v.chapter, v.slokano })
        return; // the analysis held is another verse's
    QList<QPair<qint64, int>> moves; // to position, or -1: detached
    for (const Note& n : std::as_const(_verseNoteList)) {
        if (!n.anchor.isWord() || n.anchor.wordText.isEmpty())
            continue;
        // An out-of-range position yields "", which never equals a word text, since empty texts
        // were skipped above.
        if (_words.value(n.anchor.wordPosition) == n.anchor.wordText) {
            if (n.detached)
                moves.append({ n.id, n.anchor.wordPosition });
            continue;
        }
        // When the word occurs more than once, the note moves to its first occurrence.
        const qsizetype at = _words.indexOf(n.anchor.wordText);
        if (at >= 0)
            moves.append({ n.id, int(at) });
        else if (!n.detached)
            moves.append({ n.id, -1 });
    }
    if (moves.isEmpty())
        return;
    // The list is refilled by the verse-marks reload that _changed starts, so the same moves are
    // not asked for twice.
    _verseNoteList.clear(); // checked: not again until the notes are read anew
    _change([moves](StudyStore& store) {
        for (const auto& [id, position] : moves) {
            if (position >= 0)
                store.moveToWord(id, position);
            else
                store.setDetached(id, true);
        }
        return Outcome {};
    });
}

QCoro::Task<> StudyProvider::_loadEverywhere()
{
    const auto backend = _backend;
    auto work = [backend] { return backend->store().everywhereLemmas(); };
    auto future = OffThread::start(&_pool, std::move(work));
    auto outcome = co_await future;
    // On a failure the chapter's marks say why the database cannot be read.
    const QStringList lemmas = taken(outcome, nullptr);
    // A result read from a replaced file is dropped. Comparing backends does the work a generation
    // number does elsewhere.
    if (backend != _backend)
        co_return;
    _everywhereLemmas = QSet<QString>(lemmas.cbegin(), lemmas.cend());
    ++_marksRevision;
    emit marksChanged();
}

QCoro::Task<> StudyProvider::_loadLists()
{
    _listsWanted = true;
    const quint64 generation = ++_listsGeneration;
    // The history generation is raised too, so a _loadHistory still in flight cannot overwrite the
    // history read here.
    const quint64 historyGeneration = ++_historyGeneration;
    // A counter rather than a flag keeps listsLoading true while any of several overlapping loads
    // is still running; listsChanged fires on the first start and after each end.
    ++_listsLoading;
    if (_listsLoading == 1)
        emit listsChanged();
    struct Lists {
        QList<StudyItem> bookmarks;
        QList<StudyItem> notes;
        QList<StudyItem> history;
        QStringList books;
    };
    // The filter is copied when the load starts. A later filter change starts another load with a
    // higher generation, and this one's lists are then dropped.
    const QString book = _bookFilter;
    const QString search = _searchText;
    auto work = [backend = _backend, book, search] {
        Lists r;
        StudyStore& store = backend->store();
        for (const Bookmark& b : store.bookmarks(book)) {
            StudyItem item;
            item.id = b.id;
            item.anchor = b.anchor;
            item.label = b.label;
            item.when = b.created;
            item.reference = referenceOf(b.anchor);
            r.bookmarks.append(std::move(item));
        }
        const QList<Note> notes = store.notes(book, search);
        r.notes.reserve(notes.size());
        for (const Note& n : notes)
            r.notes.append(itemOf(n));
        for (const HistoryEntry& h : store.history(book)) {
            StudyItem item;
            item.anchor = h.anchor;
            item.when = h.opened;
            item.reference = referenceOf(h.anchor);
            r.history.append(std::move(item));
        }
        r.books = store.books();
        return r;
    };
    auto future = OffThread::start(&_pool, std::move(work));
    auto outcome = co_await future;
    QString error;
    const Lists result = taken(outcome, &error);
    // Decremented even for a stale result, so the counter returns to zero once every load has
    // ended.
    --_listsLoading;
    if (generation == _listsGeneration) {
        if (!error.isEmpty())
            _setMessage(error, true);
        _bookmarks.setItems(result.bookmarks);
        _notes.setItems(result.notes);
        _books = result.books;
    }
    // The history follows its own generation, since a later _loadHistory may have superseded this
    // load's history while its bookmarks and notes are still current.
    if (historyGeneration == _historyGeneration)
        _history.setItems(result.history);
    emit listsChanged();
}

QCoro::Task<> StudyProvider::_loadHistory()
{
    const quint64 generation = ++_historyGeneration;
    auto work = [backend = _backend, book = _bookFilter] {
        QList<StudyItem> items;
        for (const HistoryEntry& h : backend->store().history(book)) {
            StudyItem item;
            item.anchor = h.anchor;
            item.when = h.opened;
            item.reference = referenceOf(h.anchor);
            items.append(std::move(item));
        }
        return items;
    };
    auto future = OffThread::start(&_pool, std::move(work));
    auto outcome = co_await future;
    QString error;
    const QList<StudyItem> items = taken(outcome, &error);
    if (!error.isEmpty()) {
        _setMessage(error, true);
        co_return;
    }
    if (generation == _historyGeneration)
        _history.setItems(items);
}

void StudyProvider::setBookFilter(const QString& book)
{
    // Setting the same value starts no reload, so a view that writes back what it reads causes no
    // loop.
    if (book == _bookFilter)
        return;
    _bookFilter = book;
    emit filterChanged();
    _loadLists();
}

void StudyProvider::setSearchText(const QString& text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    emit filterChanged();
    _loadLists();
}

void StudyProvider::refreshLists()
{
    // The bookmarks and notes held are kept current by every change made here; only the history grows
    // behind the holder's back (the journal writes it).
    if (_listsWanted)
        _loadHistory();
    else
        _loadLists();
}

void StudyProvider::_change(std::function<Outcome(StudyStore&)> work)
{
    // The backend is captured when the change is asked for, so a change always runs against the
    // file current at that moment.
    auto job = [backend = _backend, work = std::move(work)] { return work(backend->store()); };
    _changed(OffThread::start(&_pool, std::move(job)));
}

QCoro::Task<> StudyProvider::_changed(QFuture<OffThread::Outcome<Outcome>> future)
{
    auto outcome = co_await future;
    try {
        const Outcome done = outcome.take();
        // A non-empty failure wins: Outcome{"x", ""} sets message "x" with failed true, and
        // Outcome{"", "y"} sets "y" with failed false.
        _setMessage(done.failure.isEmpty() ? done.success : done.failure, !done.failure.isEmpty());
    } catch (const std::exception& e) {
        _setMessage(failureText(e), true);
    }
    // Everything held is read again after every outcome, failed or not, because part of the change
    // may have been written.
    _loadEverywhere();
    _loadChapterMarks();
    _loadVerseMarks();
    if (_listsWanted)
        _loadLists();
    emit done();
}

// The decision is made on the study's thread from the store itself, not from _verseBookmarks, so
// it reflects the database as it is when the job runs.
void StudyProvider::toggleBookmark(const QString& label)
{
    const StudyAnchor verse = _verse();
    if (verse.book.isEmpty())
        return;
    _change([verse, label](StudyStore& store) {
        bool removed = false;
        // Every bookmark of the verse is removed; a new one is added only when there was none.
        for (const Bookmark& b : store.bookmarks(verse.book)) {
            if (b.anchor.sameVerse(verse)) {
                store.removeBookmark(b.id);
                removed = true;
            }
        }
        if (!removed)
            store.addBookmark(verse, label);
        return Outcome {};
    });
}

void StudyProvider::setBookmarkLabel(qint64 id, const QString& label)
{
    _change([id, label](StudyStore& store) {
        store.setBookmarkLabel(id, label);
        return Outcome {};
    });
}

void StudyProvider::removeBookmark(qint64 id)
{
    _change([id](StudyStore& store) {
        store.removeBookmark(id);
        return Outcome {};
    });
}

void StudyProvider::saveNote(qint64 id, int wordPosition, const QString& wordText, const QString& lemma,
    const QString& text, bool everyOccurrence, const QStringList& verseLines)
{
    // Text of only spaces writes nothing and emits no done().
    if (text.trimmed().isEmpty())
        return;
    // An existing note keeps its anchor and lemma; only its text and everyOccurrence change.
    if (id > 0) {
        _change([id, text, everyOccurrence](StudyStore& store) {
            store.updateNote(id, text, everyOccurrence);
            return Outcome {};
        });
        return;
    }
    Note note;
    note.anchor = _verse();
    if (note.anchor.book.isEmpty())
        return;
    // Any negative position becomes -1, a whole-verse note, for which the word text and lemma are
    // dropped.
    note.anchor.wordPosition = wordPosition < 0 ? -1 : wordPosition;
    note.anchor.wordText = note.anchor.isWord() ? wordText : QString();
    note.lemma = note.anchor.isWord() ? lemma : QString();
    // everyOccurrence also needs a lemma, because everywhereLemmas skips empty lemmas and such a
    // note could never mark other words.
    note.everyOccurrence = note.anchor.isWord() && everyOccurrence && !lemma.isEmpty();
    note.text = text;
    note.verseLines = verseLines;
    _change([note](StudyStore& store) {
        store.addNote(note);
        return Outcome {};
    });
}

void StudyProvider::removeNote(qint64 id)
{
    _change([id](StudyStore& store) {
        store.removeNote(id);
        return Outcome {};
    });
}

void StudyProvider::exportTo(const QUrl& file, const QString& format)
{
    const QString path = file.toLocalFile();
    // An empty local path means a non-file URL. The failure is reported at once, and done() is
    // emitted as after a real change.
    if (path.isEmpty()) {
        _setMessage(QStringLiteral("The notes can only be saved to a file on this computer."), true);
        emit done();
        return;
    }
    // Any format other than "markdown" writes JSON.
    const bool markdown = format == QStringLiteral("markdown");
    _change([path, markdown](StudyStore& store) {
        const QByteArray bytes = markdown ? store.exportMarkdown().toUtf8() : store.exportJson();
        QSaveFile out(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so a
        // failed write leaves an existing file as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return Outcome { QStringLiteral("The notes could not be saved to %1: %2").arg(path, out.errorString()), {} };
        return Outcome { {}, QStringLiteral("Notes saved to %1").arg(path) };
    });
}

void StudyProvider::importFrom(const QUrl& file)
{
    const QString path = file.toLocalFile();
    if (path.isEmpty()) {
        _setMessage(QStringLiteral("Notes can only be read from a file on this computer."), true);
        emit done();
        return;
    }
    _change([path](StudyStore& store) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return Outcome { QStringLiteral("The notes file %1 could not be read: %2").arg(path, in.errorString()), {} };
        int added = 0;
        // Parse and format errors are caught inside the job so that the message can name the file.
        try {
            added = store.importJson(in.readAll());
        } catch (const std::exception& e) {
            return Outcome { QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), failureText(e)), {} };
        }
        // The count covers notes and bookmarks together; duplicates skipped by the store are not
        // counted.
        return Outcome { {}, added == 1 ? QStringLiteral("1 note or bookmark added")
                                       : QStringLiteral("%1 notes and bookmarks added").arg(added) };
    });
}
