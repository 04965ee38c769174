#pragma once

#include <QFontDatabase>
#include <QThread>
#include <memory>

// Builds the font database (every installed font, read through fontconfig; on a desktop with a few
// hundred fonts that is about a fifth of the start) on a thread of its own, begun as soon as the
// application exists. Meanwhile the views' modules load on the other threads; the first one to need
// a font waits for the database if it is not built yet, and the first text is laid out with it
// built. The database is thread-safe; the thread is joined when this goes.
class FontDatabaseWarmup {
public:
    FontDatabaseWarmup()
        : _thread(QThread::create([] { QFontDatabase::families(); }))
    {
        _thread->start();
    }
    ~FontDatabaseWarmup() { _thread->wait(); }

    FontDatabaseWarmup(const FontDatabaseWarmup&) = delete;
    FontDatabaseWarmup& operator=(const FontDatabaseWarmup&) = delete;

private:
    std::unique_ptr<QThread> _thread;
};
