#include "ui_state_provider.h"

#include "cookie_manager.h"
#include "shell/service_registry.h"
#include <QJSEngine>
#include <QTimer>
#include <algorithm>

const QStringList& UIStateProvider::attributeKeys()
{
    static const QStringList keys {
        QStringLiteral("anvaya_no"),
        QStringLiteral("poem"),
        QStringLiteral("sandhied_word"),
        QStringLiteral("morph_analysis"),
        QStringLiteral("morph_in_context"),
        QStringLiteral("kaaraka_sambandha"),
        QStringLiteral("possible_relations"),
        QStringLiteral("samAsa"),
        QStringLiteral("prayoga"),
        QStringLiteral("sarvanAma"),
        QStringLiteral("name_classification"),
        QStringLiteral("hindi_meaning"),
        QStringLiteral("english_meaning"),
    };
    return keys;
}

UIStateProvider::UIStateProvider(QObject* parent)
    : QObject(parent)
{
    for (const QString& key : attributeKeys())
        _showHideColumns.emplace_back(key, true);
    _cookieSetup();
}

UIStateProvider* UIStateProvider::create(QQmlEngine*, QJSEngine*)
{
    UIStateProvider* holder = ServiceRegistry::instance().uiState();
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}

void UIStateProvider::_cookieSetup()
{
    // Not through the setter: reading the preference writes no cookie.
    _tableColorOpacity = CookieManager::getTableOpacity();
    CookieManager::ColumnVisibility stored = CookieManager::readColumnVisibility();
    if (!stored.empty())
        _showHideColumns = std::move(stored);
    emit changed();
}

QStringList UIStateProvider::visibleColumns() const
{
    QStringList keys;
    for (const auto& [key, visible] : _showHideColumns) {
        if (visible)
            keys.append(key);
    }
    return keys;
}

UIStateProvider::ColumnMap UIStateProvider::showHideColumns() const { return _showHideColumns; }

QVariantList UIStateProvider::showHideColumnsList() const
{
    QVariantList list;
    list.reserve(qsizetype(_showHideColumns.size()));
    for (const auto& [key, visible] : _showHideColumns)
        list.append(QVariantMap { { QStringLiteral("key"), key }, { QStringLiteral("visible"), visible } });
    return list;
}

void UIStateProvider::selectChapter(const QString& chapter)
{
    _selectedChapter = chapter;
    _selectedSlokaNo = QString();
    emit changed();
}

void UIStateProvider::selectSloka(const QString& slokano)
{
    _selectedSlokaNo = slokano;
    emit changed();
}

void UIStateProvider::setIsLeftCollapsed(bool value)
{
    _isLeftCollapsed = value; // the writer rebuilds the panel itself
}

void UIStateProvider::setIsRightCollapsed(bool value)
{
    _isRightCollapsed = value;
    emit changed();
}

void UIStateProvider::setTableColorOpacity(double value)
{
    _tableColorOpacity = value;
    CookieManager::setTableOpacity(value);
    emit changed();
}

void UIStateProvider::setColumnVisibility(const QString& key, bool visible)
{
    auto it = std::find_if(
        _showHideColumns.begin(), _showHideColumns.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == _showHideColumns.end())
        return;
    it->second = visible;
    // Kept as a preference, so that the choice of rows survives a restart.
    CookieManager::saveColumnVisibility(_showHideColumns);
    emit changed();
}

void UIStateProvider::showApiUrl(const QString& address)
{
    _apiUrl = address;
    emit changed();
    // Never cancelled: each call clears the banner 3 seconds after that call (a precise timer: a
    // coarse one may fire up to 5 % early).
    QTimer::singleShot(3000, Qt::PreciseTimer, this, [this] {
        _apiUrl = QString();
        emit changed();
    });
}
