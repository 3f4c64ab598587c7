/*
 * Offers *.emf for reading only, matching writeImg, which always returns false.
 */
#include "mediacoreImgIoEmf.h"

mediacoreImgIoEmf::mediacoreImgIoEmf() : cImgIO(QStringLiteral("Enhanced Metafile"), QStringLiteral("*.emf"), Read) {}
