#pragma once
// A graph's output port: it stands for one or more output ports inside the
// graph. It never sends; its inner ports deliver to its receivers directly.

#include "flowcore/cOPort.h"
#include "flowcore/flowcore_export.h"

template <typename T>
class cExport : public cOPort<T>
{
public:
    cExport(cOPortBase* i_inner, cDfpNode* i_graph, const QString& i_name)
        : cOPort<T>(i_graph, i_name, 50000), m_justDeclared(i_inner == nullptr)
    {
        if (i_inner) {
            i_inner->getOutwardLinks().append(this);
            this->getExportSources().append(i_inner);
        }
    }
    ~cExport() override {}

    bool isExport() const override { return true; }
    void removeLink(cPortBase* i_inner) override;
    bool isJustDeclared() const override { return m_justDeclared; }
    void enableAudit(bool i_on) override;
    QList<cOPortBase*> getSender(const std::type_info& i_receiverType) const override;

private:
    bool m_justDeclared;
};

template <typename T>
void cExport<T>::removeLink(cPortBase* i_inner)
{
    this->unlinkBorder(i_inner, this->getOutwardLinks(), this->getExportSources());
}

template <typename T>
void cExport<T>::enableAudit(bool i_on)
{
    for (cPortBase* source : this->getExportSources())
        source->enableAudit(i_on);
    this->m_audit = i_on;
}

template <typename T>
QList<cOPortBase*> cExport<T>::getSender(const std::type_info& i_receiverType) const
{
    QList<cOPortBase*> senders;
    for (cPortBase* port : this->getExportSources()) {
        if (!port->isOutport() || port->getTypeID() != typeid(T))
            continue;
        if (!cPortBase::isStationEnabled(port))
            continue;
        cOPortBase* source = static_cast<cOPortBase*>(port);
        if (source->isExport())
            senders.append(source->getSender(i_receiverType));
        else
            // Also for a receiver of another type behind a converting
            // channel: it gets these sources' buffers and must count them.
            senders.append(source);
    }
    return senders;
}

extern template class FLOWCORE_EXPORT cExport<double>;
extern template class FLOWCORE_EXPORT cExport<unsigned int>;
extern template class FLOWCORE_EXPORT cExport<QString>;
extern template class FLOWCORE_EXPORT cExport<cMapObj>;
extern template class FLOWCORE_EXPORT cExport<void*>;
