/*
 * Builds the small condominium the statement tests print, recalculates it, and drives the preview
 * as a user would. A test fills the tables with Condominio, may add rows of its own, then runs
 * Ricalcola, so that the shares come from everything stored by then. Stampa and Rileggi queue the
 * picker's answer through Scegli before the report runs. The remaining helpers read text and
 * styles back from the preview's grid. The account state in Gestione is shared with the engine, so
 * Ricalcola sets its fields before each run.
 */
#include "RendicontiFixture.h"

#include "engine/state/Gestione.h"
#include "engine/state/clsOpzioniRicalcolo.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/Currency.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/preview/Anteprima.h"
#include "engine/recalc/Ricalcolo.h"
#include "screen/reports/statements/StampeGriglia.h"

namespace rendiconti::test {

using vornbase::clsString;

void RendicontiTest::SetUp()
{
    // The base class may skip the test here. GTEST_SKIP leaves only the function that calls it, so
    // the flag is checked before any further setup.
    StampeTest::SetUp();
    if (IsSkipped())
        return;
    ContestoGestione(clsString());
    RegistraStampeRendiconti();
}

void RendicontiTest::Archivio(db::TADOConnection& connessione)
{
    Esercizio2026(connessione, false);
}

void RendicontiTest::Condominio()
{
    // Persons come before the units that name them as owners, and units before the ownership
    // periods and group memberships that refer to them. Membership of group 10 is written twice,
    // in GruppiUnita and in GruppiUnitaExp. \xE0 is the single-byte "à"; the tests expect it back
    // from the grid as UTF-8. The closing quote after it also ends the hex escape, which would
    // swallow a following hex digit.
    Sql({"insert into TipoUnita(idTipologia,Descrizione) values(1,'Appartamento')",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(101,1,'Rossi Mario','Condomino A',1,1)",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(102,1,'Verdi Anna','Condomino B',1,2)",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(103,1,'Bianchi Luca','Condomino C',1,3)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idTipoUnita,idProprietarioUni) "
         "values(1,1,'A','12',1,1,101)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idTipoUnita,idProprietarioUni) "
         "values(2,1,'B','13',2,1,102)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idTipoUnita,idProprietarioUni) "
         "values(3,1,'C','14',3,1,103)",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(1,1,101,'2026-01-01','2026-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(2,2,102,'2026-01-01','2026-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(3,3,103,'2026-01-01','2026-12-31')",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine,bPrincipale) "
         "values(10,1,'0','Scala A',null,1," +
             Engine->SqlTrue() + ")",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,1)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,2)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,3)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,1)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,2)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,3)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,CifreLetture,RipartoSubentri) "
         "values(20,2,'Propriet\xE0','M','mill.',1,2,0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(30,2,'Pulizie scale','U',20,10,100,0,0,-1)"});
    // The same readings serve types 0 and 1. They add up to 1,000, so an expense of 1,200 splits
    // into 1200 × 250 / 1000 = 300, then 420 and 480.
    for (const char* tipo : {"0", "1"})
        Sql({std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,") + tipo +
                 ",250)",
             std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,2,") + tipo +
                 ",350)",
             std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,3,") + tipo +
                 ",400)"});
}

void RendicontiTest::Ricalcola()
{
    // The expense must be stored before the recalculation below, which works on the rows it finds.
    // Chapter 30 ties it to table 20 and group 10.
    Sql({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(1,2,3,1,1,0,30,1200,'2026-03-10')"});
    clsGestione& g = Gestione;
    // The global's options are set apart from the local ones passed to the call further down, so a
    // change to one set does not reach the other.
    g.Opzioni = clsOpzioniRicalcolo();
    g.Opzioni.bIntestazione = true;
    g.Opzioni.bPreventivo = g.Opzioni.bConsuntivo = true;
    g.Opzioni.ListaTipi = clsString("0,1");
    // Emptied so that the log gathered below holds this run's lines and none from an earlier test.
    g.RigheLog.Clear();
    g.TipiCapitolo.clear();
    g.idCapitoloRate = g.idCapitoloAcconti = 0;
    g.Stato = 1;
    g.ArrRate = db::Currency::FromScaled(100);
    g.TipoArrRate = 0;
    g.MinimoRate = db::Currency();
    g.NoRateNegative = false;
    g.SaldiPositivi = g.SaldiNegativi = 'T';
    g.bSeparaAccontiRate = true;
    g.bRateConsuntivo = false;
    g.CalcolaInteressi = false;
    clsOpzioniRicalcolo opzioni;
    opzioni.ImpostaStato(1);
    opzioni.bIntestazione = true;
    std::string log;
    // The log is copied before the assertion so that a failure shows what the recalculation
    // reported. ASSERT_EQ needs a void function and, on failure, returns from this method alone:
    // the calling test goes on unless it checks HasFatalFailure.
    const int esito = RicalcolaGestione(Gestione, opzioni);
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    ASSERT_EQ(esito, 1) << log;
}

void RendicontiTest::Scegli(std::vector<int> ids)
{
    // The comparison is by value, so a list holding just -1 queues nothing. An empty list is
    // different: it is passed on and cancels the picker.
    if (ids != kSenzaScelta)
        StampeTest::Scegli(std::move(ids));
}

TfrmAnteprima* RendicontiTest::Stampa(const std::string& classe, std::vector<int> ids)
{
    // The answer has to be queued first, because the picker is asked while the report opens.
    Scegli(std::move(ids));
    return Apri(classe);
}

void RendicontiTest::Rileggi(TfrmAnteprima* anteprima,
                             std::initializer_list<std::pair<std::string, std::string>> variabili,
                             std::vector<int> ids)
{
    // Variables and answer are both set before the rebuild, which reads them. An empty list of
    // variables simply builds again with the new choice.
    for (const auto& [nome, valore] : variabili)
        anteprima->grd->SetVarStr(clsString(nome.c_str()), clsString(valore.c_str()).FromUtf8());
    Scegli(std::move(ids));
    anteprima->actRileggiExecute();
}

condavero::TVornGrid* RendicontiTest::Griglia(TfrmAnteprima* anteprima)
{
    return anteprima->grd;
}

std::string RendicontiTest::Cella(TfrmAnteprima* anteprima, int riga, int colonna)
{
    const std::vector<std::string> testi = Riga(anteprima, riga);
    return colonna >= 0 && colonna < static_cast<int>(testi.size()) ? testi[static_cast<std::size_t>(colonna)]
                                                                      : std::string("<none>");
}

std::string RendicontiTest::StileCella(TfrmAnteprima* anteprima, int riga, int colonna)
{
    condavero::TVornGrid* griglia = anteprima->grd;
    if (riga < 0 || riga >= griglia->GetRows() || colonna < 0 || colonna >= griglia->Row(riga)->CellCount())
        return "<none>";
    condavero::GTableCell* cella = griglia->Row(riga)->Cells[static_cast<std::size_t>(colonna)].get();
    condavero::TVornStyle* stile = cella != nullptr ? griglia->GetStyleP(cella->Style) : nullptr;
    return stile != nullptr ? stile->Name.ToUtf8().ToStdString() : std::string("<none>");
}

std::vector<std::string> RendicontiTest::Piene(const std::vector<std::string>& righe)
{
    std::vector<std::string> piene;
    // It stops at the first empty row instead of filtering: "a", "", "b" gives just "a".
    for (const std::string& riga : righe) {
        if (riga.empty())
            break;
        piene.push_back(riga);
    }
    return piene;
}

}  // namespace rendiconti::test
