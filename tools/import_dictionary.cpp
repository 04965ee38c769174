// The dictionary importer as a program of its own, for the build: it makes the bundled dictionary
// with the same code as `quilloras --import-dictionary` (the reader itself is built after it).
//
// Usage: quilloras_import_dictionary --import-dictionary FILE... --output OUT.sqlite [--name NAME]
//        [--headword-scheme SCHEME] [--strict]

#include "lexicon/import_command.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return ImportCommand::run(QCoreApplication::arguments());
}
