#include "sqlite_dictionary.h"

#include "content_error.h"
#include "lexicon/headword_key.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

SqliteDictionary::SqliteDictionary(QString path)
    : _path(std::move(path))
{
}

SqliteDictionary::~SqliteDictionary() = default;

QString SqliteDictionary::normalisedKey(const QString& word) { return HeadwordKey::key(word); }

QStringList SqliteDictionary::dictionaryFiles(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ContentError::exception(
            QStringLiteral("The dictionary %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    if (!info.isDir())
        return { info.absoluteFilePath() };

    const QDir folder(info.absoluteFilePath());
    QStringList names = folder.entryList({ QStringLiteral("*.sqlite") }, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end()); // code-unit order: the same on every machine and locale
    if (names.isEmpty())
        throw ContentError::exception(QStringLiteral("The dictionary folder %1 holds no dictionary file (*.sqlite).")
                                          .arg(QDir::toNativeSeparators(path)));
    QStringList files;
    for (const QString& name : names)
        files << folder.filePath(name);
    return files;
}

void SqliteDictionary::_open()
{
    std::vector<std::unique_ptr<SqliteDictionaryFile>> files;
    for (const QString& file : dictionaryFiles(_path))
        files.push_back(std::make_unique<SqliteDictionaryFile>(file));
    _files = std::move(files);
}

QList<DictionaryEntry> SqliteDictionary::lookup(const QString& word)
{
    if (_files.empty())
        _open();
    const QString key = normalisedKey(word);
    QList<DictionaryEntry> entries;
    if (key.isEmpty())
        return entries;
    try {
        for (const auto& file : _files)
            file->appendEntries(key, entries);
        if (!entries.isEmpty())
            return entries;
        QStringList headwords;
        for (const auto& file : _files)
            file->appendHeadwords(key, headwords);
        for (const auto& file : _files) {
            for (const QString& headword : headwords)
                file->appendEntries(headword, entries);
        }
    } catch (const ContentError&) {
        _files.clear(); // a file that failed is opened afresh at the next lookup
        throw;
    }
    return entries;
}
