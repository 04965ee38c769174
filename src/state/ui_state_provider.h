#pragma once

#include "column_switch_model.h"
#include <QObject>
#include <QPalette>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <utility>
#include <vector>


// The one observable holder of what the user has chosen or set that is not content.
// Each change is announced once, synchronously, after the change, by the signal of its group
// (selectionChanged, panelsChanged, tableColorOpacityChanged, columnVisibilityChanged,
// apiUrlChanged, scriptChanged, textScaleChanged, themeChanged) and then by changed(), which follows every announced change of any group.
// Listeners that depend on one group (the table on the opacity or on the visible rows) follow
// that group's signal only.
class UIStateProvider : public QObject {
    Q_OBJECT
    // Registered in QML as a singleton by the shell (src/shell/qml_singletons.h).
    Q_PROPERTY(QString selectedChapter READ selectedChapter NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedSlokaNo READ selectedSlokaNo NOTIFY selectionChanged)
    // Whether a chapter / verse is chosen at all: an absent choice reaches QML as "", which is
    // also a possible (empty) identifier, so views compare against these first.
    Q_PROPERTY(bool hasSelectedChapter READ hasSelectedChapter NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelectedSlokaNo READ hasSelectedSlokaNo NOTIFY selectionChanged)
    Q_PROPERTY(bool isLeftCollapsed READ isLeftCollapsed WRITE setIsLeftCollapsed NOTIFY panelsChanged)
    Q_PROPERTY(bool isRightCollapsed READ isRightCollapsed WRITE setIsRightCollapsed NOTIFY panelsChanged)
    Q_PROPERTY(double tableColorOpacity READ tableColorOpacity WRITE setTableColorOpacity NOTIFY
            tableColorOpacityChanged)
    Q_PROPERTY(QStringList visibleColumns READ visibleColumns NOTIFY columnVisibilityChanged)
    // [{ "key": text, "visible": bool }, ...] in the map's order: a copy.
    Q_PROPERTY(QVariantList showHideColumns READ showHideColumnsList NOTIFY columnVisibilityChanged)
    // The same map as a list model (roles "key" and "visible"), for the row switches.
    Q_PROPERTY(ColumnSwitchModel* columnSwitches READ columnSwitches CONSTANT)
    Q_PROPERTY(QString apiUrl READ apiUrl NOTIFY apiUrlChanged)
    // The scheme key the Sanskrit texts are shown in ("devanagari", "iast", ...); remembered.
    Q_PROPERTY(QString script READ script WRITE setScript NOTIFY scriptChanged)
    // The size of the whole view, texts, table rows and column widths together: 1.0 is as
    // designed; kept between CookieManager::minTextScale and maxTextScale; remembered.
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    // "system", "light" or "dark"; remembered. darkMode is what the views draw: "dark", or
    // "system" while the desktop's own palette is dark.
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY themeChanged)

public:
    using ColumnMap = std::vector<std::pair<QString, bool>>;
    static const QStringList& attributeKeys(); // the thirteen analysis attribute keys, in order

    explicit UIStateProvider(QObject* parent = nullptr); // runs _cookieSetup last

    QString selectedChapter() const { return _selectedChapter; } // null QString when absent
    QString selectedSlokaNo() const { return _selectedSlokaNo; }
    bool hasSelectedChapter() const { return !_selectedChapter.isNull(); }
    bool hasSelectedSlokaNo() const { return !_selectedSlokaNo.isNull(); }
    bool isLeftCollapsed() const { return _isLeftCollapsed; }
    bool isRightCollapsed() const { return _isRightCollapsed; }
    double tableColorOpacity() const { return _tableColorOpacity; }
    QString apiUrl() const { return _apiUrl; } // null QString when absent
    QString script() const { return _script; }
    double textScale() const { return _textScale; }
    QString theme() const { return _theme; }
    bool darkMode() const { return _theme == u"dark" || (_theme == u"system" && _systemDark); }
    bool systemDark() const { return _systemDark; }

    QStringList visibleColumns() const;
    ColumnMap showHideColumns() const; // a copy
    QVariantList showHideColumnsList() const;
    ColumnSwitchModel* columnSwitches() const { return _switches; }

    Q_INVOKABLE void selectChapter(const QString& chapter);
    Q_INVOKABLE void selectSloka(const QString& slokano);
    void setIsLeftCollapsed(bool value); // announces nothing
    void setIsRightCollapsed(bool value);
    void setTableColorOpacity(double value);
    Q_INVOKABLE void setColumnVisibility(const QString& key, bool visible);
    Q_INVOKABLE void showApiUrl(const QString& address);
    // Any case of a known key; an unknown key changes nothing. Stored as a preference.
    void setScript(const QString& key);
    // The same for this run only, without storing it (the command line's --script).
    void startInScript(const QString& key);
    // Clamped to the allowed range and rounded to a tenth; stored as a preference.
    void setTextScale(double value);
    // One step (a tenth) larger or smaller; 0 goes back to 1.0.
    Q_INVOKABLE void stepTextScale(int steps);
    // "system", "light" or "dark" in any case; anything else changes nothing. Stored as a preference.
    void setTheme(const QString& key);
    // The same for this run only, without storing it (the command line's --theme).
    void startInTheme(const QString& key);
    // Whether the desktop's palette is dark. Followed from the application palette when there is
    // a GUI application; announced as a theme change while the theme follows the system.
    void setSystemDark(bool dark);
    // A palette is dark when its window colour is darker than middle grey.
    static bool isDarkPalette(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void selectionChanged();
    void panelsChanged(); // isRightCollapsed (isLeftCollapsed is written without an announcement)
    void tableColorOpacityChanged();
    void columnVisibilityChanged();
    void apiUrlChanged();
    void scriptChanged();
    void textScaleChanged();
    void themeChanged(); // theme, or darkMode alone when the system's palette changes
    void changed(); // after every announced change, whatever its group

private:
    void _cookieSetup();
    void _announce(void (UIStateProvider::*group)());
    bool _changeScript(const QString& key);
    bool _changeTheme(const QString& key);

    QString _selectedChapter;
    QString _selectedSlokaNo;
    bool _isLeftCollapsed = false;
    bool _isRightCollapsed = false;
    double _tableColorOpacity = 0.5;
    ColumnMap _showHideColumns;
    QString _apiUrl;
    QString _script;
    double _textScale = 1.0;
    QString _theme = QStringLiteral("system");
    bool _systemDark = false;
    ColumnSwitchModel* _switches;
};
