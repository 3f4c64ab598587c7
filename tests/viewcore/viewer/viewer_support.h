#pragma once
// Frames and presentations for the viewer tests: images of a given type
// filled with one byte value, and a present that runs the widget's queued
// presentation at once.

#include "viewcore/cImageWidget.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstring>

inline cImg filledImg(cImgType::ImageTypes i_type, unsigned int i_width, unsigned int i_height, unsigned char i_byte)
{
    cImg img(i_type, i_width, i_height, 1);
    const unsigned int row = i_width * img.getImgType()->getPixelSize();
    for (unsigned int y = 0; y < i_height; ++y)
        std::memset(img.getLine<unsigned char>(y), i_byte, row);
    return img;
}

// Runs what was posted to the widget (its presentation and repaints).
inline void presentNow(cImageWidget& io_widget)
{
    QCoreApplication::sendPostedEvents(&io_widget, QEvent::MetaCall);
}
