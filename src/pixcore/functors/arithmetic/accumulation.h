#pragma once
// The running sum of the accumulating functors: a Float32 image of the
// input's width, height and channel count, kept across calls.

class cImg;

namespace accumulation {

// The sum stays when it matches the input's width, height and channel
// count; otherwise it becomes a new image of zeros of that shape.
void fit(cImg& io_sum, const cImg& i_input);
// sum += a * b, by a's pixel type (UInt8, UInt16, Float32); without b
// sum += a * a.
void add(cImg& io_sum, const cImg& i_a, const cImg* i_b, const char* i_where);
void zero(cImg& io_sum);

} // namespace accumulation
