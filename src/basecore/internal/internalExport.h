#pragma once
// What basecore exports for the users of its internal interface (flowcore's
// graph grammar, the tests): exported on purpose, but not the public API.

#include "basecore/basecore_export.h"

#define BASECORE_INTERNAL_EXPORT BASECORE_EXPORT
