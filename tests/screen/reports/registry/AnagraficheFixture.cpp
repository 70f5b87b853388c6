/*
 * Prepares the database and the simulated user for the registry and meeting print tests. SetUp
 * builds on the base suite and registers the reports, the row helpers write SQL inserts for
 * condominium 1, and the answer helpers queue replies to dialogs. An answer has to be given before
 * the call that opens the dialog.
 */
#include "AnagraficheFixture.h"

#include "screen/app/shell/FormScelta.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/reports/registry/StampeAnagrafiche.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"

namespace anagrafiche::test {

using vornbase::clsString;

void AnagraficheTest::SetUp()
{
    StampeTest::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so it is tested here
    // before any more setup runs.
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

void AnagraficheTest::Persona(int id, const std::string& nome, int ordine, int residente, const std::string& cf)
{
    // The address is derived from the id: person 101 lives at "Via 101", 10100 Torino (TO), which
    // the tests expect in the printed texts.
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
    // The word "null" goes in unquoted and becomes SQL NULL, while 2020-01-01 becomes
    // '2020-01-01'.
    const auto data = [](const std::string& d) { return d == "null" ? d : "'" + d + "'"; };
    Exec("insert into Subentri(idSubentro,idUnita,UniDal,UniAl,idProprietario,idAffittuario,idUsufruttuario) "
         "values(" + std::to_string(id) + "," + std::to_string(idUnita) + "," + data(dal) + "," + data(al) + "," +
         std::to_string(proprietario) + "," + std::to_string(affittuario) + "," + std::to_string(usufruttuario) +
         ")");
}

void AnagraficheTest::Periodo(const std::string& dal, const std::string& al)
{
    support::RispondiPeriodo(dal, al);
}

void AnagraficheTest::Voce(int posizione)
{
    support::RispondiScelta(posizione);
}

void AnagraficheTest::Risposta(const std::string& testo)
{
    support::Answer(
        [this, testo](vcl::TModalCall& call) {
            // The question is recorded for every kind of dialog, but only an input box gets the
            // text.
            Domande.push_back(call.Caption.toStdString() + ": " + call.Text.toStdString());
            if (call.Kind == QStringLiteral("InputBox"))
                call.Value = QString::fromStdString(testo);
            return 1;
        },
        "domanda");
}

}  // namespace anagrafiche::test
