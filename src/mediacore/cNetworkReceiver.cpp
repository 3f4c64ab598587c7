/*
 * Ties the address parameters to members and decides which address a receiver is to use. The
 * constructor makes the bindings, and chooseAddress reads the bound key when it is asked. Its
 * result tells the caller whether to use o_special, use the address text or give up.
 */
#include "cNetworkReceiver.h"

#include "basecore/cDataValObj.h"
#include "basecore/cTracer.h"
#include "pixcore/cImgTypeUtils.h"

#include <QStringList>

cNetworkReceiver::cNetworkReceiver()
    : cDataSourceStation(QString()), m_data(this, QStringLiteral("data"), 50000)
{
    // Bytes are received as they come, never paced.
    getParams()[QStringLiteral("dataRate")].remove();
    getParams()[QStringLiteral("port")].setRefData(m_port, cObj::ObjFlagNone);
    getParams()[QStringLiteral("address")].setRefData(m_address, cObj::ObjFlagNone);
    getParams()[QStringLiteral("specialAddress")].setRefData(m_specialAddress, cObj::ObjFlagNone);
    // The choices offered are the key names of the SpecialAddress enum, the same names
    // chooseAddress turns back into values.
    getParams().getSubObject(QStringLiteral("specialAddress"))
        ->setEnumeration(
            new cDataValObj<QStringList>(enumKeys<cNetworkReceiver>(QStringLiteral("SpecialAddress")), cObj::ObjFlagNone));
}

cNetworkReceiver::~cNetworkReceiver() = default;

cNetworkReceiver::EAddress cNetworkReceiver::chooseAddress(QHostAddress& o_special) const
{
    const QString key = m_specialAddress;
    // "Null" must be caught before the lookup: its value 0 would pass the test below and come out
    // as Special.
    if (key.isEmpty() || key == QLatin1String("Null"))
        return EAddress::Text;
    const int value = enumKeyToValue<cNetworkReceiver>(key, QLatin1String("SpecialAddress"), -1);
    if (value < 0) {
        // Handed on, it would leave the choice of interface to the socket.
        cTracer::cerr << getPathName() << ": \"" << key << "\" is no special address.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return EAddress::Refused;
    }
    // The cast holds because the enum repeats Qt's numbers: "LocalHost" gives 2, which is
    // QHostAddress::LocalHost. o_special is written on this path alone.
    o_special = QHostAddress(QHostAddress::SpecialAddress(value));
    return EAddress::Special;
}
