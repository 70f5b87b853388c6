#pragma once
// The budget entries (type 0) of the current management account.
#include "screen/forms/accounting/Movimenti.h"

namespace condavero {

class TfrmMovimentiPreventivo : public TfrmMovimenti {
public:
    explicit TfrmMovimentiPreventivo(QWidget* owner = nullptr);
    ~TfrmMovimentiPreventivo() override;

protected:
    void FormCreate() override;
};

}  // namespace condavero
