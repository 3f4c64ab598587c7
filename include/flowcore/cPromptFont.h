#pragma once
// The font question of cPrompt, apart from the header every engine source
// may include, since only the program's font settings ask it.

#include "flowcore/cPrompt.h"

#include <QFont>

struct cPrompt::FontRequest
{
    QFont initial;
    QWidget* parent = nullptr;
};
