/*
 * Builds the registry rows that card tests start from and supplies scripted replies to modal
 * windows. SetUp inserts by SQL on top of the base fixture's data, reads the generated ids back
 * into members and finally refreshes the open tables, so that tests can address rows by id. The
 * reply helpers hand over a callback that runs later, when a window opens, so they must be called
 * before the action that opens it. Tracciate runs a piece of work with SQL tracing on and returns
 * the statements of one type.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsEngineADO.h"
#include "screen/forms/registry/Condomini.h"
#include "screen/forms/registry/Persone.h"
#include "screen/forms/registry/Unita.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsCStrings.h"

namespace anagrafica::test {

void AnagraficaTest::SetUp()
{
    RipartizioneTest::SetUp();
    // A base SetUp that skips or fails fatally still returns here normally; without this check the
    // inserts below would run on a database that may not be ready.
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::string fiore = std::to_string(idCondominio);
    // The other condominium, written directly so that the current one stays.
    Exec("insert into Condomini(Nome,Indirizzo,Comune) values('Residenza Gemma','Via Roma 1','L''Aquila')");
    // The generated key is found again by name, which works as long as no other row bears that
    // name. The persons and unit G1 below are looked up the same way.
    idAltroCondominio = static_cast<int>(Int("select idCondominio from Condomini where Nome='Residenza Gemma'"));
    Exec("insert into Persone(idCondominio,Nominativo,Tipo,Residente) values(" + std::to_string(idAltroCondominio) +
         ",'ROSSI MARIA',1,2)");
    idAltraPersona = static_cast<int>(Int("select idPersona from Persone where Nominativo='ROSSI MARIA'"));
    Exec("insert into Unita(idCondominio,Interno,Ordine) values(" + std::to_string(idAltroCondominio) + ",'G1',1)");
    idAltraUnita = static_cast<int>(Int("select idUnita from Unita where Interno='G1'"));
    Exec("insert into Subentri(idUnita,idProprietario,UniDal,bIgnoraSubentro) values(" + std::to_string(idAltraUnita) +
         "," + std::to_string(idAltraPersona) + "," + Data(2020, 1, 1) + ",1)");

    // Unit 1: Rossi, then Bianchi, then Verdi.
    Exec("delete from Subentri where idUnita=" + std::to_string(idUnita[0]));
    const int proprietari[] = {idPersona[0], idPersona[1], idPersona[2]};
    // Start dates in ascending order, paired by index with the owners above: i = 1 gives unit 1 to
    // the second person from 1 March 2020.
    const std::string dal[] = {Data(2018, 1, 1), Data(2020, 3, 1), Data(2022, 6, 1)};
    for (int i = 0; i < 3; ++i) {
        Exec("insert into Subentri(idUnita,idProprietario,UniDal,bIgnoraSubentro) values(" +
             std::to_string(idUnita[0]) + "," + std::to_string(proprietari[i]) + "," + dal[i] + ",0)");
        // Read straight after its own insert, because max(idSubentro) is the new row only while
        // keys grow and nothing else has been inserted since. idSubentri therefore follows the
        // order of the dates.
        idSubentri[i] = static_cast<int>(Int("select max(idSubentro) from Subentri"));
    }
    Exec("insert into Subalterni(idCondominio,idUnita,Foglio,Mappale,Subalterno,Categoria,bPrincipale,Ordine) values(" +
         fiore + "," + std::to_string(idUnita[0]) + ",12,345,1,'A2'," + sqlEngine->SqlTrue() + ",1)");

    Exec("insert into Persone(idCondominio,Nominativo,Tipo,Residente) values(" + fiore + ",'ZETA LUIGI',1,1)");
    idCoPersona = static_cast<int>(Int("select idPersona from Persone where Nominativo='ZETA LUIGI'"));
    Exec("insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(" + fiore + "," +
         std::to_string(idPersona[0]) + "," + std::to_string(idCoPersona) + ",1)");
    const char* cessati[] = {"GIALLI ELSA", "BLU PIETRO"};
    for (int i = 0; i < 2; ++i) {
        Exec("insert into Persone(idCondominio,Nominativo,Tipo,Residente) values(" + fiore + ",'" + cessati[i] +
             "',2,2)");
        idCessati[i] = static_cast<int>(Int(std::string("select idPersona from Persone where Nominativo='") +
                                            cessati[i] + "'"));
        // Both are entered as tenants (idAffittuario) with the second person as owner, starting in
        // 2015 + i: GIALLI ELSA on 1 January 2015, BLU PIETRO on 1 January 2016.
        Exec("insert into Subentri(idUnita,idProprietario,idAffittuario,UniDal,bIgnoraSubentro) values(" +
             std::to_string(idUnita[1]) + "," + std::to_string(idPersona[1]) + "," + std::to_string(idCessati[i]) +
             "," + Data(2015 + i, 1, 1) + ",0)");
    }
    // The inserts bypassed the datasets, which would otherwise go on showing the rows they had
    // read before.
    RefreshDataSet(damCondavero->tblCondomini);
    for (const char* nome : {"tblPersone", "tblUnita", "tblSubentri"})
        RefreshDataSet(Modulo(nome));
}

void AnagraficaTest::TearDown()
{
    // The cards are destroyed before the base TearDown runs. Deleting a pointer that is null does
    // nothing, so a test need not have opened them all.
    delete frmPersoneIndirizzo;
    delete frmUnita;
    delete frmPersone;
    delete frmCondomini;
    RipartizioneTest::TearDown();
}

std::string AnagraficaTest::Data(int anno, int mese, int giorno)
{
    // Callers paste the result into SQL without adding quotes, so it has to be a complete date
    // literal.
    return DbDate(db::EncodeDateTime(db::DateParts{anno, mese, giorno, 0, 0, 0, 0}), false);
}

void AnagraficaTest::Rispondi(int risultato, const QString& digitato)
{
    // The reply and the typed text are captured by value because the callback runs after this
    // method has returned. The fixture must still exist then, since the text goes into Domande.
    support::Answer(
        [this, risultato, digitato](vcl::TModalCall& call) {
            Domande.push_back(call.Text.toStdString());
            if (call.Kind == QStringLiteral("InputBox"))
                call.Value = digitato;
            return risultato;
        },
        "domanda");
}

void AnagraficaTest::Messaggio()
{
    contesto::test::RispondiMessaggio(Messaggi);
}

void AnagraficaTest::Scegli(const std::string& testo)
{
    support::Answer(
        [testo](vcl::TModalCall& call) {
            // A window of another kind fails the test but still gets mrCancel, so the modal call
            // can end.
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString() << " " << call.Text.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            if (testo.empty())
                return static_cast<int>(vcl::mrCancel);
            // The first row containing the text wins and case matters, so `testo` must be specific
            // enough to single out one row.
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (form->TestoElencata(riga).contains(QString::fromUtf8(testo.c_str()))) {
                    form->Seleziona(riga);
                    form->cmdTlbConfermaClick();
                    return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrOk);
                }
            ADD_FAILURE() << "nessuna riga con " << testo;
            return static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

std::vector<std::string> AnagraficaTest::Tracciate(const std::function<void()>& lavoro, const std::string& tipo)
{
    // Earlier trace lines stay in the list, so this count marks where the new ones begin: with 5
    // lines present, reading starts at index 5.
    const int prima = Engine->TraceLines().Count();
    DbSetTrace(true);
    lavoro();
    DbSetTrace(false);
    std::vector<std::string> testi;
    const vornbase::clsCStrings& righe = Engine->TraceLines();
    const std::string segno = "\t" + tipo + "\t";
    for (int i = prima; i < righe.Count(); ++i) {
        const std::string riga = righe.GetItem(i)->ToStdString();
        // The type must stand between two tabs. With "execute", a line ending in tab, execute,
        // tab, "delete from X" yields "delete from X"; lines without the marker are dropped.
        if (const std::size_t posizione = riga.find(segno); posizione != std::string::npos)
            testi.push_back(riga.substr(posizione + segno.size()));
    }
    return testi;
}

}  // namespace anagrafica::test
