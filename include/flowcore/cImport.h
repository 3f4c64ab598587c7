#pragma once
// A graph's input port: it stands for one or more input ports inside the
// graph. It carries no data; a sender asks it for the ports behind it and
// sends to them directly.

#include "flowcore/cIPort.h"
#include "flowcore/flowcore_export.h"

template <typename T>
class cImport : public cIPort<T>
{
public:
    cImport(cIPortBase* i_inner, cDfpNode* i_graph, const QString& i_name)
        : cIPort<T>(i_graph, i_name), m_justDeclared(i_inner == nullptr)
    {
        if (i_inner) {
            i_inner->getInwardLinks().append(this);
            this->getImportTargets().append(i_inner);
        }
    }
    ~cImport() override {}

    bool isImport() const override { return true; }
    void removeLink(cPortBase* i_inner) override;
    bool isJustDeclared() const override { return m_justDeclared; }
    void enableAudit(bool i_on) override;
    typename cIPortBase::ReceiverList getReceiver(const std::type_info& i_senderType) const override;

private:
    bool m_justDeclared;
};

template <typename T>
void cImport<T>::removeLink(cPortBase* i_inner)
{
    this->unlinkBorder(i_inner, this->getInwardLinks(), this->getImportTargets());
}

template <typename T>
void cImport<T>::enableAudit(bool i_on)
{
    for (cPortBase* target : this->getImportTargets())
        target->enableAudit(i_on);
    this->m_audit = i_on;
}

template <typename T>
typename cIPortBase::ReceiverList cImport<T>::getReceiver(const std::type_info& i_senderType) const
{
    typename cIPortBase::ReceiverList receivers;
    for (cPortBase* port : this->getImportTargets()) {
        if (!port->isInport() || port->getTypeID() != typeid(T))
            continue;
        if (!cPortBase::isStationEnabled(port))
            continue;
        cIPortBase* target = static_cast<cIPortBase*>(port);
        if (target->isImport()) {
            receivers.append(target->getReceiver(i_senderType));
        } else if (i_senderType == typeid(T)) {
            receivers.append(qMakePair(target, static_cast<cBufferConverterBase*>(nullptr)));
        } else {
            // Every target behind the import shares the converter of the
            // outside channel that converts from the sender's type.
            for (cChannel* channel : this->getChannels()) {
                cBufferConverterBase* converter = cPortBase::channelConverter(channel);
                if (converter && converter->getTypeInfoSrc() == i_senderType) {
                    receivers.append(qMakePair(target, converter));
                    break;
                }
            }
        }
    }
    return receivers;
}

extern template class FLOWCORE_EXPORT cImport<double>;
extern template class FLOWCORE_EXPORT cImport<unsigned int>;
extern template class FLOWCORE_EXPORT cImport<QString>;
extern template class FLOWCORE_EXPORT cImport<cMapObj>;
extern template class FLOWCORE_EXPORT cImport<void*>;
