#pragma once

#include "engine/VornBase/cbi/clsCBI.h"

namespace cbi {

// One tax row of an F24 payment: tax code and period, debit and credit in cents.
class clsTributo {
public:
    vornbase::clsString taxCode;
    int year = 0;
    int month = 0;
    int debit = 0;
    int credit = 0;
};

// One F24 payment: the payer, its account and its tax rows. The amount is the sum of the debits, set by the
// caller; the totals are computed while the payment is written.
class clsRigaF24 : public clsRigaCBI {
public:
    clsRigaF24() = default;
    ~clsRigaF24() override;

    vornbase::clsIBAN payerAccount;
    vornbase::clsString officeCode;
    vornbase::clsString deedCode;
    vornbase::clsCollection<clsTributo, vornbase::clsString> taxRows{true};
    int sectionDebit = 0;
    int sectionCredit = 0;
    int sectionBalance = 0;
    int totalCredits = 0;
    int totalPayment = 0;
};

// Writes F24 payment flows (record code "F4"): per payment the records 10, 20, 40 of each tax row, the
// section totals, the debit and the sender. It reads nothing.
class clsF24 : public clsCBI {
public:
    clsF24(const vornbase::clsString& outputFolder, const vornbase::clsDateTime& paymentDate,
           const vornbase::clsIBAN& bankIban, const vornbase::clsIBAN& accountIban);

    void WriteRecord20() override;
    void WriteRecord51() override;
    void WriteRecord70() override;
    ~clsF24() override;
    int FlowKind() const override;
    int ReadFlow(const vornbase::clsCStrings& lines) override;
    void WriteDisposition() override;

    virtual void WriteRecord10();
    virtual void WriteRecord40Type01();
    virtual void WriteRecord40Type02();
    virtual void WriteRecord50Type01();
    virtual void WriteRecord50Type02();

    vornbase::clsDateTime paymentDate;
    // The payment being written; valid only while a disposition is written.
    clsRigaF24* currentPayment = nullptr;
};

} // namespace cbi
