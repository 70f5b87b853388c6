// Readings sums, readings in memory and automatic readings.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <stdexcept>
#include <vector>

using vornbase::clsString;

namespace {

// Holds the readings in memory, keyed by the address of the clsGestione and not by an id, so two
// objects for the same year keep separate readings. The map is built at the first call and lives
// until the program ends.
std::map<const clsGestione*, clsLettureMemoria>& Archivio()
{
    static std::map<const clsGestione*, clsLettureMemoria> letture;
    return letture;
}

std::string Id(int id)
{
    return std::to_string(id);
}

}  // namespace

// The first request for a gestione creates an empty entry. The reference stays valid while other
// entries are added, because a std::map does not move its nodes.
clsLettureMemoria& LettureInMemoria(const clsGestione& gestione)
{
    return Archivio()[&gestione];
}

// Runs as one step of EseguiPasso, which commits only when the lambda returns 1, so the automatic
// readings and both sum tables change together. The automatic readings come first because
// LettureSomma is summed from the Letture rows they rewrite. With neither option set it returns 1
// and touches nothing.
int RicalcolaSommeLetture(clsGestione& g)
{
    if (!g.Opzioni.bPreventivo && !g.Opzioni.bConsuntivo)
        return 1;
    ScriviLogRicalcolo(clsString("Ricalcolo Tabelle..."));
    return recalc::EseguiPasso(g, "Errore nella somma delle Letture/Contatori", [&g] {
        // A table whose readings could not be worked out would be divided on wrong figures.
        if (!RicalcoloLettureAutomatico(g))
            return 0;
        const std::string e = Id(g.idEsercizio);
        const std::string c = Id(g.idCondominio);
        // The two pieces are joined by the database into the like pattern. The dot belongs to it:
        // path 1.2 takes in 1.2.7 but not 1.20.
        vornbase::clsCStrings prefisso;
        prefisso.AddCopies(clsString("Gruppi.Path"), 1);
        prefisso.AddCopies(clsString("'.%'"), 1);
        recalc::Esegui("delete from LettureSomma where idEsercizio=" + e);
        // A group sums its own units and those of the groups below it: same path, or its path and a dot.
        recalc::Esegui(
            "insert into LettureSomma(Tipo,idEsercizio,idTabella,idGruppo,idGruppoBase,X) select "
            "Letture.Tipo,Letture.idEsercizio,Letture.idTabella,Gruppi.idGruppo,Gruppi.idBase,sum(Lettura) from "
            "Gruppi inner join Gruppi as Gruppi2 on Gruppi2.idCondominio=Gruppi.idCondominio and "
            "(Gruppi2.Path=Gruppi.Path or Gruppi2.Path like " + sqlEngine->SqlConcat(prefisso) +
            ") inner join GruppiUnita on Gruppi2.idGruppo=GruppiUnita.idGruppo inner join Letture on "
            "GruppiUnita.idUnita=Letture.idUnita where Gruppi.idCondominio=" + c + " and Letture.idEsercizio=" + e +
            " group by Letture.Tipo,Letture.idEsercizio,Letture.idTabella,Gruppi.idGruppo,Gruppi.idBase");
        recalc::Esegui("update LettureSomma set SommaLetture=X where idEsercizio=" + e);
        // Rows left without a year go too, besides those of this year that the next insert builds
        // again.
        recalc::Esegui("delete from SommaContatori where idEsercizio is null or idEsercizio=" + e);
        recalc::Esegui("insert into SommaContatori(Tipo,idEsercizio,idTabella,idUnita,SommaContatore) select "
                       "Tipo,idEsercizio,idTabella,idUnita,sum(Contatore) from Contatori where idEsercizio=" + e +
                       " group by Tipo,idEsercizio,idTabella,idUnita");
        recalc::AggiornaStatistiche("LettureSomma,SommaContatori");
        return 1;
    });
}

// Fills the memory from the tables RicalcolaSommeLetture wrote, so it has to run after it. The
// group sums are read first because they create the table entries to which the unit readings are
// then attached. A failed query leaves as an exception from Righe, not as a return value.
int CaricaLettureSomma(clsGestione& g)
{
    clsLettureMemoria& memoria = LettureInMemoria(g);
    memoria.Tipi[0].clear();
    memoria.Tipi[1].clear();
    const std::string e = Id(g.idEsercizio);
    {
        // The filter on Tipo also protects the index: Tipi is addressed directly with the value
        // read.
        recalc::Righe righe("select idTabella,idGruppo,Tipo,X as SommaLetture from LettureSomma where idEsercizio=" + e +
                            " and Tipo in(0,1)");
        for (; !righe.Eof(); righe.Next()) {
            const int tabella = righe.GetInt("idTabella");
            const int gruppo = righe.GetInt("idGruppo");
            const int tipo = righe.GetInt("Tipo");
            if (tabella == 0 || gruppo == 0)
                continue;
            memoria.Tipi[tipo][tabella].Gruppi[gruppo] = righe.GetFloat("SommaLetture");
        }
    }
    recalc::Righe righe("select idTabella,idUnita,Tipo,Lettura from Letture where idEsercizio=" + e +
                        " and Tipo in(0,1)");
    for (; !righe.Eof(); righe.Next()) {
        const int tabella = righe.GetInt("idTabella");
        const int unita = righe.GetInt("idUnita");
        const int tipo = righe.GetInt("Tipo");
        if (tabella == 0 || unita == 0)
            continue;
        // Looked up with find so that a table without group sums gets no entry; its unit readings
        // are passed over.
        const auto trovata = memoria.Tipi[tipo].find(tabella);
        if (trovata != memoria.Tipi[tipo].end())
            trovata->second.Unita[unita] = righe.GetFloat("Lettura");
    }
    return 1;
}

// Pass 0 follows the rules in RicalcoloLetturaPrev and pass 1 those in RicalcoloLettura; the
// column holds both the switch (above 0) and the mode. A false result makes RicalcolaSommeLetture
// give up its whole step.
bool RicalcoloLettureAutomatico(clsGestione& g)
{
    // Every table is worked out; one that fails has said why.
    bool riuscito = true;
    for (int passo = 0; passo < 2; ++passo) {
        const std::string colonna = passo == 0 ? "RicalcoloLetturaPrev" : "RicalcoloLettura";
        struct Regola {
            int tabella, modo, a, b;
        };
        // The rules are copied out first, so their query is closed before the calculation starts
        // rewriting Letture.
        std::vector<Regola> regole;
        {
            recalc::Righe righe("select idTabella,DallaLettura,AllaLettura," + colonna +
                                " as CampoRicalcolo from Tabelle where idEsercizio=" + Id(g.idEsercizio) + " and " +
                                colonna + ">0");
            for (; !righe.Eof(); righe.Next())
                regole.push_back({righe.GetInt("idTabella"), righe.GetInt("CampoRicalcolo"),
                                  righe.GetInt("DallaLettura"), righe.GetInt("AllaLettura")});
        }
        for (const Regola& r : regole)
            if (CalcolaLetturaAutomatica(g, r.tabella, passo, r.modo, r.a, r.b) != 1)
                riuscito = false;
    }
    return riuscito;
}

// Modes 1 to 3 read Letture, 4 and 5 read Contatori. Modes 1 and 5 store A minus B as type 1, mode
// 2 copies type a to type b, and modes 3 and 4 store under the number of the pass, summing types a
// to b in pass 1 and type 0 in pass 0. Returns 1 when the readings were written or kept, 0 on an
// error already reported.
int CalcolaLetturaAutomatica(clsGestione& g, int idTabella, int passo, int modo, int a, int b)
{
    if (modo <= 0 || modo > 5)
        return 0;
    const bool contatori = modo == 4 || modo == 5;
    const std::string sorgente = contatori ? "Contatori" : "Letture";
    const std::string colonna = contatori ? "Contatore" : "Lettura";
    std::string filtro;
    int destinazione = 1;
    if (modo == 1 || modo == 5) {
        filtro = " and Tipo in(" + Id(a) + "," + Id(b) + ")";
    } else if (modo == 2) {
        filtro = " and Tipo=" + Id(a);
        destinazione = b;
    } else {
        filtro = passo == 1 ? " and (Tipo between " + Id(a) + " and " + Id(b) + ")" : std::string(" and Tipo=0");
        destinazione = passo;
    }
    // With A=1 and B=2, readings of 100 and 30 would store 70 over A, and the next run would store
    // 40. The test covers the whole span, so A=0 and B=2 is refused too. Mode 5 needs no such
    // test, since it reads from Contatori.
    if (modo == 1 && a <= destinazione && destinazione <= b) {
        const std::string nome = SelectString("select Nome from Tabelle where idTabella=" + Id(idTabella));
        g.SegnalaRicalcolo(recalc::kLivelloErrore,
                           clsString("Verifica il calcolo automatico letture di \"") + nome.c_str() +
                               "\": la lettura " + destinazione + " di destinazione \xE8 compresa tra A=" + a +
                               " e B=" + b);
        return 0;
    }
    try {
        // The values by unit in the order the units first appear.
        std::vector<std::pair<int, db::Currency>> valori;
        std::map<int, std::size_t> posizione;
        {
            recalc::Righe righe("select idUnita,Tipo,sum(" + colonna + ") as Somma from " + sorgente +
                                " where idTabella=" + Id(idTabella) + " and idEsercizio=" + Id(g.idEsercizio) +
                                filtro + " group by idUnita,Tipo");
            for (; !righe.Eof(); righe.Next()) {
                // Val is an integer count of ten-thousandths, so the additions below are exact:
                // 120.5 minus 100 is 1205000 - 1000000 = 205000, or 20.5.
                db::Currency somma = recalc::ValutaDaReale(righe.GetFloat("Somma"));
                // Mode 1 and mode 5 are the difference A minus B.
                if ((modo == 1 || modo == 5) && righe.GetInt("Tipo") != a)
                    somma.Val = -somma.Val;
                const int unita = righe.GetInt("idUnita");
                // The index stored is the size before the append, so it points at the element
                // added next. For a unit already met emplace changes nothing and the row is added
                // to its existing total.
                const auto [voce, nuova] = posizione.emplace(unita, valori.size());
                if (nuova)
                    valori.emplace_back(unita, db::Currency());
                valori[voce->second].second.Val += somma.Val;
            }
        }
        // The source gave nothing: the target readings are kept.
        if (valori.empty())
            return 1;
        // SQLite keeps a reading as a double: a sum of more digits than one keeps exactly stops the table unchanged.
        for (const auto& [unita, valore] : valori)
            if (!vornbase::EsattoInReale(valore.Val))
                throw std::runtime_error(
                    vornbase::OltreCifreEsatte(db::formats::FormatCurrency("#,##0.####", valore)));
        // Deleted only after the sums are read and checked, because the target type can also be
        // the source, as in mode 3 on pass 0.
        recalc::Esegui("delete from Letture where idTabella=" + Id(idTabella) + " and Tipo=" + Id(destinazione) +
                       " and idEsercizio=" + Id(g.idEsercizio));
        clsParQuery* insert =
            sqlEngine->GetInsertQuery(clsString("Letture"), clsString("idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine"));
        if (insert == nullptr)
            return 1;
        int ordine = 0;
        for (const auto& [unita, valore] : valori) {
            // Skipped before Ordine is raised, so the numbering has no gap.
            if (unita == 0)
                continue;
            insert->SetParamIntText(clsString("idEsercizio"), g.idEsercizio);
            insert->SetParamIntText(clsString("idTabella"), idTabella);
            insert->SetParamIntText(clsString("idUnita"), unita);
            insert->SetParamIntText(clsString("Tipo"), destinazione);
            insert->SetParam(clsString("Lettura"), clsString::FromStdString(DbCurrency(valore)));
            insert->SetParamIntText(clsString("Ordine"), ++ordine);
            if (insert->Execute() != 1)
                throw std::runtime_error(sqlEngine->LastError());
        }
        return 1;
    } catch (const std::exception& e) {
        // The error stops here, so the caller can go on with the remaining tables; the 0 still
        // keeps the step from being committed.
        g.LogRicalcolo(recalc::kLivelloErrore,
                       clsString("Errore nel calcolo automatico delle letture della tabella N.") + idTabella);
        g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
        return 0;
    }
}
