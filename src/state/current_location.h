#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>


// Where the user is: the open chapter's book, part, section and chapter and the verse being
// studied. A book without part and section levels stores "null" in currentPart and currentSection.
// changed() is emitted after every write that changes a value.
class CurrentLocation : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(QString currentBook READ currentBook WRITE setCurrentBook NOTIFY changed)
    Q_PROPERTY(QString currentPart READ currentPart WRITE setCurrentPart NOTIFY changed)
    Q_PROPERTY(QString currentSection READ currentSection WRITE setCurrentSection NOTIFY changed)
    Q_PROPERTY(QString currentChapter READ currentChapter WRITE setCurrentChapter NOTIFY changed)
    Q_PROPERTY(QString currentSlokaNo READ currentSlokaNo WRITE setCurrentSlokaNo NOTIFY changed)

public:
    explicit CurrentLocation(QObject* parent = nullptr);

    QString currentBook() const { return _currentBook; }
    QString currentPart() const { return _currentPart; }
    QString currentSection() const { return _currentSection; }
    QString currentChapter() const { return _currentChapter; }
    QString currentSlokaNo() const { return _currentSlokaNo; }

    void setCurrentBook(const QString& value) { _set(_currentBook, value); }
    void setCurrentPart(const QString& value) { _set(_currentPart, value); }
    void setCurrentSection(const QString& value) { _set(_currentSection, value); }
    void setCurrentChapter(const QString& value) { _set(_currentChapter, value); }
    void setCurrentSlokaNo(const QString& value) { _set(_currentSlokaNo, value); }

signals:
    void changed();

private:
    void _set(QString& field, const QString& value);

    QString _currentBook = QStringLiteral("");
    QString _currentPart = QStringLiteral("");
    QString _currentSection = QStringLiteral("");
    QString _currentChapter = QStringLiteral("");
    QString _currentSlokaNo = QStringLiteral("");
};
