#include "transliterate_command.h"

#include "script/script_scheme.h"
#include "script/transliteration_engine.h"
#include "shell/deployment_settings.h"

#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

namespace {

void write(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
    if (auto* file = qobject_cast<QFile*>(&device))
        file->flush(); // a line at a time through a pipe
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
    if (!deployment.transliterateText.isEmpty()) {
        write(output, engine.convert(deployment.transliterateText.join(u' '), *scheme) + u'\n');
        return Done;
    }
    // Line by line as it arrives: an empty read is the end of the input (a blank line reads "\n").
    for (QByteArray line = input.readLine(); !line.isEmpty(); line = input.readLine())
        write(output, engine.convert(lineOf(line), *scheme) + u'\n');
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
