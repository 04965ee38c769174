#pragma once

#include "json_value.h"
#include <QStringList>

// One verse: its number exactly as the content writes it, and its lines.
struct Shloka {
    QString slokano;
    QStringList sparts;

    static Shloka fromJson(const JsonValue& json);
};
