#pragma once
// Takes the overlay of its name off the viewers that show it.

#include "viewcore/cViscom.h"
#include "viewcore/viewcore_export.h"

class VIEWCORE_EXPORT cDeleteViscom : public cViscom
{
public:
    explicit cDeleteViscom(const QString& i_name);
    cDeleteViscom(const cDeleteViscom& i_other);
    ~cDeleteViscom() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Delete; }
};
