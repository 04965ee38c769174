#include "ui_state_provider.h"

#include "cookie_manager.h"
#include "script/script_scheme.h"
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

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
    , _switches(new ColumnSwitchModel(&_showHideColumns, this))
{
    for (const QString& key : attributeKeys())
        _showHideColumns.emplace_back(key, true);
    // The desktop's palette, followed while the reader runs (a GUI application only).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        _systemDark = isDarkPalette(QGuiApplication::palette());
        QCoreApplication::instance()->installEventFilter(this);
    }
    _cookieSetup();
}


void UIStateProvider::_cookieSetup()
{
    // Not through the setter: reading the preference writes no cookie.
    _tableColorOpacity = CookieManager::getTableOpacity();
    _script = CookieManager::getScript();
    _textScale = CookieManager::getTextScale();
    _theme = CookieManager::getTheme();
    CookieManager::ColumnVisibility stored = CookieManager::readColumnVisibility();
    if (!stored.empty()) {
        _switches->beginReplace();
        _showHideColumns = std::move(stored);
        _switches->endReplace();
    }
    emit changed(); // nobody listens yet
}

void UIStateProvider::_announce(void (UIStateProvider::*group)())
{
    emit(this->*group)();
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
    _announce(&UIStateProvider::selectionChanged);
}

void UIStateProvider::selectSloka(const QString& slokano)
{
    _selectedSlokaNo = slokano;
    _announce(&UIStateProvider::selectionChanged);
}

void UIStateProvider::setIsLeftCollapsed(bool value)
{
    _isLeftCollapsed = value; // the writer rebuilds the panel itself
}

void UIStateProvider::setIsRightCollapsed(bool value)
{
    _isRightCollapsed = value;
    _announce(&UIStateProvider::panelsChanged);
}

void UIStateProvider::setTableColorOpacity(double value)
{
    _tableColorOpacity = value;
    CookieManager::setTableOpacity(value); // kept at once; the file is written a moment later
    _announce(&UIStateProvider::tableColorOpacityChanged);
}

void UIStateProvider::setColumnVisibility(const QString& key, bool visible)
{
    auto it = std::find_if(
        _showHideColumns.begin(), _showHideColumns.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == _showHideColumns.end())
        return;
    it->second = visible;
    _switches->flagChanged(int(it - _showHideColumns.begin()));
    // Kept as a preference, so that the choice of rows survives a restart.
    CookieManager::saveColumnVisibility(_showHideColumns);
    _announce(&UIStateProvider::columnVisibilityChanged);
}

void UIStateProvider::showApiUrl(const QString& address)
{
    _apiUrl = address;
    _announce(&UIStateProvider::apiUrlChanged);
    // Never cancelled: each call clears the banner 3 seconds after that call (a precise timer: a
    // coarse one may fire up to 5 % early).
    QTimer::singleShot(3000, Qt::PreciseTimer, this, [this] {
        _apiUrl = QString();
        _announce(&UIStateProvider::apiUrlChanged);
    });
}

bool UIStateProvider::_changeScript(const QString& key)
{
    const ScriptScheme* scheme = ScriptScheme::find(key);
    if (!scheme || scheme->key == _script)
        return false;
    _script = scheme->key;
    return true;
}

void UIStateProvider::setScript(const QString& key)
{
    if (!_changeScript(key))
        return;
    CookieManager::setScript(_script);
    _announce(&UIStateProvider::scriptChanged);
}

void UIStateProvider::startInScript(const QString& key)
{
    if (_changeScript(key))
        _announce(&UIStateProvider::scriptChanged);
}

void UIStateProvider::setTextScale(double value)
{
    if (std::isnan(value))
        return;
    value = std::round(std::clamp(value, CookieManager::minTextScale, CookieManager::maxTextScale) * 10) / 10;
    if (value == _textScale)
        return;
    _textScale = value;
    CookieManager::setTextScale(value);
    _announce(&UIStateProvider::textScaleChanged);
}

void UIStateProvider::stepTextScale(int steps)
{
    setTextScale(steps == 0 ? 1.0 : _textScale + steps * 0.1);
}

bool UIStateProvider::_changeTheme(const QString& key)
{
    const QString theme = key.toLower();
    if (!CookieManager::isTheme(theme) || theme == _theme)
        return false;
    _theme = theme;
    return true;
}

void UIStateProvider::setTheme(const QString& key)
{
    if (!_changeTheme(key))
        return;
    CookieManager::setTheme(_theme);
    _announce(&UIStateProvider::themeChanged);
}

void UIStateProvider::startInTheme(const QString& key)
{
    if (_changeTheme(key))
        _announce(&UIStateProvider::themeChanged);
}

void UIStateProvider::setSystemDark(bool dark)
{
    if (dark == _systemDark)
        return;
    _systemDark = dark;
    if (_theme == u"system")
        _announce(&UIStateProvider::themeChanged);
}

bool UIStateProvider::isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

bool UIStateProvider::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        setSystemDark(isDarkPalette(QGuiApplication::palette()));
    return QObject::eventFilter(watched, event);
}
