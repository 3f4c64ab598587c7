#pragma once
// OpenCV's side of the colour station bench, in a source of its own: the
// malloc counter's allocator entry points and OpenCV's headers do not meet.

namespace cvpeer {

// RGB24 to OpenCV's full-byte hue HSV, rows of i_step bytes, into a frame
// OpenCV keeps between calls.
void rgbToHsvFull(const unsigned char* i_rgb, int i_step, int i_width, int i_height);
void setThreads(int i_count);

} // namespace cvpeer
