// build_search_index BOOKS_FOLDER [-o OUT.sqlite]: builds the search index of a library (the books
// folder of a site: books.json and the books' folders) into OUT.sqlite (default
// BOOKS_FOLDER/search.sqlite). Documents that cannot be read are skipped with a line on standard
// error naming them; a failure ends with "file: reason" and exit status 1; wrong arguments exit 2.

#include "search/search_index_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <stdexcept>

namespace {

void print(FILE* stream, const QString& text)
{
    const QByteArray utf8 = text.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
}

}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString usage = QStringLiteral("usage: build_search_index BOOKS_FOLDER [-o OUT.sqlite]");
    QStringList args = QCoreApplication::arguments().mid(1);
    QString folder;
    QString output;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == u"-o" && !args.isEmpty() && output.isEmpty()) {
            output = args.takeFirst();
        } else if (!arg.startsWith(u'-') && folder.isEmpty()) {
            folder = arg;
        } else {
            print(stderr, QStringLiteral("build_search_index: unexpected argument \"%1\"\n%2").arg(arg, usage));
            return 2;
        }
    }
    if (folder.isEmpty()) {
        print(stderr, usage);
        return 2;
    }
    if (output.isEmpty())
        output = QDir(folder).filePath(QStringLiteral("search.sqlite"));
    QStringList warnings;
    try {
        SearchIndexBuilder::build(folder, output, {}, &warnings);
    } catch (const std::exception& error) {
        for (const QString& warning : std::as_const(warnings))
            print(stderr, warning);
        print(stderr, QStringLiteral("build_search_index: ") + QString::fromUtf8(error.what()));
        return 1;
    }
    for (const QString& warning : std::as_const(warnings))
        print(stderr, warning);
    print(stdout, QDir::toNativeSeparators(output));
    return 0;
}
