/*
 * Builds the small archive the entry form cases run on and drives the forms as a user would. A
 * case calls Archivio first, which writes the rows, starts the data modules and makes account 3
 * current; then it adds entries with Movimento and opens a form with Apri. Riavvia stops and
 * starts the modules on the same archive, so that what survives a restart can be checked. Forms
 * are closed and pending events run before the modules stop or the base teardown begins.
 */
#include "MovimentiFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/forms/accounting/Movimenti.h"
#include "screen/forms/accounting/RegistraMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "tests/support/GuiTest.h"

namespace movimenti::test {

using vornbase::clsString;

void MovimentiTest::SetUp()
{
    ArchivioTest::SetUp();
    // A case skipped by the base SetUp goes no further: the registries and settings below are left
    // alone.
    if (IsSkipped())
        return;
    AzzeraRegistroForm();
    AzzeraRegistroStampe();
    RegistraFormMovimenti();
    // Apri expects the first-start question by default, and an answer kept in these options would
    // suppress it.
    for (const char* nome : {"frmMovimentiConsuntivo", "frmMovimentiPreventivo"})
        EXPECT_TRUE(Gestione.WriteSetting(clsString("FormOptions.") + clsString(nome), clsString()));
}

void MovimentiTest::TearDown()
{
    ChiudiTutteLeForm();
    support::ProcessEvents();
    ArchivioTest::TearDown();
}

void MovimentiTest::Archivio(const std::vector<std::string>& altro)
{
    PreparaArchivio([altro](db::TADOConnection& c) {
        // Parents come before the rows that refer to them: condominium, year, accounts, tables,
        // chapters, then persons and units before Subentri, and supplier types before suppliers.
        std::vector<std::string> righe = {
            "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
            "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
            "values(2,1,'Esercizio','2000-01-01','2099-12-31')",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
            "values(3,1,2,'Ordinaria',1,'2000-01-01','2099-12-31',1)",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
            "values(4,1,2,'Straordinaria',1,'2000-01-01','2099-12-31',2)",
            "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Generale','M',1)",
            "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(21,2,'Personale','E',2)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(10,2,20,'Pulizie','U',-1,'I',1)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(11,2,21,'Quote','E',1,'O',2)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(12,2,20,'Diviso','M',-1,'I',3)",
            "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(13,2,'Rimborsi','R',1,'I',4)",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(14,2,20,'Giroconto','U',0,'I',5)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(70,1,'Rossi',1)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(71,1,'Bianchi',2)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(72,1,'Verdi',3)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(80,1,'A1',1)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(81,1,'A2',2)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(82,1,'A3',3)",
            "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(83,1,'A4',4)",
            "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal,bIgnoraSubentro) "
            "values(90,80,70,71,'2000-01-01',0)",
            "insert into Subentri(idSubentro,idUnita,idProprietario,idUsufruttuario,UniDal,bIgnoraSubentro) "
            "values(91,81,70,72,'2000-01-01',1)",
            "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,PercCassa,"
            "bRitenutaSuCassa,Bollo) values(60,'Professionisti','1040','A',20,22,4,0,0)",
            "insert into Fornitori(idFornitore,Ditta,idTipo,Ordine) values(50,'Studio Verdi',60,1)",
            "insert into Fornitori(idFornitore,Ditta,Ordine) values(51,'Idraulico Neri',2)",
            "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
            "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,51)",
        };
        // The case's own rows go last, so they may refer to the standard ones, such as condominium
        // 1.
        righe.insert(righe.end(), altro.begin(), altro.end());
        for (const std::string& sql : righe)
            c.Execute(sql);
    });
    // The lookup cache lives for the process: ids of other tests' archives must not answer here.
    CacheCondavero.Aggiorna(true);
    Start();
    // A failed ASSERT leaves this helper, not the calling test, which goes on.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
}

void MovimentiTest::Riavvia()
{
    ChiudiTutteLeForm();
    support::ProcessEvents();
    Stop();
    // With the ids at zero, account 3 has to be chosen again after Start, instead of being found
    // still current from the previous run.
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    CacheCondavero.Aggiorna(true);
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
}

condavero::TfrmMovimenti* MovimentiTest::Apri(const char* nome, bool domanda)
{
    // The answer is queued before the form opens, because the question is asked during the
    // opening. Cancel means no.
    if (domanda)
        contesto::test::RispondiMessaggio(Messaggi, vcl::IDCANCEL);
    EXPECT_TRUE(ApriForm(clsString(nome)));
    support::ProcessEvents();
    // Null when the form is missing or of another class. EXPECT is used since ASSERT cannot be
    // used in a function that returns a value; callers check the pointer.
    auto* form = dynamic_cast<condavero::TfrmMovimenti*>(IstanzaForm(clsString(nome)));
    EXPECT_NE(form, nullptr) << nome;
    return form;
}

void MovimentiTest::Chiudi(const char* nome)
{
    if (vcl::TForm* form = IstanzaForm(clsString(nome)))
        form->Close();
    support::ProcessEvents();
}

void MovimentiTest::Scegli(QWidget* widget, const QString& testo)
{
    auto* combo = dynamic_cast<QComboBox*>(widget);
    ASSERT_NE(combo, nullptr);
    // The whole text must match, case included; -1 means not found.
    const int indice = combo->findText(testo);
    ASSERT_GE(indice, 0) << testo.toStdString();
    combo->setCurrentIndex(indice);
    // Qt emits activated when a user picks an entry, not on setCurrentIndex, so it is sent by
    // hand.
    emit combo->activated(indice);
}

// The amount is spliced unquoted into the SQL, so it needs a decimal point: "1234.56", not
// "1234,56". The id returned is the highest in the table, hence the row just inserted as long as
// ids grow. An open form may need a refresh to list it.
int MovimentiTest::Movimento(int tipo, int capitolo, const char* importo, int numero, int gestione)
{
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data) "
         "values(2," + std::to_string(gestione) + "," + std::to_string(tipo) + "," + std::to_string(capitolo) + "," +
         importo + "," + std::to_string(numero) + ",0,'2025-03-01')");
    return static_cast<int>(Int("select max(idMovimento) from Movimenti"));
}

}  // namespace movimenti::test
