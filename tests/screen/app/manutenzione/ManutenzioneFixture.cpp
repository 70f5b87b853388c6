/*
 * Prepares what the console cases share: the registered forms, an archive with known rows and the
 * answers to the dialogs. SetUp registers the forms and takes over the opening of files, Archivio
 * then fills the database and selects account 3, and only after that can Apri open the form.
 * Rispondi, Digita and File each queue a single answer for one kind of dialog. Texts of messages
 * and input boxes gather in Domande, and the files or links opened in Aperti.
 */
#include "ManutenzioneFixture.h"

#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "screen/app/shell/Registrazioni.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Desktop.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>

namespace manutenzione::test {

using vornbase::clsString;

void ManutenzioneTest::SetUp()
{
    ArchivioTest::SetUp();
    // The registry is emptied and then filled with the shell's forms. Apri asks for its form by
    // name, so this must be done before it.
    AzzeraRegistroForm();
    RegistraFormShell();
    // Nothing is really opened: the address is noted and true tells the caller that all went well.
    // The function holds this fixture's pointer, so TearDown must replace it.
    vcl::SetUrlOpener([this](const QUrl& url) {
        Aperti.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : url.toString().toStdString());
        return true;
    });
}

void ManutenzioneTest::TearDown()
{
    // Forms are closed, and their pending events run, while the archive below them still exists;
    // the base class goes last.
    ChiudiTutteLeForm();
    support::ProcessEvents();
    // Puts the desktop's own opener back, which also drops the function that pointed to this
    // fixture.
    vcl::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    ArchivioTest::TearDown();
}

void ManutenzioneTest::Archivio(const std::vector<std::string>& altro)
{
    PreparaArchivio([altro](db::TADOConnection& c) {
        std::vector<std::string> righe = {
            "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
            "insert into Condomini(idCondominio,Nome) values(5,'Secondo')",
            "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
            "values(2,1,'Esercizio 2025','2025-01-01','2025-12-31')",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
            "values(3,1,2,'Ordinaria',1,'2025-01-01','2025-12-31',1)",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
            "values(4,1,2,'Straordinaria',1,'2025-01-01','2025-12-31',2)",
            "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Generale','M',1)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(10,2,20,'Pulizie','U',-1,'I',1)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(11,2,20,'Quote','E',1,'O',2)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(12,2,20,'Diviso','M',-1,'I',3)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(70,1,'Rossi',1)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(71,1,'Bianchi',2)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(75,5,'Altrove',1)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(80,1,'A1',1)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(81,1,'A2',2)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(85,5,'B1',1)",
        };
        // The caller's statements come after the standard rows and may therefore refer to them.
        righe.insert(righe.end(), altro.begin(), altro.end());
        for (const std::string& sql : righe)
            c.Execute(sql);
    });
    // The rows went in through plain SQL, so the cache is refreshed before Start and before the
    // account is chosen.
    CacheCondavero.Aggiorna(true);
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
}

TfrmManutenzioneArchivi* ManutenzioneTest::Apri()
{
    // The fatal checks of GoogleTest need a function that returns nothing. This one returns the
    // form, so it only notes the failure, and the callers assert on the pointer.
    EXPECT_TRUE(ApriForm(clsString("frmManutenzioneArchivi")));
    support::ProcessEvents();
    auto* form = dynamic_cast<TfrmManutenzioneArchivi*>(IstanzaForm(clsString("frmManutenzioneArchivi")));
    EXPECT_NE(form, nullptr);
    return form;
}

void ManutenzioneTest::Rispondi(int risultato)
{
    support::Answer(
        [this, risultato](vcl::TModalCall& call) {
            Domande.push_back(call.Text.toStdString());
            // The number returned is the button the dialog reports as pressed.
            return risultato;
        },
        QStringLiteral("messaggio"));
}

void ManutenzioneTest::Digita(const QString& testo, bool conferma)
{
    support::Answer(
        [this, testo, conferma](vcl::TModalCall& call) {
            Domande.push_back(call.Text.toStdString());
            // A cancelled box leaves Value untouched, and its question is still noted in Domande.
            if (!conferma)
                return call.Cancel;
            call.Value = testo;
            return static_cast<int>(vcl::IDOK);
        },
        QStringLiteral("input"));
}

void ManutenzioneTest::File(const QString& nome)
{
    support::Answer(
        [nome](vcl::TModalCall& call) {
            // Unlike the other two, this answer notes nothing in Domande.
            if (nome.isEmpty())
                return call.Cancel;
            call.Value = nome;
            return static_cast<int>(vcl::IDOK);
        },
        QStringLiteral("file"));
}

int ManutenzioneTest::Movimento(int capitolo, const char* importo, int numero, int gestione, int derivato)
{
    // The amount goes into the SQL as written, so it must be a number in SQL form such as 12.50.
    // The year is always 2, so the account should be one of that year, 3 or 4.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data) values(2," +
         std::to_string(gestione) + ",1," + std::to_string(capitolo) + "," + importo + "," + std::to_string(numero) +
         "," + std::to_string(derivato) + ",'2025-03-01')");
    // The new row is taken to be the one with the highest id, which holds as long as ids are given
    // in growing order.
    return static_cast<int>(Int("select max(idMovimento) from Movimenti"));
}

}  // namespace manutenzione::test
