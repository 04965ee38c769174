#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <utility>
#include <vector>

class QQmlEngine;
class QJSEngine;

// The one observable holder of what the user has chosen or set that is not content.
// Every change is announced by one emission of changed(), synchronously, after the change.
class UIStateProvider : public QObject {
    Q_OBJECT
    // Registered in QML through src/shell/qml_singletons.h (Qt 6.4 would otherwise construct a
    // second instance with the default constructor instead of calling create()).
    Q_PROPERTY(QString selectedChapter READ selectedChapter NOTIFY changed)
    Q_PROPERTY(QString selectedSlokaNo READ selectedSlokaNo NOTIFY changed)
    // Whether a chapter / verse is chosen at all: an absent choice reaches QML as "", which is
    // also a possible (empty) identifier, so views compare against these first.
    Q_PROPERTY(bool hasSelectedChapter READ hasSelectedChapter NOTIFY changed)
    Q_PROPERTY(bool hasSelectedSlokaNo READ hasSelectedSlokaNo NOTIFY changed)
    Q_PROPERTY(bool isLeftCollapsed READ isLeftCollapsed WRITE setIsLeftCollapsed NOTIFY changed)
    Q_PROPERTY(bool isRightCollapsed READ isRightCollapsed WRITE setIsRightCollapsed NOTIFY changed)
    Q_PROPERTY(double tableColorOpacity READ tableColorOpacity WRITE setTableColorOpacity NOTIFY changed)
    Q_PROPERTY(QStringList visibleColumns READ visibleColumns NOTIFY changed)
    // [{ "key": text, "visible": bool }, ...] in the map's order: a copy.
    Q_PROPERTY(QVariantList showHideColumns READ showHideColumnsList NOTIFY changed)
    Q_PROPERTY(QString apiUrl READ apiUrl NOTIFY changed)

public:
    using ColumnMap = std::vector<std::pair<QString, bool>>;
    static const QStringList& attributeKeys(); // the thirteen analysis attribute keys, in order

    explicit UIStateProvider(QObject* parent = nullptr); // runs _cookieSetup last
    static UIStateProvider* create(QQmlEngine*, QJSEngine*);

    QString selectedChapter() const { return _selectedChapter; } // null QString when absent
    QString selectedSlokaNo() const { return _selectedSlokaNo; }
    bool hasSelectedChapter() const { return !_selectedChapter.isNull(); }
    bool hasSelectedSlokaNo() const { return !_selectedSlokaNo.isNull(); }
    bool isLeftCollapsed() const { return _isLeftCollapsed; }
    bool isRightCollapsed() const { return _isRightCollapsed; }
    double tableColorOpacity() const { return _tableColorOpacity; }
    QString apiUrl() const { return _apiUrl; } // null QString when absent

    QStringList visibleColumns() const;
    ColumnMap showHideColumns() const; // a copy
    QVariantList showHideColumnsList() const;

    Q_INVOKABLE void selectChapter(const QString& chapter);
    Q_INVOKABLE void selectSloka(const QString& slokano);
    void setIsLeftCollapsed(bool value); // announces nothing
    void setIsRightCollapsed(bool value);
    void setTableColorOpacity(double value);
    Q_INVOKABLE void setColumnVisibility(const QString& key, bool visible);
    Q_INVOKABLE void showApiUrl(const QString& address);

signals:
    void changed();

private:
    void _cookieSetup();

    QString _selectedChapter;
    QString _selectedSlokaNo;
    bool _isLeftCollapsed = false;
    bool _isRightCollapsed = false;
    double _tableColorOpacity = 0.5;
    ColumnMap _showHideColumns;
    QString _apiUrl;
};
