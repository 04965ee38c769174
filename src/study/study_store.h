#pragma once

#include "study_anchor.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

struct Bookmark {
    qint64 id = 0;
    StudyAnchor anchor;
    QString label;
    QDateTime created;
};

struct Note {
    qint64 id = 0;
    StudyAnchor anchor;
    QString text; // plain text, paragraphs parted by blank lines
    QString lemma; // the word's lemma, for a note shown wherever the lemma appears
    bool everyOccurrence = false; // shown wherever the lemma appears
    bool detached = false; // its word is no longer where it was, nor anywhere in the verse
    QStringList verseLines; // the verse's lines when the note was written, for exports
    QDateTime created;
    QDateTime modified;
};

struct HistoryEntry {
    StudyAnchor anchor;
    QDateTime opened;
};

// The reader's study: bookmarks, notes and the history of verses opened, in one SQLite database in the
// user's data folder. Every change is its own transaction in WAL mode, so a reader killed at any moment
// keeps every change that returned. One store is one connection: use it from one thread at a time.
// Failures throw std::runtime_error with a plain message.
class StudyStore {
public:
    static constexpr int historyLimit = 200;

    explicit StudyStore(const QString& file);
    ~StudyStore();
    StudyStore(const StudyStore&) = delete;
    StudyStore& operator=(const StudyStore&) = delete;

    // The database in the user's data folder ("study.sqlite").
    static QString defaultFile();

    qint64 addBookmark(const StudyAnchor& anchor, const QString& label);
    void removeBookmark(qint64 id);
    void setBookmarkLabel(qint64 id, const QString& label);
    QList<Bookmark> bookmarks(const QString& book = QString()) const;
    bool isBookmarked(const StudyAnchor& verse) const;

    qint64 addNote(const Note& note);
    void updateNote(qint64 id, const QString& text, bool everyOccurrence);
    void removeNote(qint64 id);
    void setDetached(qint64 id, bool detached);
    // Puts a note on its word again, found at another position of its verse (no longer detached).
    void moveToWord(qint64 id, int wordPosition);
    // Notes, newest change first; of one book when given; whose text holds `search` when given.
    QList<Note> notes(const QString& book = QString(), const QString& search = QString()) const;
    QList<Note> notesOfVerse(const StudyAnchor& verse) const;
    // The verse numbers of a chapter that have a note or a bookmark (the marks of the verse list).
    QStringList markedVerses(const StudyAnchor& chapter) const;

    // The lemmas whose notes are shown wherever the lemma appears.
    QStringList everywhereLemmas() const;
    // Every book that has a bookmark, a note or a verse in the history, sorted.
    QStringList books() const;

    // Records a verse opened: it becomes the newest entry (an older entry of the same verse goes);
    // at most historyLimit entries are kept.
    void recordOpened(const StudyAnchor& verse);
    QList<HistoryEntry> history(const QString& book = QString()) const;
    // The verse last opened, if any.
    bool lastRead(StudyAnchor* verse) const;

    // Everything as one JSON document ({"notes": [...], "bookmarks": [...]}).
    QByteArray exportJson() const;
    // Merges a document exportJson() wrote: entries already present (same place, same text or label)
    // are skipped. Returns the number added. Throws on a document that is not such an export.
    int importJson(const QByteArray& json);
    // The notes as Markdown, each under its reference with the verse's lines quoted.
    QString exportMarkdown() const;

private:
    void _exec(const char* sql) const;
    sqlite3* _db = nullptr;
};
