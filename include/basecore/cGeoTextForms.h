#pragma once
// Text forms of the geometry, vector and matrix value types: their numbers
// joined by ", ". Readers take any run of white space and commas between the
// numbers (vectors: one comma) and read every number as a double, which an
// int field takes truncated towards zero.

#include "basecore/c2DLine.h"
#include "basecore/c2DPoint.h"
#include "basecore/c3DLine.h"
#include "basecore/c3DPoint.h"
#include "basecore/cCircle.h"
#include "basecore/cComplex.h"
#include "basecore/cEllipse.h"
#include "basecore/cPlane.h"
#include "basecore/cPolygon.h"
#include "basecore/cRange.h"
#include "basecore/cRect.h"
#include "basecore/cRotatedRect.h"
#include "basecore/cTextForms.h"
#include "basecore/cVector.h"

template <typename T>
class cMatrix;

#define ORV_DECLARE_GEO_TEXT_FORMS(T) \
    ORV_DECLARE_TEXT_READER(T)        \
    ORV_DECLARE_TEXT_WRITER(T)

#define ORV_DECLARE_GEO_TEXT_FORMS_IFD(G)  \
    ORV_DECLARE_GEO_TEXT_FORMS(G<int>)     \
    ORV_DECLARE_GEO_TEXT_FORMS(G<float>)   \
    ORV_DECLARE_GEO_TEXT_FORMS(G<double>)

#define ORV_DECLARE_GEO_TEXT_FORMS_FD(G)   \
    ORV_DECLARE_GEO_TEXT_FORMS(G<float>)   \
    ORV_DECLARE_GEO_TEXT_FORMS(G<double>)

ORV_DECLARE_GEO_TEXT_FORMS_IFD(c2DPoint)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(c3DPoint)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(c2DLine)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(c3DLine)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cCircle)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cEllipse)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cRect)
ORV_DECLARE_GEO_TEXT_FORMS_FD(cRotatedRect)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cRange)
ORV_DECLARE_GEO_TEXT_FORMS_FD(cComplex)
ORV_DECLARE_GEO_TEXT_FORMS_FD(cPlane)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cPolygon)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cVector)
ORV_DECLARE_GEO_TEXT_FORMS_IFD(cMatrix)
