#pragma once
// The image recorder of the current project, looked up at every use: the
// graph may gain, lose or disable it while the plug-in's stations live.

#include "kvarscope/kvarscope_export.h"

class cAbstractRecorderStation;

namespace kvarscope {

// The first enabled "sink/imgRecorder" station of the current project, or
// null.
KVARSCOPE_EXPORT cAbstractRecorderStation* findImageRecorder();

} // namespace kvarscope
