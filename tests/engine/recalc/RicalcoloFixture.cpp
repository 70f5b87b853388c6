/*
 * Prepares the state the recalculation tests start from: an open archive connection lent to the
 * engine, a small set of accounting rows, and Gestione filled in to match them. The ids Contesto
 * writes (1, 2, 3) are the keys Base inserts, so the two must change together. Gestione is not
 * state of the fixture object: fields that neither Contesto nor OpzioniRate assigns keep what they
 * held. The remaining helpers turn query results and log lines into values a test can compare.
 */
#include "RicalcoloFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/recalc/Ricalcolo.h"

#include <cmath>
#include <cstdlib>

namespace recalc::test {

// The argument is already scaled by 10,000: 15000 stands for 1.5.
std::string Valuta(long long v)
{
    return db::Currency::FromScaled(v).ToString();
}

void RicalcoloTest::SetUp()
{
    ArchivioTest::SetUp();
    // A skip raised in the base set-up only returns from that function, so without this check the
    // connection would still be opened.
    if (IsSkipped())
        return;
    PreparaArchivio();
    Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
    Connessione->Open();
    // The engine receives a bare pointer while Connessione keeps ownership, hence the order in
    // TearDown.
    Engine->SetConnection(Connessione.get());
}

void RicalcoloTest::TearDown()
{
    // Detached before the reset below, or the engine would keep a pointer to a destroyed
    // connection. TearDown also runs after a skipped set-up, when there may be no engine.
    if (Engine != nullptr)
        Engine->SetConnection(nullptr);
    Connessione.reset();
    ArchivioTest::TearDown();
}

void RicalcoloTest::Sql(std::initializer_list<std::string> statements)
{
    for (const std::string& s : statements)
        Exec(s);
}

void RicalcoloTest::Base()
{
    // Group 10 has no subgroups here, so its expanded list in GruppiUnitaExp repeats GruppiUnita.
    Sql({"insert into Condomini(idCondominio,Nome) values(1,'Primo')",
         "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
         "values(2,1,'2023','2023-01-01','2023-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(101,1,'Uno')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(102,1,'Due')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(103,1,'Tre')",
         "insert into Unita(idUnita,idCondominio,Sigla) values(1,1,'A1')",
         "insert into Unita(idUnita,idCondominio,Sigla) values(2,1,'A2')",
         "insert into Unita(idUnita,idCondominio,Sigla) values(3,1,'A3')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(1,1,101,'2023-01-01','2023-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(2,2,102,'2023-01-01','2023-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(3,3,103,'2023-01-01','2023-12-31')",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(10,1,'0','Tutti',10)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,1)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,2)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,3)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,1)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,2)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,3)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(20,2,'Generale','M',0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(30,2,'Pulizie','U',20,10,100,0,0,1)"});
    // Both types get the same readings, which add up to 1000: an entry of 1,200.00 divides into
    // 600.00, 360.00 and 240.00.
    for (int tipo = 0; tipo < 2; ++tipo) {
        const std::string t = std::to_string(tipo);
        Sql({"insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1," + t + ",500)",
             "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,2," + t + ",300)",
             "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,3," + t + ",200)"});
    }
}

// The list is compared as exact text, so pass "0", "1" or "0,1". With "1", bPreventivo is false,
// bConsuntivo true and the entry filter " and Movimenti.Tipo in(1)".
void RicalcoloTest::Contesto(const std::string& listaTipi)
{
    clsGestione& g = Gestione;
    g.idCondominio = 1;
    g.idEsercizio = 2;
    g.idGestione = 3;
    g.TestoIdCondominio = vornbase::clsString("1");
    g.TestoIdEsercizio = vornbase::clsString("2");
    g.TestoIdGestione = vornbase::clsString("3");
    g.Inizio = g.InizioGes = k1Gen2023;
    g.Fine = g.FineGes = k31Dic2023;
    // Fresh options drop the filters of an earlier call; "0,1" writes none afterwards.
    g.Opzioni = clsOpzioniRicalcolo();
    g.Opzioni.bIntestazione = true;
    g.Opzioni.bPreventivo = listaTipi != "1";
    g.Opzioni.bConsuntivo = listaTipi != "0";
    g.Opzioni.ListaTipi = vornbase::clsString(listaTipi.c_str());
    if (listaTipi != "0,1") {
        g.Opzioni.FiltroMovimenti = vornbase::clsString((" and Movimenti.Tipo in(" + listaTipi + ")").c_str());
        g.Opzioni.FiltroImporti = vornbase::clsString((" and Importi.Tipo in (" + listaTipi + ")").c_str());
    }
    g.RigheLog.Clear();
    g.TipiCapitolo.clear();
    g.idCapitoloRate = g.idCapitoloAcconti = 0;
}

void RicalcoloTest::OpzioniRate()
{
    clsGestione& g = Gestione;
    // Scaled by 10,000, so 100 is 0.01.
    g.ArrRate = db::Currency::FromScaled(100);
    g.TipoArrRate = 0;
    g.MinimoRate = db::Currency();
    g.NoRateNegative = false;
    g.SaldiPositivi = g.SaldiNegativi = 'T';
    g.bSeparaAccontiRate = true;
}

// No row and a null both give 0, so a test that must tell them from a zero amount needs another
// query. A result of 200.00 returns 2000000.
long long RicalcoloTest::Importo(const std::string& sql)
{
    const std::string testo = Text(sql);
    if (testo == "<none>" || testo == "<null>")
        return 0;
    return std::llround(std::atof(testo.c_str()) * 10000.0);
}

std::string RicalcoloTest::Log() const
{
    std::string out;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        out += Gestione.RigheLog.GetItem(i)->ToStdString() + "\n";
    return out;
}

}  // namespace recalc::test

namespace recalc::test {

// Converts each line before joining, so accented letters match the UTF-8 literals of the tests;
// Log returns the stored bytes.
std::string RicalcoloTest::Utf8Log() const
{
    std::string out;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        out += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    return out;
}

}  // namespace recalc::test
