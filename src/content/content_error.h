#pragma once

#include <QString>
#include <exception>

// A failure inside the content layer. Every failure carries its text form, which is what the
// state holders keep and the views show after "Error: ".
class ContentError : public std::exception {
public:
    // A failure raised by the client itself: the text form is "Exception: " + message.
    static ContentError exception(const QString& message);
    // A JSON value of the wrong type (or a missing required key) in a record conversion, described
    // in plain words (see JsonFields::mismatch).
    static ContentError typeError(const QString& description);
    // A failure reported by the platform (network, decoding), with the platform's own text.
    static ContentError platform(const QString& text);

    // The same failure placed in its document: "In <address>, <text>", or with the place inside it:
    // "In <address>, <place>: <text>" (e.g. place "element 3").
    ContentError within(const QString& address, const QString& place = QString()) const;
    static QString element(qsizetype index) { return QStringLiteral("element %1").arg(index); }

    const QString& text() const noexcept { return _text; }
    const char* what() const noexcept override { return _utf8.constData(); }

private:
    explicit ContentError(QString text);
    QString _text;
    QByteArray _utf8;
};
