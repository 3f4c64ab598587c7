#pragma once
// The calibration records now live with the other parameter records.
#include "kvarscope/paramio/paramRecords.h"
