#pragma once
// The copy, move and creation members the two container nodes share, over
// the assign and the private swap of entries each of them has.

#include "basecore/cObj.h"

struct cContainerOps
{
    // A copy replaces every entry; a container copied into itself keeps them.
    template <typename TContainer>
    static TContainer& copy(TContainer& self, const TContainer& other)
    {
        if (&other != &self)
            self.assign(other);
        return self;
    }

    // The entries change owners; other is left with what self had.
    template <typename TContainer>
    static TContainer& move(TContainer& self, TContainer& other, void (TContainer::*swapEntries)(TContainer&))
    {
        if (&other != &self)
            (self.*swapEntries)(other);
        return self;
    }

    template <typename TContainer>
    static cObj* create()
    {
        return new TContainer();
    }
};
