#pragma once

#include <QList>
#include <QString>
#include <optional>

// A word's place in prose order: "1.10" is poem 1, word 10. Numbers compare piece by piece as
// numbers, so 1.10 comes after 1.9, and "1.03" names the same place as "1.3".
class AnvayaNumber {
public:
    // The pieces of a text such as "1.3" (surrounding spaces allowed); none when the text is empty
    // or any piece is not a run of ASCII digits.
    static std::optional<AnvayaNumber> parse(const QString& text);

    const QList<int>& pieces() const { return _pieces; }
    // The canonical text: the pieces as decimal numbers joined by "." ("1.03" gives "1.3").
    QString key() const;

    friend bool operator<(const AnvayaNumber& a, const AnvayaNumber& b) { return a._pieces < b._pieces; }
    friend bool operator==(const AnvayaNumber& a, const AnvayaNumber& b) { return a._pieces == b._pieces; }

private:
    QList<int> _pieces;
};
