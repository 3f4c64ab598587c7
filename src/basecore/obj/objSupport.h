#pragma once
// Helpers shared by the value-tree sources.

#include "basecore/cObj.h"

#include <QString>

// The node's text without type-name wrapper: a string leaf's own text,
// otherwise what the value type writes, on one line for a container.
QString objPlainText(const cObj& node);

// The text held by a node of the QString value type, null for other nodes.
const QString* objStringValue(const cObj& node);

// A new string leaf made through the registered QString value type; null
// (with a trace) when no such type is registered.
cObj* objNewStringLeaf(const QString& text, QFlags<cObj::EObjFlag> flags);

// The text leaf that the proxies store: its changed() goes to the
// receiver's slot (once) when both are given.
cObj* objNewWatchedStringLeaf(const char* text, QFlags<cObj::EObjFlag> flags,
                              const QObject* receiver, const char* slot);

// True when storing node inside container would make a node its own
// descendant: node is the container or one of its ancestors.
bool objIsSelfOrAncestor(const cObj* node, const cObj* container);

// Frees a node that a call was handed but could not store: never the void
// object, never a node that some container still holds.
void objDiscard(cObj* node);

// Deletes a child that its container releases, after unlinking it so that
// its destructor does not look for it in the container.
void objDeleteChild(cObj* child);

// Makes the nodes' lazily made shared state (the void type and object, the
// table of released links with its fork handlers, the pool's stock) while
// only one thread runs: made on first use, a process forked while another
// thread was making one left a child waiting for that thread for good.
void objMakeSharedState();
