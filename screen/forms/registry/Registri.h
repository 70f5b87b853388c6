#pragma once
// Four small record cards of the registry: the maintenance jobs and the history notes of the current condominium,
// the short notes offered for the ledger entries and the parameters of the program.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

namespace db {
class TDataSource;
}

namespace vcl {
class TButton;
class TDBLookupComboBox;
}  // namespace vcl

namespace condavero {
class TfraAllegati;
}

class TfrmManutenzioni : public condavero::TfrmMDIScheda {
public:
    explicit TfrmManutenzioni(QWidget* owner = nullptr);
    ~TfrmManutenzioni() override;

    // The supplier picker over the condominium's suppliers of the job type's supplier type (all when none).
    void cmdFornitoreClick();
    // The floor of the job's unit copied into the job.
    void lkcmbUnitaClick();

    vcl::TButton* cmdTipo = nullptr;
    vcl::TButton* cmdFornitore = nullptr;
    vcl::TDBLookupComboBox* lkcmbUnita = nullptr;
    vcl::TTabSheet* tbsDettagli = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

class TfrmStoria : public condavero::TfrmMDIScheda {
public:
    explicit TfrmStoria(QWidget* owner = nullptr);
    ~TfrmStoria() override;

    vcl::TButton* cmdTipo = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

class TfrmNotePredefinite : public condavero::TfrmMDIScheda {
public:
    explicit TfrmNotePredefinite(QWidget* owner = nullptr);
    ~TfrmNotePredefinite() override;

protected:
    void FormCreate() override;
};

class TfrmParametri : public condavero::TfrmMDIScheda {
public:
    explicit TfrmParametri(QWidget* owner = nullptr);
    ~TfrmParametri() override;

protected:
    void FormCreate() override;
};

extern TfrmManutenzioni* frmManutenzioni;
extern TfrmStoria* frmStoria;
extern TfrmNotePredefinite* frmNotePredefinite;
extern TfrmParametri* frmParametri;
vcl::TForm* NuovoManutenzioni();
vcl::TForm* NuovoStoria();
vcl::TForm* NuovoNotePredefinite();
vcl::TForm* NuovoParametri();
