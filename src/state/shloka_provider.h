#pragma once

#include "content_holder.h"
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>


// Holds the verses of the open chapter. A load never fails towards its caller: a failure becomes
// errorMessage and the previous verses stay. changed() is the one announcement (twice per load).
class ShlokaProvider : public ContentHolder {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(bool hasShlokas READ hasShlokas NOTIFY changed)
    // [{slokano, sparts: [...]}] in the collection's order ([] when there is none).
    Q_PROPERTY(QVariantList shlokas READ shlokasList NOTIFY changed)

public:
    explicit ShlokaProvider(BookRepository* repository, QObject* parent = nullptr);

    bool hasShlokas() const { return _shlokas.has_value() && !_shlokas->isEmpty(); }
    const std::optional<ShlokaCollection>& shlokas() const { return _shlokas; }
    QVariantList shlokasList() const;

    Q_INVOKABLE void loadShlokas(QString book, QString part, QString section, QString chapter);
    // The lines of the verse with that number; empty when there is no such verse.
    Q_INVOKABLE QStringList spartsOf(const QString& slokano) const;
    // The number of the verse `step` places after `slokano` in the chapter (before it when
    // negative); "" when `slokano` is not held or the step leaves the chapter.
    Q_INVOKABLE QString slokanoAfter(const QString& slokano, int step) const;

private:
    std::optional<ShlokaCollection> _shlokas;
};
