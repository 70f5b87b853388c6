#pragma once
// The application services the base forms and ask dialogs read: the current context and the modules' tables.
#include "engine/common/ServiziApplicazione.h"

class ServiziGestione : public condavero::ServiziApplicazione {
public:
    int IdCondominio() const override;
    db::TDateTime InizioEsercizio() const override;
    db::TDateTime FineEsercizio() const override;
    db::TDateTime InizioGestione() const override;
    db::TDateTime FineGestione() const override;
    int StatoGestione() const override;
    bool ModuliPresenti() const override;
    db::TDataSet* TabellaModulo(const std::string& name) const override;
};
