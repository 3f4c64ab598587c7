#pragma once
// What "source/udp" and "source/tcp" share: the output "data", the address
// parameters "port", "address" and "specialAddress", and the choice between
// a special address and the address text. Reception runs inside one call of
// createData, so the sources cannot pause and are not paced.

#include "mediacore/mediacore_export.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

class MEDIACORE_EXPORT cNetworkReceiver : public cDataSourceStation
{
    Q_OBJECT

public:
    // The values of QHostAddress::SpecialAddress.
    enum SpecialAddress
    {
        Null = 0,
        Broadcast = 1,
        LocalHost = 2,
        LocalHostIPv6 = 3,
        Any = 4,
        AnyIPv6 = 5,
        AnyIPv4 = 6,
    };
    Q_ENUM(SpecialAddress)

    cNetworkReceiver();
    ~cNetworkReceiver() override;

    bool supportsPause() const override { return false; }

protected:
    enum class EAddress
    {
        Special, // o_special holds the address to use
        Text,    // "address" is to be used
        Refused, // an unknown key, traced
    };
    EAddress chooseAddress(QHostAddress& o_special) const;

    cOPort<QByteArray> m_data;
    quint16 m_port = 0;
    QString m_address;
    QString m_specialAddress = QStringLiteral("Null");
};
