#pragma once
// A converter station for one message id: every message of that id that its
// converter accepts leaves as one record, stamped like the message's buffer.
// "MsgID" shows the id; the station filters by the id it was built for.

#include "kvarscope/converters/ConverterBaseStation.h"

#include "basecore/cDataValObj.h"

template <typename Conv, unsigned Id>
class ConverterStation : public ConverterBaseStation<typename Conv::RecordType>
{
    using Record = typename Conv::RecordType;
    using Base = ConverterBaseStation<Record>;

public:
    ConverterStation()
    {
        cObj* id = new cDataValObj<unsigned int>(Id, cObj::ObjFlagActive);
        id->setComment(QStringLiteral("The message ID of the converted cMsg object."));
        this->getParams().setSubObject(id, QStringLiteral("MsgID"), true);
    }

    void process(cBufferT<cMsg>* i_buffer) override
    {
        if (!this->isActive || !i_buffer)
            return;
        const cMsg& message = i_buffer->getValue();
        if (message.getID() != Id)
            return;
        Record record{};
        if (m_converter.convert(message, record))
            this->m_devel.send(std::move(record), this->m_msg.getStamp());
    }

protected:
    Conv m_converter;
};
