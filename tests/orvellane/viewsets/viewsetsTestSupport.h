#pragma once
// The view-set, reset, drop and about tests use the window tests' fixture:
// a fresh registry and user settings for each, windows made beside the
// program's singleton, error lines collected.

#include "../window/windowTestSupport.h"

#include "flowcore/cProject.h"

namespace viewsetstest = windowtest;
