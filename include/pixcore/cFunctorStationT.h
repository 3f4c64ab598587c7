#pragma once
// The station frame of the image operations: one functor F, the input port
// group over In1 (and In2) and the output port over Out, with the functor
// called whenever inputs are ready and somebody takes the result.
//
//   class cAbsStation : public cFunctorStationT<cAbsFunctor, cImg, cImg, void>
//   {
//   public:
//       cAbsStation() : cFunctorStationT("img", "img", "") {}
//   };
//
// Flavours: one input (In2 void; the functor gets In1 const& and returns
// Out), two inputs (the functor gets both current values; an input without
// a current buffer gives a default value, for images the invalid image), and
// F, void, void, void, where the derived station declares its own ports and
// processing. An image output has a pool of 5 buffers, any other 50000.
//
// The functor's parameters are published into the station's parameter map
// once, in the constructor, as values bound to its members; edits of the
// station's parameters reach the functor directly.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/cOPortImg.h"

#include "flowcore/cBufferT.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

#include <type_traits>

namespace pixcoreFrame {

template <typename Out>
constexpr unsigned int poolSizeOf()
{
    return std::is_same<Out, cImg>::value ? 5u : 50000u;
}

// Through the base: a functor may keep its override private.
inline void publishParams(cImgFunctor& io_functor, cMapObj& io_params)
{
    io_functor.refreshParams(&io_params);
}

// A buffer of io_out that has let go of its last frame, held until it is
// sent; given back unsent when it goes out of scope first (a throw).
class cEmptiedBuffer
{
public:
    explicit cEmptiedBuffer(cOPort<cImg>& io_out) : m_out(io_out), m_buffer(io_out.takeEmptiedBuffer()) {}
    ~cEmptiedBuffer()
    {
        if (m_buffer)
            m_buffer->releaseAndUnrefBufferAtPort();
    }
    cEmptiedBuffer(const cEmptiedBuffer&) = delete;
    cEmptiedBuffer& operator=(const cEmptiedBuffer&) = delete;

    // False when the wait for a buffer was interrupted.
    explicit operator bool() const { return m_buffer != nullptr; }
    void send(const cImg& i_image, cBufferStamp i_stamp)
    {
        cBufferT<cImg>* buffer = m_buffer;
        m_buffer = nullptr;
        m_out.send(buffer, i_image, i_stamp);
    }

private:
    cOPort<cImg>& m_out;
    cBufferT<cImg>* m_buffer;
};

// Sends the image i_make returns, if valid, through a buffer that let go of
// its last frame before i_make runs: the result then reuses pixels that are
// still in cache instead of a second frame's worth. A throw gives the
// buffer back.
template <typename Make>
void sendMade(cOPort<cImg>& io_out, cBufferStamp i_stamp, Make&& i_make)
{
    cEmptiedBuffer held(io_out);
    if (!held)
        return;
    const cImg result = i_make();
    if (result.isValid())
        held.send(result, i_stamp);
}

// As sendMade, the result carrying i_input's image attributes.
template <typename Make>
void sendMadeFrom(cOPort<cImg>& io_out, cBufferStamp i_stamp, const cImg& i_input, Make&& i_make)
{
    sendMade(io_out, i_stamp, [&] {
        cImg result = i_make();
        if (result.isValid())
            result.copyImgAttr(i_input);
        return result;
    });
}

} // namespace pixcoreFrame

// Two inputs.
template <typename F, typename Out, typename In1, typename In2>
class cFunctorStationT : public cStation
{
    static_assert(!std::is_void<Out>::value && !std::is_void<In1>::value,
                  "a frame with inputs has an output; F, void, void, void is the frame without ports");

public:
    // The inputs by name, or by a specification where one is not required.
    cFunctorStationT(const cIPortSpec& i_in1, const cIPortSpec& i_in2, const QString& i_out,
                     const QString& i_pixmapName)
        : cStation(i_pixmapName),
          m_group(this, &cFunctorStationT::process, i_in1, i_in2),
          m_out(this, i_out, pixcoreFrame::poolSizeOf<Out>()),
          m_functor()
    {
        pixcoreFrame::publishParams(m_functor, getParams());
        if constexpr (std::is_same<Out, cImg>::value) {
            m_functor.initSupportedTypes(m_group.template getPort<0>());
            m_functor.initSupportedTypes(m_group.template getPort<1>());
        }
    }
    ~cFunctorStationT() override {}

    // Once per matched pair of inputs; the result carries the group's stamp.
    virtual void process()
    {
        if (!m_out.requestsData())
            return;
        if constexpr (std::is_same<Out, cImg>::value) {
            // The inputs' names and attributes are not the result's: nothing is copied.
            pixcoreFrame::sendMade(m_out, m_group.getStamp(), [this] {
                return m_functor(m_group.template getValue<0>(), m_group.template getValue<1>());
            });
        } else {
            m_out.send(m_functor(m_group.template getValue<0>(), m_group.template getValue<1>()), m_group.getStamp());
        }
    }

protected:
    cPortGroup<In1, In2> m_group;
    cOPort<Out> m_out;
    F m_functor;
};

// One input.
template <typename F, typename Out, typename In1>
class cFunctorStationT<F, Out, In1, void> : public cStation
{
    static_assert(!std::is_void<Out>::value && !std::is_void<In1>::value,
                  "a frame with inputs has an output; F, void, void, void is the frame without ports");

public:
    cFunctorStationT(const QString& i_in, const QString& i_out, const QString& i_pixmapName)
        : cStation(i_pixmapName),
          m_group(this, &cFunctorStationT::process, i_in),
          m_out(this, i_out, pixcoreFrame::poolSizeOf<Out>()),
          m_functor()
    {
        pixcoreFrame::publishParams(m_functor, getParams());
        if constexpr (std::is_same<Out, cImg>::value)
            m_functor.initSupportedTypes(m_group.template getPort<0>());
    }
    ~cFunctorStationT() override {}

    // Once per input buffer; the result carries the buffer's stamp.
    virtual void process(cBufferT<In1>* i_buffer)
    {
        if constexpr (std::is_same<Out, cImg>::value) {
            const cImg& input = i_buffer->getValue();
            if (!input.isValid() || !m_out.requestsData())
                return;
            pixcoreFrame::sendMade(m_out, i_buffer->getStamp(), [this, &input] {
                cImg result = m_functor(input);
                if (result.isValid())
                    result.copyImgAttr(input);
                return result;
            });
        } else {
            // Values have no invalid form: whatever the functor gives is sent.
            if (!m_out.requestsData())
                return;
            m_out.send(m_functor(i_buffer->getValue()), i_buffer->getStamp());
        }
    }

protected:
    cPortGroup<In1> m_group;
    cOPort<Out> m_out;
    F m_functor;
};

// No ports: the derived station declares its group, its output and its
// processing, and hands its image input to initSupportedTypes itself.
template <typename F>
class cFunctorStationT<F, void, void, void> : public cStation
{
public:
    explicit cFunctorStationT(const QString& i_pixmapName) : cStation(i_pixmapName), m_functor()
    {
        pixcoreFrame::publishParams(m_functor, getParams());
    }
    ~cFunctorStationT() override {}

protected:
    F m_functor;
};
