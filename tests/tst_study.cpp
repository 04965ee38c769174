/*
 * Tests the study store (bookmarks, notes, history), the journal that records where the reader is,
 * the command-line import and export of notes, and the store's survival when its process is
 * killed. The test binary plays two roles. When STUDY_WRITER_FILE is set, main() skips the tests
 * and writes notes until it is killed. killedWhileWriting starts that same executable as a child
 * and reads the numbers the child prints as it commits each note. Each test uses its own database
 * in a fresh temporary directory.
 */
#include "shell/study_command.h"
#include "state/current_location.h"
#include "study/study_journal.h"
#include "study/study_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sqlite3.h>

namespace {

// Builds an anchor on a whole verse of a flat book, with part and section spelt "null" as the flat
// book's place is spelt elsewhere.
StudyAnchor verse(const QString& book, const QString& chapter, const QString& slokano)
{
    return StudyAnchor { book, QStringLiteral("null"), QStringLiteral("null"), chapter, slokano, -1, QString() };
}

// The writer the crash test kills: notes one after another, each number printed once committed.
int writeUntilKilled(const QString& file)
{
    StudyStore store(file);
    QFile out;
    // The QFile wraps the C stdout stream so each number can be written and flushed on its own.
    out.open(stdout, QIODevice::WriteOnly);
    for (int i = 0; i < 10000; ++i) {
        Note n;
        n.anchor = verse(QStringLiteral("Bhagavad Gita"), QStringLiteral("2"), QString::number(i));
        n.text = QStringLiteral("note %1").arg(i);
        // The number is printed only after addNote() returns, so every number the parent reads
        // stands for a note the store has committed.
        store.addNote(n);
        out.write(QByteArray::number(i) + '\n');
        // Flushing after each line lets the parent see every number at once, rather than in
        // batches that a kill would lose.
        out.flush();
    }
    return 0;
}

} // namespace

class TestStudy : public QObject {
    Q_OBJECT

private slots:
    // Standard paths are redirected to test locations, so nothing the store or journal resolves
    // touches the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Bookmarks, notes on verses and words, the chapter's marks, filters and search.
    void bookmarksAndNotes()
    {
        QTemporaryDir dir;
        StudyStore store(dir.filePath(QStringLiteral("study.sqlite")));
        const StudyAnchor v247 = verse(QStringLiteral("Bhagavad Gita"), QStringLiteral("2"), QStringLiteral("47"));
        const StudyAnchor v11 = verse(QStringLiteral("Ramayana"), QStringLiteral("1"), QStringLiteral("1"));
        store.addBookmark(v247, QStringLiteral("karma"));
        // addBookmark() returns the new row's id, which removeBookmark() takes.
        const qint64 other = store.addBookmark(v11, QString());
        QVERIFY(store.isBookmarked(v247));
        store.removeBookmark(other);
        QVERIFY(!store.isBookmarked(v11));

        Note onVerse;
        onVerse.anchor = v247;
        // Quotes, a semicolon and SQL words in the text; the search at the later assertion finds
        // them as plain text.
        onVerse.text = QStringLiteral("First paragraph.\n\nSecond paragraph, with ' and \" and ; DROP TABLE notes;");
        store.addNote(onVerse);
        Note onWord;
        onWord.anchor = v247;
        onWord.anchor.wordPosition = 2;
        onWord.anchor.wordText = QStringLiteral("ते");
        onWord.text = QStringLiteral("The dative of yuṣmad.");
        onWord.lemma = QStringLiteral("युष्मद्");
        onWord.everyOccurrence = true;
        // The id returned here is used to update and detach the note later.
        const qint64 wordNote = store.addNote(onWord);
        Note elsewhere;
        elsewhere.anchor = v11;
        elsewhere.text = QStringLiteral("Nārada");
        store.addNote(elsewhere);

        QCOMPARE(store.notes().size(), 3);
        QCOMPARE(store.notes(QStringLiteral("Ramayana")).size(), 1);
        // An empty book means any book; "drop table" matches the upper-case text, so the search
        // ignores case.
        QCOMPARE(store.notes(QString(), QStringLiteral("drop table")).size(), 1); // search is text, not SQL
        const QList<Note> ofVerse = store.notesOfVerse(v247);
        QCOMPARE(ofVerse.size(), 2);
        // The verse's own note comes first and the word note second, with its position, word,
        // lemma and flag kept.
        QCOMPARE(ofVerse[1].anchor, onWord.anchor);
        QVERIFY(ofVerse[1].everyOccurrence);
        QCOMPARE(ofVerse[1].lemma, onWord.lemma);
        // 47 is listed once, although it has a bookmark and two notes; the Ramayana note is in
        // another chapter.
        QCOMPARE(store.markedVerses(v247), QStringList({ QStringLiteral("47") }));

        // The pause ensures the update's time is later than every other note's, since the ordering
        // checked at the end depends on it.
        QThread::msleep(3); // a later change
        // The last argument clears everyOccurrence, as the check below shows.
        store.updateNote(wordNote, QStringLiteral("Dative or genitive."), false);
        store.setDetached(wordNote, true);
        const Note changed = store.notesOfVerse(v247)[1];
        QCOMPARE(changed.text, QStringLiteral("Dative or genitive."));
        QVERIFY(changed.detached); // kept and listed, never dropped
        QVERIFY(!changed.everyOccurrence);
        // notes() is ordered by last change, so the just-updated word note comes first although it
        // was not added last.
        QCOMPARE(store.notes().constFirst().id, wordNote); // newest change first
    }

    // The history: newest first, one entry a verse, at most 200; the last read verse.
    void history()
    {
        QTemporaryDir dir;
        StudyStore store(dir.filePath(QStringLiteral("study.sqlite")));
        StudyAnchor last;
        // An empty store reports no last-read verse and leaves the anchor unset.
        QVERIFY(!store.lastRead(&last));
        for (int i = 0; i < 230; ++i)
            store.recordOpened(verse(QStringLiteral("Bhagavad Gita"), QStringLiteral("2"), QString::number(i)));
        // Verses 0 to 229 are opened, then 100 again. The limit keeps the newest 200, reopening
        // 100 moves it to the front rather than adding a second entry, and 229 is next.
        store.recordOpened(verse(QStringLiteral("Bhagavad Gita"), QStringLiteral("2"), QStringLiteral("100")));
        const QList<HistoryEntry> entries = store.history();
        QCOMPARE(entries.size(), StudyStore::historyLimit);
        QCOMPARE(entries.first().anchor.slokano, QStringLiteral("100"));
        QCOMPARE(entries[1].anchor.slokano, QStringLiteral("229"));
        QVERIFY(store.lastRead(&last));
        QCOMPARE(last.slokano, QStringLiteral("100"));
        // history() filtered by a book that was never opened gives nothing.
        QCOMPARE(store.history(QStringLiteral("Ramayana")).size(), 0);
    }

    // The journal records the verse the location settles on, off the interface thread.
    void journalFollowsTheLocation()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        CurrentLocation location;
        {
            StudyJournal journal(file);
            // The journal watches the location's changes; the five setters below act like a reader
            // moving to a verse.
            journal.follow(&location);
            location.setCurrentBook(QStringLiteral("Ramayana"));
            location.setCurrentPart(QStringLiteral("Bala Kanda"));
            location.setCurrentSection(QStringLiteral("Sarga 1"));
            location.setCurrentChapter(QStringLiteral("1"));
            location.setCurrentSlokaNo(QStringLiteral("3"));
            // Lets the journal take in the location's change notifications before it is destroyed
            // at the end of the scope.
            QCoreApplication::processEvents();
        } // the journal writes what it was handed before it goes
        StudyAnchor last;
        // A new store on the same file reads what the journal wrote, so the write has landed on
        // disk.
        QVERIFY(StudyStore(file).lastRead(&last));
        QCOMPARE(last.book, QStringLiteral("Ramayana"));
        QCOMPARE(last.section, QStringLiteral("Sarga 1"));
        QCOMPARE(last.slokano, QStringLiteral("3"));
    }

    // Notes imported from a JSON file come back equal from the export; a second import adds nothing;
    // the Markdown export quotes the verse under its reference.
    void exportAndImport()
    {
        QTemporaryDir dir;
        // One bookmark and two notes, the second on a word with its lemma; the export below must
        // give this same document back.
        const QByteArray original = R"({
    "bookmarks": [
        { "book": "Bhagavad Gita", "chapter": "2", "created": "2026-01-02T03:04:05.000Z", "label": "karma",
          "part": "null", "section": "null", "slokano": "47" }
    ],
    "format": "quilloras-study",
    "notes": [
        { "book": "Bhagavad Gita", "chapter": "2", "created": "2026-01-02T03:04:05.000Z", "everyOccurrence": false,
          "modified": "2026-01-03T03:04:05.000Z", "part": "null", "section": "null", "slokano": "47",
          "text": "Action, not its fruits.\n\nSee 3.19.", "verseLines": ["कर्मण्येवाधिकारस्ते मा फलेषु कदाचन ।"] },
        { "book": "Ramayana", "chapter": "1", "created": "2026-02-02T03:04:05.000Z", "everyOccurrence": true,
          "lemma": "नारद", "modified": "2026-02-02T03:04:05.000Z", "part": "Bala Kanda", "section": "Sarga 1",
          "slokano": "1", "text": "The sage.", "verseLines": [], "wordPosition": 0, "wordText": "नारदं" }
    ],
    "version": 1
})";
        const QString input = dir.filePath(QStringLiteral("in.json"));
        QFile in(input);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(original);
        in.close();
        const QString db = dir.filePath(QStringLiteral("study.sqlite"));
        // The same out buffer is used for every run, so after the first run only the end of its
        // contents can be checked.
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        QCOMPARE(StudyCommand::run({ "quilloras", "--import-notes", input, "--study-database", db }, out, err),
            int(StudyCommand::Done));
        // Three items: one bookmark and two notes.
        QCOMPARE(out.data(), QByteArray("3 notes and bookmarks imported.\n"));
        QCOMPARE(StudyCommand::run({ "quilloras", "--import-notes", input, "--study-database", db }, out, err),
            int(StudyCommand::Done));
        // Items already present are recognised, so importing the same file again adds none.
        QVERIFY(out.data().endsWith("0 notes and bookmarks imported.\n"));

        const QString exported = dir.filePath(QStringLiteral("out.json"));
        QCOMPARE(StudyCommand::run({ "quilloras", "--export-notes", exported, "--study-database", db }, out, err),
            int(StudyCommand::Done));
        QFile back(exported);
        QVERIFY(back.open(QIODevice::ReadOnly));
        // The comparison is between parsed JSON documents, so the order and spacing of keys in the
        // file do not matter.
        QCOMPARE(QJsonDocument::fromJson(back.readAll()), QJsonDocument::fromJson(original));

        const QString markdown = dir.filePath(QStringLiteral("notes.md"));
        // The same option with a .md name writes Markdown instead of JSON.
        QCOMPARE(StudyCommand::run({ "quilloras", "--export-notes", markdown, "--study-database", db }, out, err),
            int(StudyCommand::Done));
        QFile md(markdown);
        QVERIFY(md.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(md.readAll());
        // Each note sits under a heading with its reference, with the verse's lines quoted beneath
        // and then the note's text.
        QVERIFY2(text.contains(QStringLiteral("## Bhagavad Gita 2.47\n\n> कर्मण्येवाधिकारस्ते मा फलेषु कदाचन ।\n\n"
                                              "Action, not its fruits.\n\nSee 3.19.\n")),
            qPrintable(text));
        // The heading names part and section, and wordPosition 0 is shown as word 1, followed by
        // the word itself.
        QVERIFY(text.contains(QStringLiteral("## Ramayana, Bala Kanda, Sarga 1 1.1, word 1 (नारदं)\n")));

        // Files that are not an export are refused in plain words.
        QFile bad(input);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Valid JSON, but without the export's format and version fields.
        bad.write("{\"notes\": []}");
        bad.close();
        // A fresh error buffer, so the refusal text can be compared whole.
        QBuffer err2;
        err2.open(QIODevice::WriteOnly);
        QCOMPARE(StudyCommand::run({ "quilloras", "--import-notes", input, "--study-database", db }, out, err2),
            int(StudyCommand::Refused));
        QCOMPARE(err2.data(), QByteArray("The file is not a notes export of this reader.\n"));
    }

    // A reader killed in the middle of 10,000 edits keeps every edit that was committed.
    void killedWhileWriting()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STUDY_WRITER_FILE"), file);
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());
        int committed = -1;
        QByteArray pending;
        // Each wait gives the child up to 20 seconds; reading stops once note 1500 is known to be
        // committed, or when the child goes quiet.
        while (committed < 1500 && writer.waitForReadyRead(20000)) {
            pending += writer.readAllStandardOutput();
            // Output can end mid-line; only complete lines are read, and the partial tail is kept
            // for the next round.
            const int end = pending.lastIndexOf('\n');
            if (end < 0)
                continue;
            const QList<QByteArray> lines = pending.left(end).split('\n');
            // The last complete line is the highest committed index; with numbering from 0, index
            // 1500 means 1501 notes.
            committed = lines.last().toInt();
            pending = pending.mid(end + 1);
        }
        QVERIFY2(committed >= 1500, "the writer did not get far enough");
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        // The child writes indices 0 to 9999, so anything below 9999 shows it was stopped before
        // finishing.
        QVERIFY(committed < 9999); // killed in the middle
        StudyStore store(file);
        const QList<Note> notes = store.notes(QStringLiteral("Bhagavad Gita"));
        // The child may have committed more after the last number read, so at least committed + 1
        // notes must be present, possibly more.
        QVERIFY2(notes.size() >= committed + 1, qPrintable(QStringLiteral("%1 notes, %2 committed").arg(notes.size()).arg(committed)));
        sqlite3* db = nullptr;
        // The file is opened read-only through SQLite itself, apart from StudyStore, so the check
        // sees the file as it is.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        // integrity_check answers with a single row reading "ok" when it finds no damage.
        QCOMPARE(sqlite3_step(check), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))), QByteArray("ok"));
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
};

int main(int argc, char* argv[])
{
    // Child mode: the writer needs an event-loop application too, but runs no tests and returns
    // only if it is never killed.
    if (qEnvironmentVariableIsSet("STUDY_WRITER_FILE")) {
        QCoreApplication app(argc, argv);
        return writeUntilKilled(qEnvironmentVariable("STUDY_WRITER_FILE"));
    }
    QCoreApplication app(argc, argv);
    TestStudy test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_study.moc"
