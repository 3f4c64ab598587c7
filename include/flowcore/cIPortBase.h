#pragma once
// The untyped part of every input port. It merges the finish stamps of all
// its senders into one time line: a stamp is passed on only when every
// active sender has announced one at least as late.

#include "flowcore/cBufferStamp.h"
#include "flowcore/cPortBase.h"
#include "flowcore/flowcore_export.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>

#include <functional>
#include <mutex>
#include <typeinfo>
#include <vector>

class cBuffer;
class cBufferConverterBase;
class cOPortBase;
class cPortGroupBase;

// The buffers of one delivery where the sender keeps them; valid for the
// call it is given to.
class cBufferSpan
{
public:
    cBufferSpan(cBuffer* const* i_data, int i_size) : m_data(i_data), m_size(i_size) {}
    cBuffer* const* begin() const { return m_data; }
    cBuffer* const* end() const { return m_data + m_size; }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    cBuffer* at(int i_index) const { return m_data[i_index]; }

private:
    cBuffer* const* m_data;
    int m_size;
};

class FLOWCORE_EXPORT cIPortBase : public cPortBase
{
    Q_OBJECT

public:
    typedef QPair<cIPortBase*, cBufferConverterBase*> Receiver;
    typedef QList<Receiver> ReceiverList;
    typedef std::function<void(const cBufferStamp&, bool)> StampCallback;

    cIPortBase(cDfpNode* i_node, const QString& i_name);
    ~cIPortBase() override;

    bool isInport() const override;
    bool isConnected() const override;
    void removeLink(cPortBase* i_port) override;
    virtual ReceiverList getReceiver(const std::type_info& i_senderType) const;
    virtual bool hasDirectCallback() const = 0;
    virtual cBufferConverterBase* makeBufferConverter(const std::type_info& i_source) = 0;
    virtual void receiveBuffer(cBufferSpan i_buffers, cBufferConverterBase* i_converter,
                               bool i_audit) = 0;
    // A sender's finish with what it sent since its last one: the buffers,
    // then the stamp (unless a direct callback takes them). A typed port
    // bound to a port group hands the group both in one call.
    virtual void receiveFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                               const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async);

    void init(cDfpNode* i_node, cPortGroupBase* i_group, const QString& i_name);

    cPortGroupBase* getPortGroup() const { return m_group; }
    // The port group receives the stamps this port passes on.
    void setStampCallback(StampCallback i_callback) { m_stampCallback = std::move(i_callback); }
    QString getResetPort() const { return m_resetPort; }
    bool hasResetPort() const { return !m_resetPort.isEmpty(); }
    unsigned int getEnabledChannelCount() const { return m_activeCount; }
    const QList<cOPortBase*>& getActiveSenders() const { return m_activeSenders; }
    bool receivesData() const;

    void resetActiveSenders();
    // Forgets every stamp announced and not yet matched (before a start).
    void clearPendingStamps();
    // Connects the reset port's finish to the end of dropping in this
    // port's group, replacing the connection made for an earlier choice.
    void initResetPorts();
    void updateHistory(qint64 i_stamp, GraphHistoryEntry::HistoryEntryType i_type);

protected:
    // The one delivery loop of the typed ports (flowcore/cIPortDelivery.h):
    // i_accept sees each typed buffer first, and one it refuses is released
    // without reaching a callback.
    template <typename B, typename Accept>
    void deliver(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                 const std::function<void(B*)>& i_direct, const std::function<void(const QList<B*>&)>& i_list,
                 Accept&& i_accept);
    // The finish's typed buffers and the stamp it passes on (null when it
    // passes none) to i_group at once; i_accept as above. Without i_group,
    // or with a direct callback, the buffers and the stamp go apart.
    template <typename B, typename Accept>
    void deliverFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                       const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async,
                       const std::function<void(B*)>& i_direct,
                       const std::function<void(B* const*, int, const cBufferStamp*, bool)>& i_group,
                       Accept&& i_accept);

private:
    friend class cOPortBase;
    friend struct cIPortBaseTestAccess;

    // Announced stamps of one sender, ascending by buffer stamp. Entries stay
    // (with their capacity) once made; an empty one counts as absent.
    struct PendingSender
    {
        const cOPortBase* sender;
        std::vector<cBufferStamp> stamps;
    };

    void receiveStamp(const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async);
    // Calls i_pass with the stamp this finish passes on, or null. A port
    // with one sender passes every stamp as it comes, without the stamp
    // mutex: that sender's own sent-list lock orders its finishes. Several
    // senders are merged under the mutex, held while i_pass runs.
    template <typename F>
    [[gnu::always_inline]] void passStamp(const cBufferStamp& i_stamp, const cOPortBase* i_sender, F&& i_pass);
    // The merge of several senders' stamps; the caller holds the stamp mutex.
    bool mergeStampLocked(const cBufferStamp& i_stamp, const cOPortBase* i_sender, cBufferStamp& o_passed);
    // The typed, checked buffers of one delivery in the thread's scratch
    // list for its nesting depth, given to i_use (also when empty).
    template <typename B, typename Accept> [[gnu::always_inline]]
    B* typedOf(cBuffer* i_buffer, cBufferConverterBase* i_converter, bool i_audit, bool i_history, Accept& i_accept);
    template <typename B, typename Accept, typename Use>
    void withTypedList(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                       Accept& i_accept, Use&& i_use);
    cBufferStamp findMasterStamp(bool& o_found);
    PendingSender& pendingOf(const cOPortBase* i_sender);
    static unsigned int countConnectedPorts(const cIPortBase* i_port, unsigned int& io_async);
    static unsigned int countConnectedPorts(const cOPortBase* i_port, unsigned int& io_async);

    QString m_resetPort;
    mutable std::mutex m_stampMutex;
    cPortGroupBase* m_group = nullptr;
    StampCallback m_stampCallback;
    std::vector<PendingSender> m_pending; // ordered by sender
    unsigned int m_pendingSenders = 0;    // entries with stamps
    QList<cOPortBase*> m_activeSenders;
    unsigned int m_activeCount = 0;
    unsigned int m_asyncCount = 0;
    QMetaObject::Connection m_resetConnection;
};
