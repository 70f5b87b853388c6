#pragma once
#include "SchemaFixture.h"

#include "engine/common/clsVCLApplication.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/platform/db/ADO.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace formstest {

// The context of a test: a condominium, its year and account with their dates and state, and the data-module
// tables by name. It stands in for the application object.
class ServiziProva : public condavero::ServiziApplicazione {
public:
    int IdCondominio() const override { return Condominio; }
    db::TDateTime InizioEsercizio() const override { return EsercizioDal; }
    db::TDateTime FineEsercizio() const override { return EsercizioAl; }
    db::TDateTime InizioGestione() const override { return GestioneDal; }
    db::TDateTime FineGestione() const override { return GestioneAl; }
    int StatoGestione() const override { return Stato; }
    bool ModuliPresenti() const override { return true; }
    db::TDataSet* TabellaModulo(const std::string& name) const override
    {
        const auto found = Tabelle.find(name);
        return found == Tabelle.end() ? nullptr : found->second;
    }

    int Condominio = 0;
    db::TDateTime EsercizioDal;
    db::TDateTime EsercizioAl;
    db::TDateTime GestioneDal;
    db::TDateTime GestioneAl;
    int Stato = 1;
    std::map<std::string, db::TDataSet*> Tabelle;
};

// The services and the clock of today (15/01/2025) registered, and an application whose settings live in a
// temporary folder.
class Ambiente {
public:
    Ambiente();
    ~Ambiente();
    ServiziProva Contesto;
    QTemporaryDir Config;
    std::unique_ptr<condavero::clsVCLApplication> App;
};

class ContestoTest : public ::testing::Test {
protected:
    Ambiente Env;
    ServiziProva& Contesto = Env.Contesto;
};

// The same over a new archive on the database under test.
class FormsTest : public schema::test::SchemaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Ambiente> Env;
    ServiziProva* Contesto = nullptr;
};

db::TDateTime Giorno(int day, int month, int year);

}  // namespace formstest
