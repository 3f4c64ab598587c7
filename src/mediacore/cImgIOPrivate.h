#pragma once
// Base of the bitmap file handlers that decode and encode single images with
// FFmpeg and fall back to the image library's Qt reader and writer when
// FFmpeg fails. Each subclass names the FFmpeg decoder for images in memory.

#include "pixcore/cImgIO.h"

#include <QByteArray>

class cImgIOPrivate : public cImgIO
{
public:
    cImg openImg(const QString& i_file, const cMapObj& i_options) override;
    bool writeImg(const QString& i_file, const cImg& i_image, const cObj* i_options) override;
    virtual cImg openImgFromMemoryIntern(const char* i_data, unsigned int i_size, const QByteArray& i_decoder,
                                         const cMapObj& i_options);

protected:
    cImgIOPrivate(const QString& i_description, const QString& i_filter, QFlags<EFileIOFlag> i_flags);
};

// The seven bitmap handlers; each copy is a fresh default object.
#define MEDIACORE_BITMAP_HANDLER(Class)                                                                      \
    class Class : public cImgIOPrivate                                                                       \
    {                                                                                                        \
    public:                                                                                                  \
        Class();                                                                                             \
        cImg openImgFromMemory(const char* i_data, unsigned int i_size, const cMapObj& i_options) override; \
        cImgIO* clone() const override { return new Class(); }                                               \
    };

MEDIACORE_BITMAP_HANDLER(cBmpIo)
MEDIACORE_BITMAP_HANDLER(cGifIo)
MEDIACORE_BITMAP_HANDLER(cIcoIo)
MEDIACORE_BITMAP_HANDLER(cJpgIo)
MEDIACORE_BITMAP_HANDLER(cPngIo)
MEDIACORE_BITMAP_HANDLER(cTgaIo)
MEDIACORE_BITMAP_HANDLER(cTifIo)

#undef MEDIACORE_BITMAP_HANDLER
