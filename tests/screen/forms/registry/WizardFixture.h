#pragma once
// A condominium made as the main window makes it (its year, management account, groups and tables come with it)
// plus a chapter of type S for the opening balances; the wizard is driven offscreen on it, every dialog answered.
#include "ArchivioFixture.h"
#include "engine/state/DataModuli.h"
#include "engine/data/clsEngineADO.h"

#include <string>
#include <vector>

class TfrmWizardCondominioNew;

namespace db {
class TDataSet;
}

namespace wizard::test {

class WizardTest : public contesto::test::ArchivioTest {
protected:
    WizardTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;

    // The wizard shown on its first page.
    TfrmWizardCondominioNew* Apri();
    // Closes the wizard as "chiudi" does; the form is gone afterwards.
    void Chiudi(TfrmWizardCondominioNew* form);
    // A person of the condominium through the data module; its id.
    int Persona(const std::string& nome);
    // A unit with its holders written in its own columns, no period; its id.
    int Unita(const std::string& interno, int proprietario, int affittuario = 0, int usufruttuario = 0);
    // A table of the year through the data module; its id.
    int Tabella(const std::string& nome);
    // Answers the next question box with the button given.
    void RispondiDomanda(int risposta);
    // Answers the next input box with the text.
    void RispondiTesto(const std::string& testo);
    // Answers the next value dialog with the text; the proposal shown goes into `proposta`.
    void RispondiValore(const std::string& testo, std::string* proposta = nullptr);
    // Cancels the next picker.
    void AnnullaScelta();
    // Takes the first entry of the next picker.
    void ScegliPrimo(const std::string& etichetta);
    void Appunti(const std::string& testo);
    std::string Cella(const std::string& sql) { return Text(sql); }
    std::string Condominio() const { return std::to_string(idCondominio); }

    int idCondominio = 0;
    int idEsercizio = 0;
    int idGestione = 0;
    int idCapitoloSaldi = 0;
    int idGruppoFoglia = 0;
    std::string NomeGruppoFoglia;
};

}  // namespace wizard::test
