#include "lookup_command.h"

#include "content/api_client.h"
#include "content/content_error.h"
#include "content/dictionary_source.h"
#include "content/meaning_formatter.h"
#include "lexicon/content_lexicon.h"
#include "lexicon/dictionary_shelf.h"
#include "lexicon/lexicon_lookup.h"
#include "lexicon/meaning_markup.h"
#include "search/query_reader.h"
#include "shell/deployment_settings.h"

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <cstdio>
#include <unistd.h>
#include <optional>

namespace {

struct Answer {
    QList<DictionaryEntry> entries;
    std::optional<QString> failure;
    QStringList notices;
};

// Runs the lookup to its end, failure included: a failing task never ends QCoro::waitFor.
QCoro::Task<Answer> answerOf(DictionarySource& source, QString word)
{
    Answer answer;
    try {
        answer.entries = co_await source.lookup(std::move(word));
    } catch (const ContentError& error) {
        answer.failure = error.text();
    }
    answer.notices = source.notices();
    co_return answer;
}

void print(FILE* stream, const QString& text)
{
    // Dictionary text is not the terminal's to obey: escape sequences in it could clear or retitle
    // the terminal, so a terminal gets it without control characters.
    const QByteArray utf8 = (::isatty(::fileno(stream)) ? LookupCommand::withoutControls(text) : text).toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fflush(stream);
}

} // namespace

QString LookupCommand::format(const QList<DictionaryEntry>& entries)
{
    QStringList blocks;
    for (const DictionaryEntry& entry : entries)
        blocks << entry.dict + u'\n'
                + (entry.asWritten || MeaningMarkup::isMarked(entry.meaning)
                        ? MeaningMarkup::render(entry.meaning, entry.asWritten).plain
                                                          : MeaningFormatter::parseMeaning(entry.meaning))
                + u'\n';
    return blocks.join(u'\n');
}

QString LookupCommand::withoutControls(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
        if (!control)
            kept += c;
    }
    return kept;
}

LookupCommand::Outcome LookupCommand::lookUp(const ContentSettings& settings, const QString& word)
{
    ApiClient client([](const QString&) {}, settings);
    DictionarySource source(&client);
    const Answer answer = QCoro::waitFor(answerOf(source, word));
    QString notices; // the dictionary files of a folder that were skipped, before the answer
    for (const QString& notice : answer.notices)
        notices += notice + u'\n';
    if (answer.failure)
        return { Unreadable, QString(), notices + QStringLiteral("Error: ") + *answer.failure + u'\n' };
    if (answer.entries.isEmpty()) {
        QString none = QStringLiteral("No dictionary entries found.\n");
        // The nearest headwords, as the dictionary views offer them.
        const QStringList near = DictionaryShelf::instance().isOpen()
            ? DictionaryShelf::instance().lookup()->suggestionsFor(word)
            : QStringList();
        if (!near.isEmpty())
            none += QStringLiteral("Did you mean: ") + near.join(QLatin1String(", ")) + u'\n';
        return { NoneFound, none, notices };
    }
    return { Found, format(answer.entries), notices };
}

int LookupCommand::run(const QStringList& args, const QString& applicationDir)
{
    const DeploymentSettings deployment
        = DeploymentSettings::fromCommandLine(args, QProcessEnvironment::systemEnvironment(), QString(),
            DeploymentSettings::locateBundledDictionary(applicationDir));
    if (!deployment.ok()) {
        print(stderr, deployment.errorText + QStringLiteral("\n\n") + deployment.helpText);
        return Unreadable;
    }
    // The source's console lines are the notices printed below: not twice. Other messages go where
    // they went; the handler before is back when the command is done.
    static QtMessageHandler before = nullptr;
    before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtInfoMsg)
            before(type, context, message);
    });
    const auto restore = qScopeGuard([] { qInstallMessageHandler(before); });
    ContentLexicon::install(); // offline lookups go through the lexicon
    DictionaryShelf::instance().openFor(deployment.content.dictionaryBase); // the user's dictionaries too
    DictionarySource::setSpellings([](const QString& word) { return QueryReader::lookupCandidates(word); });
    const Outcome outcome = lookUp(deployment.content, deployment.lookupWord);
    print(stdout, outcome.output);
    print(stderr, outcome.errors);
    return outcome.status;
}
