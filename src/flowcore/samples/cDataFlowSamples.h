/*
 * Declares the stations and ties each one's ports to its code. A source overrides createData() and
 * sends through its output ports; the others hold a port group that is given the station and the
 * private process() to call when input is there. Members with defaults serve as parameters once
 * the constructor has registered them. In stations with both, the group is declared before the
 * output port, an order that destruction depends on.
 */
#pragma once
// flowcore's own sample stations: a random and a constant source, a printer,
// arithmetic with one and two inputs, a map reader, and three test stations
// for the scheduler (the worker that runs a station, a sender and receiver
// pair that checks matching across several senders).

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <QString>

class cRandomStation : public cDataSourceStation
{
public:
    cRandomStation();
    ~cRandomStation() override;
    bool supportsPause() const override { return true; }
    bool createData() override;

private:
    // Range of the values sent, -1 to 1 unless the parameters "min" and "max" change it.
    double m_min = -1.0;
    double m_max = 1.0;
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};

class cConstStation : public cDataSourceStation
{
public:
    cConstStation();
    ~cConstStation() override;
    bool supportsPause() const override { return true; }
    bool createData() override;

private:
    double m_value = 0.0;
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};

// Has no output port: it ends a chain, and its only effect is the message per buffer.
class cPrintStation : public cStation
{
public:
    cPrintStation();
    ~cPrintStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    cPortGroup<double> m_group{this, &cPrintStation::process, "i1"};
};

// Adds (or multiplies) "i1" and "i2"; with "i2" unconnected, "constant".
class cArithmeticStation : public cStation
{
public:
    ~cArithmeticStation() override;

protected:
    // Protected, as the class only serves as a base: a subclass adds combine() and inherits ports,
    // parameter and the handling of a missing "i2".
    cArithmeticStation();
    // Called once per execution with the values already chosen, so an override need not care
    // whether i_b came from the port or from the constant.
    virtual double combine(double i_a, double i_b) const = 0;

private:
    void process();
    double m_constant = 1.0;
    // Members go in reverse: the output ports before the group, the group
    // before the station.
    cPortGroup<double, double> m_group;
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};

class cAddStation : public cArithmeticStation
{
protected:
    double combine(double i_a, double i_b) const override { return i_a + i_b; }
};

class cMultStation : public cArithmeticStation
{
protected:
    double combine(double i_a, double i_b) const override { return i_b * i_a; }
};

class cPowStation : public cStation
{
public:
    cPowStation();
    ~cPowStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    // A whole number, so a root cannot be had by way of the exponent; cSqrtStation covers the
    // square root.
    int m_exponent = 2;
    cPortGroup<double> m_group{this, &cPowStation::process, "i1"};
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};

class cSqrtStation : public cStation
{
public:
    cSqrtStation();
    ~cSqrtStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    cPortGroup<double> m_group{this, &cSqrtStation::process, "i1"};
    cOPort<double> m_out{this, QStringLiteral("o1"), 50000};
};

// Shows which worker ran a callback; the id tells several such stations apart in the messages.
class cThreadInfoStation : public cStation
{
public:
    cThreadInfoStation();
    ~cThreadInfoStation() override;

private:
    void process(cBufferT<double>* i_buffer);
    quint32 m_id = 0;
    cPortGroup<double> m_group{this, &cThreadInfoStation::process, "float64"};
};

class SenderStation : public cDataSourceStation
{
public:
    SenderStation();
    ~SenderStation() override;
    bool supportsPause() const override { return true; }
    bool createData() override;

private:
    // Carries the values, while the port below carries one number per cycle saying how many there
    // were.
    cOPort<double> m_data{this, QStringLiteral("data"), 50000};
    cOPort<unsigned int> m_size{this, QStringLiteral("size"), 50000};
};

class ReceiverStation : public cStation
{
public:
    ReceiverStation();
    ~ReceiverStation() override;

private:
    void process();
    // Must equal the number of senders connected to the inputs, or each execution fails at its
    // first check.
    quint32 m_connectedSender = 1;
    // Types and names go in the same order, and getBuffers<N>() counts from 0 in it: 0 is "data",
    // 1 is "size". Swapping them here means changing the indices in process() too.
    cPortGroup<double, unsigned int> m_group{this, &ReceiverStation::process, "data", "size"};
};

// Takes the file name from the parameter at a start with restarted data, and from the input port
// afterwards.
class cMapReaderStation : public cStation
{
public:
    cMapReaderStation();
    ~cMapReaderStation() override;
    void postStart(QFlags<EStartReason> i_reason) override;

private:
    void process(cBufferT<QString>* i_buffer);
    void readAndSend(const QString& i_file);
    // The input port bears the same name as the parameter "filename" but is separate from it: a
    // name arriving here does not change the parameter.
    cPortGroup<QString> m_group{this, &cMapReaderStation::process, "filename"};
    cOPort<cMapObj> m_out{this, QStringLiteral("content"), 50000};
};
