#include "sqlite_dictionary.h"

#include "content_error.h"
#include "offline_lexicon.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

SqliteDictionary::SqliteDictionary(QString path, UntrustedSqlite::Limits limits)
    : _path(std::move(path))
    , _limits(limits)
{
}

SqliteDictionary::~SqliteDictionary() = default;

QString SqliteDictionary::normalisedKey(const QString& word) { return OfflineLexicon::makers().key(word); }

QStringList SqliteDictionary::dictionaryFiles(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ContentError::exception(
            QStringLiteral("The dictionary %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    if (!info.isDir())
        return { info.absoluteFilePath() };

    const QDir folder(info.absoluteFilePath());
    // Every entry named *.sqlite, whatever it is: a FIFO or a folder so named is skipped with a notice.
    QStringList names = folder.entryList(
        { QStringLiteral("*.sqlite") }, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end()); // code-unit order: the same on every machine and locale
    if (names.isEmpty())
        throw ContentError::exception(QStringLiteral("The dictionary folder %1 holds no dictionary file (*.sqlite).")
                                          .arg(QDir::toNativeSeparators(path)));
    QStringList files;
    for (const QString& name : names)
        files << folder.filePath(name);
    return files;
}

QString SqliteDictionary::skippedMessage(const QString& failure)
{
    static const QString opening = QStringLiteral("Exception: ");
    static const QString unread = QStringLiteral(" could not be read: ");
    QString text = failure.startsWith(opening) ? failure.mid(opening.size()) : failure;
    const qsizetype at = text.indexOf(unread);
    if (at >= 0)
        text.replace(at, unread.size(), QStringLiteral(" was skipped: "));
    return text;
}

void SqliteDictionary::_open(QStringList* notices)
{
    const QStringList paths = dictionaryFiles(_path);
    _folder = QFileInfo(_path).isDir();
    std::vector<std::unique_ptr<SqliteDictionaryFile>> files;
    std::optional<ContentError> first;
    for (const QString& file : paths) {
        try {
            files.push_back(std::make_unique<SqliteDictionaryFile>(file, _limits));
        } catch (const ContentError& error) {
            if (!_folder)
                throw;
            if (!first)
                first = error;
            if (notices)
                *notices << skippedMessage(error.text());
        }
    }
    if (files.empty() && first)
        throw *first; // no file of the folder can answer
    _files = std::move(files);
}

QList<DictionaryEntry> SqliteDictionary::lookup(const QString& word, QStringList* notices)
{
    const QMutexLocker locked(&_lookup);
    if (_files.empty())
        _open(notices);
    const QString key = normalisedKey(word);
    QList<DictionaryEntry> entries;
    if (key.isEmpty())
        return entries;

    // A file that fails a query is dropped (told of once); the others go on answering.
    std::optional<ContentError> first;
    const auto each = [&](const auto& ask) {
        for (auto it = _files.begin(); it != _files.end();) {
            try {
                ask(**it);
                ++it;
            } catch (const ContentError& error) {
                if (!_folder) {
                    _files.clear(); // opened afresh at the next lookup
                    throw;
                }
                if (!first)
                    first = error;
                if (notices)
                    *notices << skippedMessage(error.text());
                it = _files.erase(it);
            }
        }
        if (_files.empty() && first)
            throw *first; // the next lookup opens the folder again
    };

    each([&](SqliteDictionaryFile& file) { file.appendEntries(key, entries); });
    if (!entries.isEmpty())
        return entries;
    QStringList headwords;
    each([&](SqliteDictionaryFile& file) { file.appendHeadwords(key, headwords); });
    each([&](SqliteDictionaryFile& file) {
        for (const QString& headword : headwords)
            file.appendEntries(headword, entries);
    });
    return entries;
}
