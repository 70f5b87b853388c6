/*
 * Builds and deletes a year's rows in Voci and VociCE, and prepares and runs the statements that
 * check and correct its carried balances. The routines that change items open one clsTransaction
 * and run their own statements through EseguiSuVoci, which raises on failure; ConfermaSuVoci comes
 * last, so an exception on the way leaves nothing confirmed. The balance check goes in three
 * calls: TestoSqlVerificaSaldi gives the query, TestoCorrezioneSaldo one update per movement, and
 * EseguiCorrezioniSaldi runs the updates together, answering with a bool where a statement fails.
 */
#include "engine/routines/VociBilancio.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/routines/RiassegnaVociCapitoli.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

using vornbase::clsString;

namespace {

// DbExecute tells a failure by a negative number; a statement that touches no rows gives 0 and
// passes.
void EseguiSuVoci(const std::string& sql)
{
    if (DbExecute(sql) < 0)
        throw std::runtime_error("istruzione non riuscita: " + sql);
}

void ConfermaSuVoci(clsTransaction& unita)
{
    if (!unita.Commit())
        throw std::runtime_error(unita.Error().empty() ? std::string("salvataggio non riuscito") : unita.Error());
}

// The parts are SQL expressions, not values: a literal brings its own single quotes, as 'Saldo '
// does, and a column name goes in bare.
std::string ConcatenaSuVoci(std::initializer_list<const char*> parti)
{
    vornbase::clsCStrings elenco;
    for (const char* parte : parti)
        elenco.AddCopies(clsString(parte), 1);
    return sqlEngine->SqlConcat(elenco);
}

}  // namespace

int CreaVociPredefinite(int idCondominio, int idEsercizio)
{
    const std::string C = DbInt(idCondominio);
    const std::string E = DbInt(idEsercizio);
    const std::string vero = sqlEngine->SqlTrue();
    const std::string falso = sqlEngine->SqlFalse();
    clsTransaction unita(*sqlEngine);
    // Counted before the inserts and inside the transaction: the result is the later count minus
    // this one.
    const int prima = SelectInt("select count(*) from Voci where idEsercizio=" + E);
    // A kind the year already has, or an item without a kind, makes no copy.
    EseguiSuVoci("insert into Voci(idCondominio,idEsercizio,Tipo,Nome,Segno,Riporta,StampaSuStato,Iniziale,Finale,Manuale) "
           "select " + C + "," + E + ",z_TipiVoce.Tipo,z_TipiVoce.Nome,z_TipiVoce.Segno,z_TipiVoce.Riporta,"
           "z_TipiVoce.StampaSuStato,0,0," + falso + " from z_TipiVoce where z_TipiVoce.Tipo<>'O' and "
           "z_TipiVoce.StampaSuStato=" + vero + " and not exists(select Voci.idVoce from Voci where Voci.idEsercizio=" +
           E + " and Voci.Tipo=z_TipiVoce.Tipo)");
    // Kind 'O' is left out above because it needs one item per account, not one per year: here the
    // test is on the kind and the account together. The name is cut to 50 characters.
    EseguiSuVoci("insert into Voci(idCondominio,idEsercizio,Tipo,Nome,Segno,idConto,Riporta,StampaSuStato,Iniziale,Finale,"
           "Manuale) select " + C + "," + E + ",'O',substr(" + ConcatenaSuVoci({"'Saldo '", "Conti.Nome"}) + ",1,50),1,Conti.idConto," +
           vero + "," + vero + ",0,0," + falso + " from Conti where Conti.idCondominio=" + C +
           " and not exists(select Voci.idVoce from Voci where Voci.idEsercizio=" + E +
           " and Voci.Tipo='O' and Voci.idConto=Conti.idConto)");
    RiassegnaVociCapitoli(idEsercizio, true);
    const int fatte = SelectInt("select count(*) from Voci where idEsercizio=" + E) - prima;
    ConfermaSuVoci(unita);
    return fatte;
}

void EliminaVociEsercizio(int idEsercizio)
{
    const std::string E = DbInt(idEsercizio);
    clsTransaction unita(*sqlEngine);
    EseguiSuVoci("delete from Voci where idEsercizio=" + E);
    // The links are emptied in the same transaction, so no chapter is left pointing to a deleted
    // item.
    EseguiSuVoci("update Capitoli set idVoce=null where idEsercizio=" + E);
    ConfermaSuVoci(unita);
}

void CreaContoEconomicoSemplice(int idCondominio, int idEsercizio, bool conConti)
{
    const std::string C = DbInt(idCondominio);
    const std::string E = DbInt(idEsercizio);
    clsTransaction unita(*sqlEngine);
    condavero::MostraAvanzamento(clsString("Cancello il Conto Economico..."));
    EseguiSuVoci("delete from VociCE where idEsercizio=" + E);
    EseguiSuVoci("update Capitoli set idVoceCE=NULL where idEsercizio=" + E);
    if (conConti) {
        // An account without a kind counts as kind 0, so that its items stay before the others on every database.
        const int base = SelectInt("select max(coalesce(Tipo,0)) from Conti where idCondominio=" + C) + 3;
        // Ordine is k - base + Tipo. With kinds from 0 to 2, base is 5: opening items get -5 to -3
        // and closing ones -4 to -2. The highest value is 1 - (max + 3) + max = -2 whatever the
        // kinds, just before the payments item at -1.
        const struct {
            int k;
            const char* nome;
            const char* tipo;
        } saldi[] = {{0, "'Saldo iniziale '", "'I'"}, {1, "'Saldo finale '", "'F'"}};
        for (const auto& s : saldi)
            EseguiSuVoci("insert into VociCE(idCondominio,idEsercizio,idContoCE,Ordine,Nome,TipoVoceCE) select "
                   "Conti.idCondominio," + E + ",Conti.idConto," + DbInt(s.k - base) + "+coalesce(Conti.Tipo,0)," +
                   ConcatenaSuVoci({s.nome, "Conti.Nome"}) + "," + s.tipo + " from Conti where Conti.idCondominio=" + C);
    }
    EseguiSuVoci("insert into VociCE(idCondominio,idEsercizio,Ordine,Nome,TipoVoceCE) values(" + C + "," + E + "," +
           DbInt(-1) + ",'Pagamenti di competenza di esercizi precedenti','P')");
    condavero::MostraAvanzamento(clsString("Creo le Voci..."));
    EseguiSuVoci("insert into VociCE(idCondominio,idEsercizio,idTabella,Ordine,Nome,TipoVoceCE) select " + C +
           ",Tabelle.idEsercizio,Tabelle.idTabella,coalesce(Tabelle.Ordine,0),Tabelle.Nome,'N' from Tabelle where "
           "Tabelle.idEsercizio=" + E + " and Tabelle.Tipo not in('S')");
    condavero::MostraAvanzamento(clsString("Associo i Capitoli..."));
    // The year's items were deleted above and made again one per table, so the subquery finds at
    // most one row; a chapter whose table has no item gets null.
    EseguiSuVoci("update Capitoli set idVoceCE=(select VociCE.idVoceCE from VociCE where VociCE.idTabella=Capitoli.idTabella "
           "and VociCE.idEsercizio=" + E + ") where idEsercizio=" + E);
    ConfermaSuVoci(unita);
}

std::string TestoSqlVerificaSaldi(int idEsercizio)
{
    const std::string L = "Movimenti.Numero,Movimenti.Importo,Persone.Nominativo,Unita.Interno,Gestioni.Descrizione "
                          "as Gestione,Movimenti.Data,Movimenti.idPersona,Movimenti.idMovimento,Movimenti.idFromGes";
    // The same columns as L without the alias: a plain column that is selected must also be
    // grouped, so the two lists change together.
    const std::string gruppo = "Movimenti.Numero,Movimenti.Importo,Persone.Nominativo,Unita.Interno,"
                               "Gestioni.Descrizione,Movimenti.Data,Movimenti.idPersona,Movimenti.idMovimento,"
                               "Movimenti.idFromGes";
    const std::string saldi =
        "select sum(SaldiTabelle.Saldo) as SaldoPrec," + L +
        " from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Persone on "
        "Movimenti.idPersona=Persone.idPersona left join Unita on Movimenti.idUnita=Unita.idUnita left join Gestioni "
        "on Movimenti.idFromGes=Gestioni.idGestione left join SaldiTabelle on "
        "Movimenti.idFromGes=SaldiTabelle.idGestione and Movimenti.idPersona=SaldiTabelle.idPersona and "
        "Movimenti.idUnita=SaldiTabelle.idUnita and SaldiTabelle.Tipo=1 where Movimenti.idEsercizio=" +
        DbInt(idEsercizio) + " and Movimenti.Tipo=1 and Capitoli.Tipo='S' group by " + gruppo;
    // The filter sits outside because SaldoPrec is a sum, known only after the grouping. A missing
    // balance counts as 0: a movement of 50 with an origin but no balance row is listed, one of 0
    // is not.
    return "select * from (" + saldi + ") Saldi where Saldi.idFromGes is null or Saldi.idFromGes=0 or " +
           sqlEngine->SqlRound("coalesce(Saldi.SaldoPrec,0)", 4) + "<>" +
           sqlEngine->SqlRound("coalesce(Saldi.Importo,0)", 4) + " order by Saldi.idPersona,Saldi.idMovimento";
}

std::string TestoCorrezioneSaldo(int idMovimento, double saldoPrecedente)
{
    char testo[64];
    // 12.34 prints as 12.3400000000 and is trimmed back to 12.34; 100 becomes "100." and then
    // "100". A value such as -0.00001 rounds to negative zero and would end as "-0", hence the
    // last test.
    std::snprintf(testo, sizeof testo, "%.10f", std::round(saldoPrecedente * 10000.0) / 10000.0);
    std::string numero = testo;
    while (numero.back() == '0')
        numero.pop_back();
    if (numero.back() == '.')
        numero.pop_back();
    if (numero == "-0")
        numero = "0";
    return "update Movimenti set Importo=" + numero + " where idMovimento=" + DbInt(idMovimento);
}

bool EseguiCorrezioniSaldi(const std::vector<std::string>& correzioni)
{
    clsTransaction unita(*sqlEngine);
    for (const std::string& sql : correzioni)
        if (DbExecute(sql) < 0)
            return false;
    return unita.Commit();
}
