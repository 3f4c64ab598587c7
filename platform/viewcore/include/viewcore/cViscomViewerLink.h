#pragma once
// How an overlay object reaches the viewers that show it.

#include "viewcore/viewcore_export.h"

// The sink of a viewer: asks for one repaint however many objects change
// before it paints. Safe to call from any thread while the link lives.
class VIEWCORE_EXPORT cViscomViewerLink
{
public:
    virtual ~cViscomViewerLink();
    virtual void requestRepaint() = 0;
};
