#pragma once
// The value of marker ports: nothing but the event itself. A marker is one
// such buffer followed by a finish.

struct EmptyType
{
};
