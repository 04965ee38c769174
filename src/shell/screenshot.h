#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <functional>

class QImage;

// Saves the window to a PNG once its content has loaded, then quits the application.
// In a desktop-wide window it first opens the library's first chapter and that chapter's first
// verse (as a user would in the book and verse panels), so the picture shows an analysis table.
class Screenshot : public QObject {
    Q_OBJECT

public:
    // grab renders the window into an image (QQuickWindow::grabWindow in the application).
    Screenshot(QWindow* window, std::function<QImage()> grab, QString file, QObject* parent = nullptr);
    void start();
    // The reader was started at a verse (--open): picture it as it loads, instead of the first one.
    void keepPlace() { _keepsPlace = true; }

    // The exit code once saved: 0 when the PNG was written, 1 otherwise.
    int exitCode() const { return _exitCode; }

private:
    enum class Step { books, verses, analysis, settle, done };
    void _advance();
    void _openFirstChapter();
    void _chooseFirstVerse();
    void _grab();

    QPointer<QWindow> _window;
    std::function<QImage()> _grabImage;
    QString _file;
    Step _step = Step::books;
    bool _desktop = false;
    bool _keepsPlace = false;
    bool _sawBooksLoading = false;
    QTimer _settle;
    QTimer _deadline;
    int _exitCode = 1;
};
