#pragma once
// Fills the left and right table of the stereo sensor, either from the
// combined table file or computed from a stereo calibration ini file. True
// means every entry of all four maps was written; after false the tables
// must not be used.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/paramio/paramRecords.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"

class QString;

// Per pixel, row by row: left x, left y, right x, right y, little-endian.
KVARSCOPE_EXPORT bool loadVgaLutFiles(const QString& path, LookUpTableVGA& left, LookUpTableVGA& right);
// Rectifies the ini file's cameras at the sensor's focal length
// (pxFocalLength in 1/256 pixel), halved when that would enlarge the view
// by more than 1.2.
KVARSCOPE_EXPORT bool loadLutFromStereoIni(const QString& path, const s_INTERN_RELATIVE_CALIB_t& internal,
                                           LookUpTableVGA& left, LookUpTableVGA& right);
