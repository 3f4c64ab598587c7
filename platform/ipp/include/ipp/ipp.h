#ifndef IPP_IPP_H
#define IPP_IPP_H

#include <ipp/ippbase.h>
#include <ipp/ippcore.h>
#include <ipp/ipps.h>
#include <ipp/ippi.h>
#include <ipp/ippcc.h>

#endif
