/*
 * Seeds a small accounting archive for the flow tests and scripts the answers to the modal dialogs
 * that the forms open. A test calls Archivio first, which writes the rows, refreshes the cache,
 * starts the data modules and makes management account 3 current. It then queues its answers
 * before the action that opens the dialogs. A queued handler runs when its dialog appears and adds
 * the text or title to Box or Titoli, which the test checks afterwards. The free functions read a
 * file back as raw bytes or as CR LF lines.
 */
#include "FlussiFixture.h"

#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace flussi::test {

void FlussiTest::SetUp()
{
    ArchivioTest::SetUp();
    // A derived fixture must register its forms after calling this SetUp, as FormeTest does;
    // registered earlier, they would precede this reset.
    AzzeraRegistroForm();
}

void FlussiTest::TearDown()
{
    // The forms are closed and the pending events handled while the archive still exists; the base
    // TearDown comes last because open forms may still use its data.
    ChiudiTutteLeForm();
    support::ProcessEvents();
    ArchivioTest::TearDown();
}

void FlussiTest::Archivio(const std::vector<std::string>& altro)
{
    PreparaArchivio([altro](db::TADOConnection& c) {
        // Persons 44 to 46 own no unit, supplier 51 is not linked to the condominium, and chapters
        // 30 and 31 have no table while 32 to 34 use table 20. All five chapters point to causal
        // 100.
        std::vector<std::string> righe = {
            "insert into Condomini(idCondominio,Nome,idConto) values(1,'Primo',5)",
            "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,MinimoRate) "
            "values(2,1,'2025','2025-01-01','2025-12-31',0)",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
            "values(3,1,2,'Ordinaria',1,'2025-01-01','2025-12-31',1)",
            "insert into Conti(idConto,idCondominio,Nome,Tipo,IBAN,ABI,CAB,NumeroConto,CodiceSIA,CodiceAzienda) "
            "values(5,1,'Banca',0,'IT60X0542811101000000123456','05428','11101','000000123456','A1B2C','12345')",
            "insert into Conti(idConto,idCondominio,Nome,Tipo) values(6,1,'Cassa',0)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,Titolo,Indirizzo,CAP,Comune,Provincia,CF,"
            "TipoPagamento) values(42,1,'Rossi Mario',1,'Sig.','Via Roma 1','20100','Milano','MI',"
            "'RSSMRA80A01F205X',0)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,Indirizzo,CAP,Comune,Provincia,"
            "TipoPagamento) values(43,1,'Bianchi Anna',2,'Via Po 2','10100','Torino','TO',4)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,TipoPagamento) values(44,1,'Verdi',3,5)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,TipoPagamento) values(45,1,'Neri',4,0)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,TipoPagamento) values(46,1,'Gialli',5,0)",
            "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(80,1,'A1','1',1)",
            "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(81,1,'A2','2',2)",
            "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(82,1,'A3','3',3)",
            "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
            "values(90,80,42,'2000-01-01',0)",
            "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
            "values(91,81,42,'2000-01-01',0)",
            "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
            "values(92,82,43,'2000-01-01',0)",
            "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2025-01-31',1)",
            "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(52,3,0,'2025-06-30',1)",
            "insert into Causali(idCausale,Nome,Segno) values(100,'Versamento MAV',1)",
            "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Generale','M',1)",
            "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
            "values(30,2,'Rate','R',1,'I',1,100)",
            "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
            "values(31,2,'Versamenti','V',1,'I',2,100)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
            "values(32,2,20,'Spese bancarie','U',-1,'I',3,100)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
            "values(33,2,20,'Senza segno','U',0,'I',4,100)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
            "values(34,2,20,'Rimborsi','U',1,'I',5,100)",
            "insert into Fornitori(idFornitore,Ditta,Ordine) values(50,'Banca Sella',1)",
            "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
            "insert into Fornitori(idFornitore,Ditta,Ordine) values(51,'Idraulico Neri',2)",
        };
        // The caller's statements run after the seed, so they can update seeded rows as well as
        // add new ones: "update Condomini set idConto=99 where idCondominio=1" needs row 1 to be
        // there already.
        righe.insert(righe.end(), altro.begin(), altro.end());
        for (const std::string& sql : righe)
            c.Execute(sql);
    });
    // The cache and the modules come after the inserts, so that they start from the finished
    // archive and not from one without these rows.
    CacheCondavero.Aggiorna(true);
    Start();
    // A fatal assertion leaves only this function, not the calling test, which would carry on
    // without a current management account.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
}

// No row and a null both give 0, so an expected 0 does not prove that a row exists; count the rows
// separately where that matters.
long long FlussiTest::Centesimi(const std::string& sql)
{
    const std::string testo = Text(sql);
    if (testo == "<none>" || testo == "<null>")
        return 0;
    // Rounding, not truncation, is needed because the product can fall just below the whole cent:
    // 0.29 * 100.0 gives 28.999999999999996, which a plain cast would turn into 28.
    return std::llround(std::atof(testo.c_str()) * 100.0);
}

// Call it once for each expected box, before the action that opens it. Box grows only when a box
// is really shown, so its size tells how many were answered.
void FlussiTest::RispondiBox(int risultato)
{
    support::Answer(
        [this, risultato](vcl::TModalCall& call) {
            Box.push_back(call.Text.toStdString());
            return risultato;
        },
        "box");
}

void FlussiTest::RispondiScelta(int riga)
{
    support::Answer(
        [this, riga](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            // A different window is reported as a test failure and cancelled, so the modal call
            // still returns and the test can go on to its other checks.
            if (form == nullptr) {
                ADD_FAILURE() << "non e' il form di scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            Titoli.push_back(call.Caption.toStdString());
            // Row 0 is a real choice; only a negative number keeps the row that the form itself
            // has made current.
            if (riga >= 0)
                form->Seleziona(riga);
            support::Click(form->cmdTlbConferma);
            // The result comes from the form after the click. If the click has set none, the
            // answer is a cancel, so a refused confirmation does not pass for an accepted one.
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

void FlussiTest::RispondiScelta(const std::string& testo)
{
    support::Answer(
        [this, testo](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' il form di scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            Titoli.push_back(call.Caption.toStdString());
            int riga = -1;
            // The loop stops at the first row that contains the words, and the comparison is
            // case-sensitive: "Banca" matches an account of that name but not "Spese bancarie".
            // Pass enough text to tell similar rows apart.
            for (int i = 0; i < form->Elencate() && riga < 0; ++i)
                if (form->TestoElencata(i).toStdString().find(testo) != std::string::npos)
                    riga = i;
            EXPECT_GE(riga, 0) << testo;
            form->Seleziona(riga);
            support::Click(form->cmdTlbConferma);
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

// The button is found by its object name and no field is touched, so what gets stored is the
// form's own proposal. Any dialog with a cmdChiediOk button can be answered this way, not just a
// payment.
void FlussiTest::ConfermaPagamento()
{
    support::Answer(
        [this](vcl::TModalCall& call) {
            Titoli.push_back(call.Window->windowTitle().toStdString());
            support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
            return 1;
        },
        "data e importo");
}

// The window is neither inspected nor clicked, so this cancels whichever dialog comes next; check
// Titoli to know which one it was.
void FlussiTest::AnnullaScelta()
{
    support::Answer(
        [this](vcl::TModalCall& call) {
            Titoli.push_back(call.Caption.toStdString());
            return static_cast<int>(vcl::mrCancel);
        },
        "scelta annullata");
}

std::string Contenuto(const std::string& percorso)
{
    // Binary mode keeps CR LF as two bytes on every platform, which Righe depends on. A file that
    // cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(percorso, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final CR LF adds no empty line, but an empty line in between is kept: "a\r\n\r\nb" gives "a",
// "" and "b", while "a\r\n" gives just "a". A lone LF does not split and stays in the text.
std::vector<std::string> Righe(const std::string& percorso)
{
    const std::string testo = Contenuto(percorso);
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        const std::size_t fine = testo.find("\r\n", inizio);
        if (fine == std::string::npos) {
            // The last line may lack its CR LF; the rest of the text is then taken whole.
            righe.push_back(testo.substr(inizio));
            break;
        }
        righe.push_back(testo.substr(inizio, fine - inizio));
        inizio = fine + 2;
    }
    return righe;
}

}  // namespace flussi::test
