/*
 * Holds the checks the functors run before and after their primitives. Each failed check builds a
 * message that starts with the functor's name and ends in fail, the one place that throws, so
 * callers need no return value to test.
 */
#include "functorChecks.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

#include <ipp/ippcore.h>

#include <stdexcept>

namespace functorChecks {

void fail(const QString& i_text)
{
    throw std::runtime_error(i_text.toLocal8Bit().toStdString());
}

namespace {

[[noreturn]] void failWith(const char* i_where, const char* i_words)
{
    fail(QStringLiteral("%1: %2").arg(QLatin1String(i_where), QLatin1String(i_words)));
}

} // namespace

void checkImage(const cImgFunctor& i_functor, const cImg& i_image, const char* i_where)
{
    // Validity comes first, so type and channel count are read only from a valid image.
    if (!i_image.isValid())
        failWith(i_where, "Invalid image.");
    if (!i_functor.isSupported(i_image))
        fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                 .arg(QLatin1String(i_where), i_image.getImgType()->getName())
                 .arg(i_image.getNumChannels()));
}

// The order of the tests decides the message: images that differ in both type and size are
// reported for their type.
void checkImages(const cImgFunctor& i_functor, const cImg& i_first, const cImg& i_second, const char* i_where)
{
    if (!i_first.isValid() || !i_second.isValid())
        failWith(i_where, "Invalid image.");
    if (i_first.getImgType()->getTypeId() != i_second.getImgType()->getTypeId())
        failWith(i_where, "Image types must be equal.");
    if (i_first.getNumChannels() != i_second.getNumChannels())
        failWith(i_where, "Number of channels must be equal.");
    if (!i_first.isStructOf(i_second))
        failWith(i_where, "Image sizes must be equal.");
    // The second image matches by now in type, channel count and layout, so testing the first is
    // enough.
    checkImage(i_functor, i_first, i_where);
}

void checkStatus(IppStatus i_status, const char* i_where)
{
    if (i_status != ippStsNoErr)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(i_where), QString::fromLatin1(ippGetStatusString(i_status))));
}

IppiSize roiOf(const cImg& i_image)
{
    return IppiSize{int(i_image.getWidth()), int(i_image.getHeight())};
}

} // namespace functorChecks
