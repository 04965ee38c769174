#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The route table and the page stack. The root view's StackView follows navigated().
// Route paths: "/", "/books", "/slokams", "/analysis", "/dictionary/:word".
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY stackChanged)
    Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)

public:
    explicit Router(QObject* parent); // no default: QML must use create()
    static Router& instance(); // the process-wide router the views use
    static Router* create(QQmlEngine*, QJSEngine*);

    QString currentPath() const { return _stack.isEmpty() ? QString() : _stack.last(); }
    QStringList stack() const { return _stack; }

    // go replaces the whole stack by the page of path; push puts it on top; pop removes the
    // top page (false, and nothing happens, when only one page is left).
    Q_INVOKABLE void go(const QString& path);
    Q_INVOKABLE void push(const QString& path);
    Q_INVOKABLE bool pop();
    // Starts over at "/" without announcing a navigation (used between test cases).
    Q_INVOKABLE void reset();

    // {route: one of the route paths or "" when unknown, word: the decoded word parameter}.
    Q_INVOKABLE static QVariantMap match(const QString& path);
    // Percent-encodes a word as a URI component, as callers do before pushing "/dictionary/".
    Q_INVOKABLE static QString dictionaryPath(const QString& word);

signals:
    void navigated(const QString& operation, const QString& path);
    void stackChanged();

private:
    QStringList _stack { QStringLiteral("/") };
};
