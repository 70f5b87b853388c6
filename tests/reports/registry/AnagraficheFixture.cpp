/*
 * Prepares the registry reports' tests: SetUp fills the context, registers the reports and shows
 * the status, while small helpers insert one person, unit or takeover at a time. Periodo, Voce and
 * Risposta prepare the answer to a dialog that has not opened yet, so they must be called before
 * the report is started.
 */
#include "AnagraficheFixture.h"

#include "app/shell/FormScelta.h"
#include "common/forms/Chiedi.h"
#include "platform/vcl/StdCtrls.h"
#include "reports/registry/StampeAnagrafiche.h"
#include "tests/support/GuiTest.h"

namespace anagrafiche::test {

using vornbase::clsString;

void AnagraficheTest::SetUp()
{
    StampeTest::SetUp();
    if (IsSkipped())
        return;
    ContestoGestione(clsString("Interno "));
    RegistraStampeAnagrafiche();
    MostraStato();
}

void AnagraficheTest::Archivio(db::TADOConnection& connessione)
{
    Esercizio2026(connessione, true);
}

// The street is built from the id, so person 101 lives in "Via 101" and each address can be told
// apart in the output.
void AnagraficheTest::Persona(int id, const std::string& nome, int ordine, int residente, const std::string& cf)
{
    Exec("insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,CF,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia,bCoPersone) values(" + std::to_string(id) + ",1,'" + nome + "','','" + cf + "'," +
         std::to_string(ordine) + "," + std::to_string(residente) + ",'Via " + std::to_string(id) +
         "','10100','Torino','TO',0)");
}

void AnagraficheTest::Unita(int id, const std::string& interno, int ordine)
{
    Exec("insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(" + std::to_string(id) + ",1,'U" +
         std::to_string(id) + "','" + interno + "'," + std::to_string(ordine) + ")");
}

void AnagraficheTest::Subentro(int id, int idUnita, const std::string& dal, const std::string& al,
                               int proprietario, int affittuario, int usufruttuario)
{
    // The word null goes into the statement bare and becomes SQL NULL, for a period without that
    // limit; other dates are quoted.
    const auto data = [](const std::string& d) { return d == "null" ? d : "'" + d + "'"; };
    Exec("insert into Subentri(idSubentro,idUnita,UniDal,UniAl,idProprietario,idAffittuario,idUsufruttuario) "
         "values(" + std::to_string(id) + "," + std::to_string(idUnita) + "," + data(dal) + "," + data(al) + "," +
         std::to_string(proprietario) + "," + std::to_string(affittuario) + "," + std::to_string(usufruttuario) +
         ")");
}

// An empty start date means cancel, whatever the end date is. Otherwise both fields are filled
// before the OK click, so the form's own click handler sees the new dates.
void AnagraficheTest::Periodo(const std::string& dal, const std::string& al)
{
    support::Answer(
        [dal, al](vcl::TModalCall& call) {
            auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
            if (form == nullptr || dal.empty()) {
                if (form != nullptr)
                    form->Close();
                return static_cast<int>(vcl::mrCancel);
            }
            form->txtDal->SetText(QString::fromStdString(dal));
            form->txtAl->SetText(QString::fromStdString(al));
            form->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        },
        "periodo");
}

// Picks a single entry by its position, with 0 accepted as a position and a negative number
// meaning cancel. The list is cancelled by clicking its own button, so the form closes the way a
// user would close it.
void AnagraficheTest::Voce(int posizione)
{
    support::Answer(
        [posizione](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr || posizione < 0) {
                if (form != nullptr)
                    support::Click(form->cmdTlbAnnulla);
                return static_cast<int>(vcl::mrCancel);
            }
            form->Seleziona(posizione);
            support::Click(form->cmdTlbConferma);
            return form->ModalResult();
        },
        "elenco");
}

void AnagraficheTest::Risposta(const std::string& testo)
{
    support::Answer(
        [this, testo](vcl::TModalCall& call) {
            // Each question is kept as "caption: text" in Domande, so a test can check what was
            // asked. The lambda holds this, so it must run while the fixture exists.
            Domande.push_back(call.Caption.toStdString() + ": " + call.Text.toStdString());
            // Only an input box takes the text; other kinds of dialog get just the return value 1.
            if (call.Kind == QStringLiteral("InputBox"))
                call.Value = QString::fromStdString(testo);
            return 1;
        },
        "domanda");
}

}  // namespace anagrafiche::test
