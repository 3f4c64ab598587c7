#pragma once
// The value types of the attribute language: their registration, and the
// operations of every leaf type together with the text forms of all of them,
// geometry and matrices included. Only the registration needs them all; a
// source that wires up its own scalar types takes cValueTypeOps.h, and one
// that only starts basecore takes cValueTypeRegistration.h.

#include "basecore/cGeoTextForms.h"
#include "basecore/cMatrix.h"
#include "basecore/cValueTypeOps.h"
#include "basecore/cValueTypeRegistration.h"

#include <QImage>
