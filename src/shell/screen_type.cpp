#include "shell/screen_type.h"

#include <QJSEngine>
#include <cmath>

QString screenTypeText(ScreenType type)
{
    return type == ScreenType::desktop ? QStringLiteral("ScreenType.desktop") : QStringLiteral("ScreenType.mobile");
}

ScreenTypeHelper* ScreenTypeHelper::create(QQmlEngine*, QJSEngine*)
{
    static ScreenTypeHelper* helper = new ScreenTypeHelper(nullptr);
    QJSEngine::setObjectOwnership(helper, QJSEngine::CppOwnership);
    return helper;
}

ScreenType ScreenTypeHelper::getScreenType(const QVariant& windowWidth)
{
    if (!windowWidth.isValid() || windowWidth.isNull())
        return ScreenType::mobile;
    bool ok = false;
    const double width = windowWidth.toDouble(&ok);
    if (!ok || std::isnan(width))
        return ScreenType::mobile;
    return width > 800 ? ScreenType::desktop : ScreenType::mobile;
}

QString ScreenTypeHelper::screenTypeOf(const QVariant& windowWidth)
{
    return screenTypeText(getScreenType(windowWidth));
}

bool ScreenTypeHelper::isDesktop(const QVariant& windowWidth)
{
    return getScreenType(windowWidth) == ScreenType::desktop;
}

double ScreenTypeHelper::pageWidth(double windowWidth, double textScale)
{
    if (std::isnan(windowWidth) || std::isnan(textScale) || textScale <= 0)
        return windowWidth;
    return windowWidth / textScale;
}

bool ScreenTypeHelper::isDesktopAt(double windowWidth, double textScale)
{
    return getScreenType(pageWidth(windowWidth, textScale)) == ScreenType::desktop;
}
