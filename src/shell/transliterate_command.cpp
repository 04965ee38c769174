#include "transliterate_command.h"

#include "script/script_scheme.h"
#include "script/transliteration_engine.h"
#include "shell/deployment_settings.h"

#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>
#include <poll.h>

namespace {

void write(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
    if (auto* file = qobject_cast<QFile*>(&device))
        file->flush(); // a line at a time through a pipe
}

// Whether more input is there to read without waiting: the output is written out before a wait, so
// that a line given through a pipe comes back at once, and gathered while input keeps coming.
bool moreInputReady(QIODevice& input)
{
    if (input.bytesAvailable() > 0)
        return true;
    auto* file = qobject_cast<QFile*>(&input);
    if (!file || file->handle() < 0)
        return !input.atEnd();
    pollfd ready { file->handle(), POLLIN, 0 };
    return ::poll(&ready, 1, 0) > 0;
}

// One line without its line end ("\n" or "\r\n").
QString lineOf(QByteArray bytes)
{
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace

int TransliterateCommand::run(const QStringList& args, QIODevice& input, QIODevice& output, QIODevice& errors)
{
    const DeploymentSettings deployment
        = DeploymentSettings::fromCommandLine(args, QProcessEnvironment::systemEnvironment(), QString());
    if (!deployment.ok()) {
        write(errors, deployment.errorText + QStringLiteral("\n\n") + deployment.helpText);
        return Refused;
    }
    const ScriptScheme* scheme = ScriptScheme::find(deployment.transliterateScheme);
    if (!scheme) {
        write(errors,
            QStringLiteral("Unknown scheme: \"%1\". The schemes are: %2.\n")
                .arg(deployment.transliterateScheme, ScriptScheme::keyList()));
        return Refused;
    }
    TransliterationEngine& engine = TransliterationEngine::instance();
    const QString failure = engine.prepare(*scheme);
    if (!failure.isEmpty()) {
        write(errors, QStringLiteral("Cannot convert to %1: %2.\n").arg(scheme->label, failure));
        return Refused;
    }
    // The text is read back to Devanagari first when --from says how it is written; into Devanagari
    // the scheme is told from the letters unless --from names it. With auto, the scheme found in one
    // line holds for the lines after it that do not show theirs (plain ASCII, say).
    QString from = deployment.transliterateFrom;
    if (from.isNull() && scheme->route == ScriptScheme::Route::AsStored)
        from = QStringLiteral("auto");
    QString found;
    const auto convert = [&](const QString& text) {
        if (from.isNull())
            return engine.convert(text, *scheme);
        QString key = from;
        if (from == u"auto") {
            const QString detected = TransliterationEngine::detectScheme(text);
            if (!detected.isEmpty())
                found = detected;
            if (!found.isEmpty())
                key = found;
        }
        return engine.convert(TransliterationEngine::toDevanagari(text, key), *scheme);
    };
    if (!deployment.transliterateText.isEmpty()) {
        write(output, convert(deployment.transliterateText.join(u' ')) + u'\n');
        return Done;
    }
    // Line by line as it arrives: an empty read is the end of the input (a blank line reads "\n").
    // What is converted is gathered and written out when the input pauses or much has gathered.
    QByteArray pending;
    for (QByteArray line = input.readLine(); !line.isEmpty(); line = input.readLine()) {
        pending += (convert(lineOf(line)) + u'\n').toUtf8();
        if (pending.size() >= (1 << 20) || !moreInputReady(input)) {
            output.write(pending);
            if (auto* file = qobject_cast<QFile*>(&output))
                file->flush();
            pending.clear();
        }
    }
    output.write(pending);
    return Done;
}

int TransliterateCommand::run(const QStringList& args)
{
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    return run(args, in, out, err);
}
