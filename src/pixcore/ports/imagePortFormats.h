#pragma once
// What the image input and output ports share: the texts made from their
// lists of image formats and the static check between two such lists.

#include "pixcore/cOPortImg.h"

#include <QString>

class cPortBase;

namespace imagePortFormats {

typedef cOPort<cImg>::ImageFormatList FormatList;

// The type names of the distinct formats, in list order, joined with ",";
// a type listed with several channel counts is named once per count.
QString joinedNames(const FormatList& i_formats);

// The format list of an image port (border ports included), else null.
const FormatList* peerFormats(const cPortBase* i_peer);

// True when either list is empty or both share a whole (type, channels)
// pair; otherwise traces the mismatch and answers false.
bool staticCheck(const FormatList& i_own, const cPortBase* i_peer);

// "</b><br><font color=blue>" + help, or nothing without a help text.
QString helpSuffix(const cPortBase* i_port);

} // namespace imagePortFormats
