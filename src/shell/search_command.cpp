/*
 * Implements the command-line search. run builds the content settings from the arguments and the
 * environment, locates the site's search index through ApiClient by waiting on the coroutine,
 * falls back to a build-made index for a local folder site, opens that index and the user
 * library's index, and passes both to search. search runs the query twice, first by the typed
 * words and then as lemmas, appends the lemma hits that are not already present, and formats one
 * tab-separated line per verse. Failures in either function become the Failed status with a
 * message meant for standard error.
 */
#include "search_command.h"

#include "content/api_client.h"
#include "content/content_error.h"
#include "corpus/user_library.h"
#include "search/library_index.h"
#include "search/library_search.h"
#include "search/query_reader.h"
#include "shell/deployment_settings.h"
#include "state/verse_reference.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

namespace {

// Writes the raw UTF-8 bytes and flushes at once, so lines on stdout and stderr appear in the
// order they were printed.
void print(FILE* stream, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fflush(stream);
}

// failure is set when the fetch threw a ContentError; file may be empty with no failure, which
// means the site has no index of its own.
struct Located {
    QString file;
    QString failure;
};

// Runs the location to its end, failure included: a failing task never ends QCoro::waitFor.
QCoro::Task<Located> locate(ApiClient& client, QString cacheFile)
{
    Located located;
    // Only ContentError is turned into a failure text; any other exception leaves the task
    // unhandled.
    try {
        located.file = co_await client.fetchSearchIndex(std::move(cacheFile));
    } catch (const ContentError& error) {
        located.failure = error.text();
    }
    co_return located;
}

// Text that came from the index, on one line: control characters (a terminal's escapes among
// them) and line breaks become spaces.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        // Other_Control takes in tab, newline and escape, so a tab inside index text cannot add a
        // column to the tab-separated output.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

SearchCommand::Outcome SearchCommand::search(LibraryIndex* index, LibraryIndex* userIndex, const QString& query)
{
    // A query with no searchable word is refused before either index is touched.
    if (QueryReader(query).isEmpty())
        return { Failed, QString(), QStringLiteral("Error: the query \"%1\" holds no word to search for.\n").arg(query) };
    QList<SearchHit> hits;
    try {
        // The verses holding the words typed, then those holding forms of them read as lemmas.
        hits = LibrarySearch::searchBoth(index, userIndex, query, false, resultLimit);
        QSet<QString> seen;
        // Fields are joined with a NUL character so names holding spaces or commas cannot run into
        // each other; the "u" mark keeps the same reference in the site and in the user's library
        // as two separate verses.
        const auto key = [](const SearchHit& hit) {
            return QStringList { hit.userLibrary ? QStringLiteral("u") : QString(), hit.book, hit.part, hit.section,
                hit.chapter, hit.slokano }
                .join(QChar(0));
        };
        for (const SearchHit& hit : std::as_const(hits))
            seen.insert(key(hit));
        // Lemma hits go after all exact hits, in their own order. A verse found both ways keeps
        // its exact-search place and matched words. Each search is capped at resultLimit, so the
        // merged list can hold up to twice that many.
        for (SearchHit& hit : LibrarySearch::searchBoth(index, userIndex, query, true, resultLimit)) {
            if (!seen.contains(key(hit))) {
                seen.insert(key(hit));
                hits << std::move(hit);
            }
        }
    } catch (const ContentError& error) {
        // A ContentError from either search drops any hits already gathered.
        return { Failed, QString(), QStringLiteral("Error: ") + error.text() + u'\n' };
    }
    if (hits.isEmpty())
        return { NoneFound, QString(), QStringLiteral("No verse found.\n") };
    QString output;
    for (const SearchHit& hit : std::as_const(hits)) {
        const QString reference = VerseReference::text(
            hit.book, hit.part, hit.section, hit.chapter, hit.slokano, {}, QStringLiteral("devanagari"));
        // Each line is the reference, a TAB and the matched words; a user-library verse gets a
        // third column.
        output += oneLine(reference) + u'\t' + oneLine(hit.matchedWords.join(u' '))
            + (hit.userLibrary ? QStringLiteral("\tyour library") : QString()) + u'\n';
    }
    return { Found, output, QString() };
}

int SearchCommand::run(const QStringList& args, const QString& applicationDir)
{
    // Set before anything reads standard paths, since the cache location below is built from these
    // names.
    QCoreApplication::setOrganizationName(QStringLiteral("Quilloras"));
    QCoreApplication::setApplicationName(QStringLiteral("Quilloras"));
    const QString bundledSite = DeploymentSettings::locateBundledSite(applicationDir);
    const DeploymentSettings deployment
        = DeploymentSettings::fromCommandLine(args, QProcessEnvironment::systemEnvironment(), bundledSite);
    if (!deployment.ok()) {
        print(stderr, deployment.errorText + QStringLiteral("\n\n") + deployment.helpText);
        return Failed;
    }
    ContentSettings content = deployment.content;
    // The bundled index replaces the configured index file only when the site in use is the
    // bundled one.
    if (!bundledSite.isEmpty() && content.siteOrigin == bundledSite)
        content.searchIndexFile = DeploymentSettings::locateBundledSearchIndex(applicationDir);
    content.userLibraryFolder = UserLibrary::defaultFolder();

    // The address reporter does nothing; there is no window to show it in.
    ApiClient client([](const QString&) {}, content);
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // waitFor runs an event loop until the task ends, which is why locate catches its own failure.
    Located located = QCoro::waitFor(locate(client, LibrarySearch::cacheFileFor(cacheFolder, content.siteOrigin)));
    if (!located.failure.isEmpty()) {
        print(stderr, QStringLiteral("Error: ") + located.failure + u'\n');
        return Failed;
    }
    // A folder site without its own index may have one that the build made for it.
    if (located.file.isEmpty() && !content.siteOrigin.isEmpty() && !content.searchIndexFile.isEmpty()
        && QFileInfo(content.searchIndexFile).isFile()
        && !content.siteOrigin.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        located.file = content.searchIndexFile;
    // An empty name means the user's library has no index.
    const QString userFile = LibrarySearch::userIndexFile(content.userLibraryFolder);
    if (located.file.isEmpty() && userFile.isEmpty()) {
        print(stderr, LibrarySearch::unavailableMessage + u'\n');
        return Failed;
    }
    // An index left null is passed to search as null; search accepts one missing index, and the
    // check above ensures both are never missing.
    std::unique_ptr<LibraryIndex> index;
    std::unique_ptr<LibraryIndex> userIndex;
    try {
        if (!located.file.isEmpty())
            index = std::make_unique<LibraryIndex>(located.file);
        if (!userFile.isEmpty())
            userIndex = std::make_unique<LibraryIndex>(userFile);
    } catch (const ContentError& error) {
        print(stderr, QStringLiteral("Error: ") + error.text() + u'\n');
        return Failed;
    }
    const Outcome outcome = search(index.get(), userIndex.get(), deployment.searchQuery);
    print(stdout, outcome.output);
    print(stderr, outcome.errors);
    // The Status values are the process exit codes.
    return outcome.status;
}
