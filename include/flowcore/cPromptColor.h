#pragma once
// The colour question of cPrompt, apart from the header every engine source
// may include, since only appearance settings ask it.

#include "flowcore/cPrompt.h"

#include <QColor>
#include <QString>

struct cPrompt::ColorRequest
{
    QColor initial;
    QString title;
    QWidget* parent = nullptr;
};
