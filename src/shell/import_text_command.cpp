/*
 * Turns the --import-text command line into Arguments and runs CorpusImporter with them. run calls
 * parse first and returns 2 on any argument error, so the importer only runs with inputs, an
 * output folder and a known scheme. Problems go to standard error and the summary to standard
 * output; an exception thrown by the import gives status 1.
 */
#include "import_text_command.h"
#include "corpus/corpus_importer.h"
#include "corpus/corpus_script.h"

#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>

const QString ImportTextCommand::usage = QStringLiteral(
    "usage: quilloras --import-text FILE|FOLDER... --output SITE [--title NAME] [--text-scheme SCHEME]\n"
    "  SCHEME: auto (the default), devanagari, iast, iso15919, hk, slp1\n");

ImportTextCommand::Arguments ImportTextCommand::parse(const QStringList& args)
{
    Arguments parsed;
    bool inInputs = false;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        // Accepts "--name=value" or "--name value". It also returns true when the value is
        // missing, with the error set, so the else-if chain stops and the error check below
        // returns.
        const auto takeValue = [&](const QString& name) -> bool {
            if (arg.startsWith(name + QLatin1Char('='))) {
                value = arg.mid(name.size() + 1);
                return true;
            }
            if (arg != name)
                return false;
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("%1 needs a value").arg(name);
                return true;
            }
            value = args[++i];
            return true;
        };
        // Bare arguments are inputs only after --import-text and until another option:
        // "--import-text a b --output s" gives inputs a and b.
        if (arg == QLatin1String("--import-text")) {
            inInputs = true;
        } else if (arg.startsWith(QLatin1String("--import-text="))) {
            // 14 is the length of "--import-text=".
            parsed.inputs << arg.mid(14);
            inInputs = true;
        } else if (takeValue(QStringLiteral("--output"))) {
            parsed.output = value;
            inInputs = false;
        } else if (takeValue(QStringLiteral("--title"))) {
            parsed.title = value;
            inInputs = false;
        } else if (takeValue(QStringLiteral("--text-scheme"))) {
            // Lowercased, so "IAST" is checked as "iast".
            parsed.scheme = value.toLower();
            inInputs = false;
        } else if (arg.startsWith(QLatin1String("--"))) {
            parsed.error = QStringLiteral("Unknown option %1").arg(arg);
        } else if (inInputs) {
            parsed.inputs << arg;
        } else {
            parsed.error = QStringLiteral("Unexpected argument %1").arg(arg);
        }
        // Stops at the first wrong argument.
        if (!parsed.error.isEmpty())
            return parsed;
    }
    // Checked in this order, so only the first missing piece is reported.
    if (parsed.inputs.isEmpty())
        parsed.error = QStringLiteral("No file or folder to import");
    else if (parsed.output.isEmpty())
        parsed.error = QStringLiteral("No --output folder");
    else if (!CorpusScript::isKnown(parsed.scheme))
        parsed.error = QStringLiteral("Unknown text scheme %1").arg(parsed.scheme);
    return parsed;
}

int ImportTextCommand::run(const QStringList& args)
{
    const Arguments parsed = parse(args);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", qPrintable(parsed.error), qPrintable(usage));
        return 2;
    }
    CorpusImporter::Options options;
    options.inputs = parsed.inputs;
    options.output = parsed.output;
    options.title = parsed.title;
    options.scheme = parsed.scheme;
    QElapsedTimer timer;
    timer.start();
    try {
        const ImportReport report = CorpusImporter::run(options);
        for (const QString& problem : report.problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        // When more pieces were skipped than problems listed, the rest is counted: with 12 skipped
        // and 10 listed, it prints "... and 2 more".
        if (report.skipped > report.problems.size())
            std::fprintf(stderr, "... and %lld more\n", static_cast<long long>(report.skipped - report.problems.size()));
        std::printf("%s\n", qPrintable(report.summary()));
        // elapsed() is in milliseconds, so 2345 prints as 2.3 s.
        std::printf("Written to %s in %.1f s\n", qPrintable(options.output), double(timer.elapsed()) / 1000.0);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
