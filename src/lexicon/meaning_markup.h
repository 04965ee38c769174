#pragma once

#include <QString>
#include <QStringList>

// How a dictionary meaning is shown. A meaning that its dictionary wrote with markup or line
// breaks is shown as written, through a safe subset: <b> (<strong>), <i> (<em>), <u>, <sup>, <sub>,
// line breaks (<br>, paragraphs and other blocks, plain line breaks), links, and HTML character
// references. Links keep their text; only http(s) addresses (opened in the system's browser when
// clicked) and "bword://" cross-references (looked up) stay links. Images, styles, scripts and
// every other tag never reach the view: unknown tags are dropped with their text kept (the text of
// <script> and <style> goes with them). A meaning without markup or line breaks keeps the reading
// layout of MeaningFormatter, unless it comes from a dictionary in a standard format.
//
// The result comes in pieces of bounded length (each a complete rich text with its tags closed),
// so that a view lays out only what it shows: a meaning of megabytes costs what one screen costs.
class MeaningMarkup {
public:
    struct Shown {
        QStringList pieces; // safe rich text, in order
        QString plain; // the same text without markup, line breaks as "\n"
    };
    static Shown render(const QString& meaning, int pieceLength = defaultPieceLength)
    {
        return render(meaning, false, pieceLength);
    }
    // `asWritten`: the meaning keeps its dictionary's layout even without markup or line breaks.
    static Shown render(const QString& meaning, bool asWritten, int pieceLength = defaultPieceLength);
    static bool isMarked(const QString& meaning);
    // The link target kept for an href, or "" when it is to be shown as text only.
    static QString safeLink(const QString& href);

    static constexpr int defaultPieceLength = 2000;
};
