#pragma once

#include <QString>
#include <QStringList>

// The reader's font. Its family is a name of the reader's own (family), which the system's font
// configuration is told to read, weakly, as Noto Sans and then, for each Indic script the reader can
// show, the Noto Sans made for that script. Text in Latin letters is drawn in Noto Sans; for a run in
// another script the font configuration offers the fonts that cover that script's language first,
// so a script is only ever shaped in a font with its shaping tables. (Naming Noto Sans itself would
// make the toolkit try it first for every script and complain for each one it cannot shape.)
//
// apply() makes it the application's font before the views load: the window's controls (through the
// style's font, which starts from it), plain texts and the table's column measurement all use it.
class ReaderFont {
public:
    static const QString family;
    static QStringList preferredFamilies();
    static void apply();
};
