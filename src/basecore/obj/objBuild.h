#pragma once
// How a reader fills the nodes it has just made itself. Until the reader
// hands such a node to the caller's tree nobody can have connected to it,
// so filling it emits nothing; the caller's own root is filled with every
// signal, as any other caller would fill it.

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cVectorObj.h"

struct cObjBuild
{
    // Reads text into a leaf made by the reader, without its changed().
    static bool readNew(const cObjType& type, cObj& node, const char* text, unsigned int& length)
    {
        struct Quiet
        {
            cObj& node;
            explicit Quiet(cObj& n) : node(n) { node.m_quiet = true; }
            ~Quiet() { node.m_quiet = false; }
        } quiet(node);
        return type.readObj(node, text, length);
    }

    // A root the reader made for itself (a scratch tree whose entries go to
    // the caller's node once the whole text has been read) is filled as
    // silently as the nodes inside it.
    static void setUnwatched(cObj& node, bool unwatched) { node.m_quiet = unwatched; }
    static bool isUnwatched(const cObj& node) { return node.m_quiet; }

    // Moves every entry of from, a container the reader made, to the end of
    // to, a container of the same kind, with to's signals only.
    static void moveEntries(cObj& from, cObj& to);

    // See cMapObj::findOrInsert; signal is false only for a map the reader made.
    static cObj* findOrInsert(cMapObj& map, const QString& key, cObj* node, bool signal)
    {
        return map.findOrInsert(key, node, signal);
    }

    // Appends to a vector the reader made.
    static void appendToNew(cVectorObj& vector, cObj* node) { vector.appendQuiet(node); }
};
