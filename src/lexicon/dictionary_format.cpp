/*
 * Turns a list of dictionary files into one source per dictionary, each with its format and
 * absolute path. The file suffix decides the format first, and the .idx, .syn and .dict parts are
 * mapped to their .ifo or .index. A file with an unknown suffix is recognised from its first 4096
 * bytes. Files that do not exist, are not regular files, or match no format abort the whole call
 * with a ContentError.
 */
#include "dictionary_format.h"

#include "content_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString lowerName(const QString& path) { return QFileInfo(path).fileName().toLower(); }

bool endsWithAny(const QString& name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes) {
        if (name.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

// The path without the suffix (kept in its own case).
QString stem(const QString& path, qsizetype suffixLength) { return path.left(path.size() - suffixLength); }

// Returns the first suffix in list order whose file exists.
QString sibling(const QString& base, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes) {
        if (QFileInfo(base + QLatin1String(suffix)).isFile())
            return base + QLatin1String(suffix);
    }
    return QString();
}

// The format a file's first bytes show; false when none.
bool sniff(const QString& path, DictionaryFormat::Kind& kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(4096);
    // A UTF-8 byte order mark is removed so it does not hide the StarDict signature.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    if (head.startsWith("StarDict's dict ifo file")) {
        kind = DictionaryFormat::Kind::StarDict;
        return true;
    }
    const QByteArray trimmed = head.trimmed();
    if (trimmed.startsWith('[')) {
        kind = DictionaryFormat::Kind::Json;
        return true;
    }
    if (trimmed.startsWith('#') || (trimmed.contains('|') && !trimmed.contains('\t'))) {
        kind = DictionaryFormat::Kind::Babylon;
        return true;
    }
    // With no line break in the sample, indexOf gives -1 and left takes the whole sample.
    const QByteArray firstLine = trimmed.left(trimmed.indexOf('\n'));
    const QList<QByteArray> fields = firstLine.split('\t');
    if (fields.size() == 3) {
        static const QByteArray digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        bool numbers = !fields[1].isEmpty() && !fields[2].trimmed().isEmpty();
        for (const char c : fields[1] + fields[2].trimmed())
            numbers = numbers && digits.contains(c);
        if (numbers) {
            kind = DictionaryFormat::Kind::Dictd;
            return true;
        }
    }
    if (fields.size() == 2) {
        kind = DictionaryFormat::Kind::Tsv;
        return true;
    }
    return false;
}

} // namespace

// Gives the name shown for each format; the empty string is for a value outside the enum.
QString DictionaryFormat::label(Kind kind)
{
    switch (kind) {
    case Kind::StarDict:
        return QStringLiteral("StarDict");
    case Kind::Dictd:
        return QStringLiteral("dictd");
    case Kind::Babylon:
        return QStringLiteral("Babylon source");
    case Kind::Json:
        return QStringLiteral("JSON");
    case Kind::Tsv:
        return QStringLiteral("tab-separated text");
    }
    return QString();
}

QList<DictionaryFormat::Source> DictionaryFormat::recognise(const QStringList& files)
{
    QList<Source> sources;
    // Sources are deduplicated by absolute path, so "a.idx" and "a.ifo" given together yield a
    // single StarDict source.
    auto add = [&](Kind kind, const QString& path) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        for (const Source& source : sources) {
            if (source.path == absolute)
                return;
        }
        sources.append({ kind, absolute });
    };
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.exists())
            throw ContentError::exception(
                QStringLiteral("The dictionary file %1 does not exist.").arg(QDir::toNativeSeparators(file)));
        if (!info.isFile())
            throw ContentError::exception(
                QStringLiteral("The dictionary file %1 is not a regular file.").arg(QDir::toNativeSeparators(file)));
        const QString name = lowerName(file);
        if (name.endsWith(QLatin1String(".ifo"))) {
            add(Kind::StarDict, file);
        } else if (name.endsWith(QLatin1String(".index"))) {
            add(Kind::Dictd, file);
        } else if (endsWithAny(name, { ".idx", ".idx.gz", ".idx.dz", ".syn", ".syn.dz", ".dict", ".dict.dz" })) {
            // One file of a StarDict or dictd dictionary: the dictionary it belongs to.
            const qsizetype suffix = name.endsWith(QLatin1String(".dz")) || name.endsWith(QLatin1String(".gz"))
                ? name.lastIndexOf(u'.', name.size() - 4)
                : name.lastIndexOf(u'.');
            // For "words.dict.dz", the search starts before ".dz" and finds the dot at 5, so 8
            // characters are cut, leaving "words".
            const QString base = stem(file, name.size() - suffix);
            // When a StarDict .ifo and a dictd .index share the base name, the .ifo wins.
            if (const QString ifo = sibling(base, { ".ifo" }); !ifo.isEmpty())
                add(Kind::StarDict, ifo);
            else if (const QString index = sibling(base, { ".index" }); !index.isEmpty())
                add(Kind::Dictd, index);
            else
                throw ContentError::exception(
                    QStringLiteral("The dictionary file %1 is part of a dictionary whose .ifo or .index is missing.")
                        .arg(QDir::toNativeSeparators(file)));
        } else if (endsWithAny(name, { ".babylon", ".gls" })) {
            add(Kind::Babylon, file);
        } else if (name.endsWith(QLatin1String(".json"))) {
            add(Kind::Json, file);
        } else if (name.endsWith(QLatin1String(".tsv"))) {
            add(Kind::Tsv, file);
        } else {
            // Only files whose suffix matched nothing are opened and sniffed.
            Kind kind;
            if (!sniff(file, kind))
                throw ContentError::exception(QStringLiteral("The file %1 is in no dictionary format the reader knows "
                                                             "(StarDict, dictd, Babylon source, JSON, TSV).")
                                                  .arg(QDir::toNativeSeparators(file)));
            add(kind, file);
        }
    }
    return sources;
}
