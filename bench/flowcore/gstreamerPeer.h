#pragma once
// The GStreamer peer of the engine benchmarks: runs a pipeline description
// to its end of stream and answers the nanoseconds per buffer, or 0 when
// the program was built without GStreamer or the pipeline cannot be made.

#include <QByteArray>

#include <chrono>

#ifdef ORV_HAVE_GSTREAMER
#include <gst/gst.h>
#endif

namespace orvbench {

inline double gstreamerNsPerBuffer(const QByteArray& i_description, long i_buffers)
{
#ifdef ORV_HAVE_GSTREAMER
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    if (!ready || i_buffers <= 0)
        return 0;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(i_description.constData(), &error);
    if (error)
        g_error_free(error);
    if (!pipeline)
        return 0;
    GstBus* bus = gst_element_get_bus(pipeline);
    const auto start = std::chrono::steady_clock::now();
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const auto end = std::chrono::steady_clock::now();
    if (message)
        gst_message_unref(message);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return std::chrono::duration<double, std::nano>(end - start).count() / double(i_buffers);
#else
    (void)i_description;
    (void)i_buffers;
    return 0;
#endif
}

// "fakesrc num-buffers=<n>" followed by the given elements and a fakesink.
inline QByteArray gstreamerPipeline(long i_buffers, const QByteArray& i_elements)
{
    return QByteArray("fakesrc num-buffers=") + QByteArray::number(qlonglong(i_buffers)) + i_elements
        + " ! fakesink sync=false";
}

} // namespace orvbench
