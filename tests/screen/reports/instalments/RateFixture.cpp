/*
 * Sets up what the instalment tests share: the context of the account, the registered reports, a
 * small condominium and instalments to put in it. SetUp does not insert the condominium; a test
 * calls Condominio itself and then Rata for the amounts owed, which refer to the persons, units
 * and due dates inserted there.
 */
#include "RateFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/instalments/StampeRate.h"

namespace rate::test {

using vornbase::clsString;

// The base class may skip the test, for example in its own SetUp, and a skip there does not end
// this method; hence the check before anything else is prepared. The reports are registered here
// so that the tests can open them by class name.
void RateTest::SetUp()
{
    StampeTest::SetUp();
    if (IsSkipped())
        return;
    ContestoGestione(clsString("Interno "));
    RegistraStampeRate();
    MostraStato();
}

void RateTest::Archivio(db::TADOConnection& connessione)
{
    Esercizio2026(connessione, true);
}

void RateTest::Condominio()
{
    // Persons come before the units that name them as owners. Nobody owes anything yet: these rows
    // are due dates, and the amounts per person arrive through Rata.
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia) values(101,1,'Rossi Mario','',1,1,1,'Via Po 3','10100','Torino','TO')",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia) values(102,1,'Verdi Anna','',1,2,1,'Corso Francia 8','10138','Torino','TO')",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia) values(103,1,'Bianchi Luca','',1,3,1,'Via Roma 1','10121','Torino','TO')",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(1,1,'A','12',1,101)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(2,1,'B','13',2,102)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(3,1,'C','14',3,103)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(51,3,'2026-02-01',50,1,0)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(52,3,'2026-06-01',50,2,0)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(61,4,'2026-03-01',100,1,0)"});
}

// The parameters run person, unit, due date, but the columns run account, due date, person, unit.
// The amount goes into the SQL as text and a second time with a minus before it, so "100" gives
// 100 and -100; it has to be an unsigned number with a point for decimals.
void RateTest::Rata(int idPersona, int idUnita, int idRata, const std::string& importo, int idGestione)
{
    Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,ImportoPreventivo,Arrotondamento,"
         "TipoPagamento,ProgressivoRata) values(" +
         std::to_string(idGestione) + "," + std::to_string(idRata) + "," + std::to_string(idPersona) + "," +
         std::to_string(idUnita) + "," + importo + ",-" + importo + ",0,0,1)");
}

std::vector<std::string> RateTest::Celle(TfrmAnteprima* anteprima)
{
    std::vector<std::string> celle;
    // The text comes last, so a colon inside it does not confuse a reader who looks for the second
    // one.
    for (const auto& cella : anteprima->word->Cells)
        celle.push_back(std::to_string(cella->Page) + ":" + std::to_string(cella->Rect.Left) + "," +
                        std::to_string(cella->Rect.Top) + ":" + cella->Text.ToUtf8().ToStdString());
    return celle;
}

}  // namespace rate::test
