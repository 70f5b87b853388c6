/*
 * Rebuilds the payment columns of entries from their current-account registrations. One query
 * joins each entry to its registrations, and the loop adds every row into a freshly started record
 * while keeping the stored values beside it in a parallel list. Only after the reading is over are
 * the records written back, with the stored copy deciding whether a write is needed. The result
 * rests on the query's order, which keeps the rows of an entry together and its dates ascending.
 */
#include "engine/routines/AggiornaPagamenti.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/routines/Regole.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/routines/Movimento.h"

#include <cmath>
#include <memory>
#include <vector>

using vornbase::clsString;

namespace {

void Aggiungi(db::Currency& totale, db::Currency importo)
{
    totale.Val += importo.Val;
}

// Derives the F24 year and month from the payment date, or clears both when there is none. The
// year is set afresh from the date before RegolaAnno runs, so calling this again for each row does
// not build on an earlier result.
void AnnoMese(clsPagamento& p)
{
    if (p.DataPagamento == 0) {
        p.AnnoF24 = p.MeseF24 = 0;
        return;
    }
    const db::DateParts parti = db::DecodeDateTime(db::TDateTime{p.DataPagamento});
    p.AnnoF24 = parti.Year;
    p.MeseF24 = parti.Month;
    p.RegolaAnno();
}

// The payments of the entry as the update's bound values.
std::vector<std::pair<std::string, db::Value>> Valori(const clsPagamento& p)
{
    return {{"Acconti", db::Value(p.Acconti)},
            {"Pagato", db::Value(p.Pagato)},
            {"PagatoRit", db::Value(p.PagatoRit)},
            {"AccontiEse", db::Value(p.AccontiEse)},
            {"PagatoEse", db::Value(p.PagatoEse)},
            {"PagatoRitEse", db::Value(p.PagatoRitEse)},
            {"AccontiGes", db::Value(p.AccontiGes)},
            {"PagatoGes", db::Value(p.PagatoGes)},
            {"PagatoRitGes", db::Value(p.PagatoRitGes)},
            {"DataPagamento", DbDateValue(db::TDateTime{p.DataPagamento})},
            {"DataPagRit", DbDateValue(db::TDateTime{p.DataPagRit})},
            {"AnnoF24", recalc::IdValore(p.AnnoF24)},
            {"MeseF24", recalc::IdValore(p.MeseF24)},
            {"idMovimento", db::Value(p.idMovimento)}};
}

}  // namespace

int AggiornaPagamenti(clsGestione& app, int idMovimento, int idCapitolo)
{
    ScriviLogRicalcolo(clsString("Aggiorno i pagamenti..."));
    // The test on IgnoraMovCC sits in the join condition, not in a where clause: an entry with no
    // registrations, or with ignored ones only, still returns one row and so still gets a record.
    // Pagato1 is null exactly when Pagato is null.
    std::string sql =
        "select Movimenti.idMovimento,Movimenti.bNonRipartire,Movimenti.Data,Movimenti.Acconti,Movimenti.Pagato,"
        "Movimenti.PagatoRit,Movimenti.AccontiEse,Movimenti.PagatoEse,Movimenti.PagatoRitEse,Movimenti.AccontiGes,"
        "Movimenti.PagatoGes,Movimenti.PagatoRitGes,Movimenti.DataPagamento,Movimenti.DataPagRit,Movimenti.AnnoF24,"
        "Movimenti.MeseF24,Movimenti.Pagato+1 as Pagato1,Capitoli.Segno as SegnoCap,Capitoli.Tipo as TipoCap,"
        "Causali.Segno as SegnoCau,Causali.bRitenuta,MovCC.Importo*Causali.Segno as TotPagato,MovCC.Data as DataPag,"
        "MovCC.IgnoraMovCC from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join "
        "MovCC on Movimenti.idMovimento=MovCC.idMovimento and coalesce(MovCC.IgnoraMovCC," + sqlEngine->SqlFalse() +
        ")=" + sqlEngine->SqlFalse() +
        " left join Causali on MovCC.idCausale=Causali.idCausale";
    std::vector<std::pair<std::string, db::Value>> valori;
    if (idMovimento != 0) {
        sql += " where Movimenti.idMovimento=:movimento";
        valori.emplace_back("movimento", db::Value(idMovimento));
    } else {
        sql += " where Movimenti.idGestione=:gestione";
        valori.emplace_back("gestione", db::Value(app.idGestione));
    }
    if (idCapitolo != 0) {
        sql += " and Movimenti.idCapitolo=:capitolo";
        valori.emplace_back("capitolo", db::Value(idCapitolo));
    }
    // Ordering by entry lets the loop spot a new one by comparing with the last record alone;
    // ordering by date makes the first dated registration of each kind the earliest.
    sql += " order by Movimenti.idMovimento,MovCC.Data";
    // The date windows come from app even when a single entry is asked for, so app must stand on
    // that entry's year and management account for the Ese and Ges columns to fit it.
    const double inizioEse = app.Inizio;
    const double fineEse = app.Fine;
    // A management account without its own start or end takes that of the year, each bound on its
    // own.
    const double inizioGes = app.InizioGes != 0 ? app.InizioGes : app.Inizio;
    const double fineGes = app.FineGes != 0 ? app.FineGes : app.Fine;
    std::vector<clsPagamento> calcolati;
    std::vector<clsPagamento> salvati;
    {
        // The inner block destroys the dataset before the updates begin.
        std::unique_ptr<db::TDataSet> righe(DbQueryBound(sql, valori));
        if (righe == nullptr)
            throw db::EDatabaseError(sqlEngine->LastError());
        int riga = 0;
        for (righe->First(); !righe->Eof(); righe->Next()) {
            const int id = GetFieldAsInt(righe.get(), "idMovimento");
            // Both lists grow together, so index i means the same entry in each. The stored values
            // are taken from its first row only, as the join repeats them on the others.
            if (calcolati.empty() || calcolati.back().idMovimento != id) {
                calcolati.emplace_back();
                calcolati.back().idMovimento = id;
                salvati.emplace_back();
                salvati.back().idMovimento = id;
                salvati.back().CaricaDa(righe.get());
            }
            if (++riga % 128 == 0)
                condavero::AvanzaProgresso();
            clsPagamento& p = calcolati.back();
            db::Currency segnoCap = GetFieldAsCurrency(righe.get(), "SegnoCap");
            // A zero chapter sign counts as -1. A registration of 100 with causal sign -1 arrives
            // as -100, and times -1 becomes 100 paid.
            if (segnoCap.Val == 0)
                segnoCap = ImportoIntero(-1);
            const db::Currency importo = ProdottoImporti(GetFieldAsCurrency(righe.get(), "TotPagato"), segnoCap);
            // Cutting off the time keeps the last day inside the period: with an end of 45291, a
            // registration at 45291.75 becomes 45291 and still counts.
            const double data = std::floor(DataCampo(righe.get(), "DataPag").Val);
            const bool nellEsercizio = data >= inizioEse && data <= fineEse;
            const bool nellaGestione = data >= inizioGes && data <= fineGes;
            // Withholding has its own totals and date, and no advance columns: one registered
            // before the period enters PagatoRit alone.
            if (GetFieldAsBool(righe.get(), "bRitenuta")) {
                Aggiungi(p.PagatoRit, importo);
                if (std::floor(p.DataPagRit) == 0)
                    p.DataPagRit = data;
                if (nellEsercizio)
                    Aggiungi(p.PagatoRitEse, importo);
                if (nellaGestione)
                    Aggiungi(p.PagatoRitGes, importo);
            } else {
                Aggiungi(p.Pagato, importo);
                if (std::floor(p.DataPagamento) == 0)
                    p.DataPagamento = data;
                // For a calendar year, a payment of the previous December goes to Pagato and
                // AccontiEse, one in March to Pagato and PagatoEse, and one of the following
                // January to Pagato only. The management window is tested separately, so the same
                // payment can be an advance for one and a payment for the other.
                if (nellEsercizio)
                    Aggiungi(p.PagatoEse, importo);
                else if (data < inizioEse)
                    Aggiungi(p.AccontiEse, importo);
                if (nellaGestione)
                    Aggiungi(p.PagatoGes, importo);
                else if (data < inizioGes)
                    Aggiungi(p.AccontiGes, importo);
            }
            AnnoMese(p);
        }
    }
    if (calcolati.empty())
        return 1;
    ScriviLogRicalcolo(clsString("Verifico il pagamento di ") + static_cast<int>(calcolati.size()) + " movimenti...");
    static const std::string update =
        "update Movimenti set Acconti=:Acconti,Pagato=:Pagato,PagatoRit=:PagatoRit,AccontiEse=:AccontiEse,"
        "PagatoEse=:PagatoEse,PagatoRitEse=:PagatoRitEse,AccontiGes=:AccontiGes,PagatoGes=:PagatoGes,"
        "PagatoRitGes=:PagatoRitGes,DataPagamento=:DataPagamento,DataPagRit=:DataPagRit,AnnoF24=:AnnoF24,"
        "MeseF24=:MeseF24 where idMovimento=:idMovimento";
    int scritti = 0;
    for (std::size_t i = 0; i < calcolati.size(); ++i) {
        if (idMovimento == 0 && idCapitolo == 0 && !salvati[i].bPagatoNullo && calcolati[i].Uguale(salvati[i]))
            continue;
        // Only a negative result is a failure; an update that touches no row passes and is still
        // counted in scritti.
        if (DbExecuteBound(update, Valori(calcolati[i])) < 0)
            throw db::EDatabaseError(sqlEngine->LastError());
        ++scritti;
    }
    condavero::MostraAvanzamento(scritti > 0 ? clsString("Ho aggiornato il pagato di ") + scritti + " movimenti."
                                             : clsString("Il pagato dei Movimenti \xE8 aggiornato."),
                                 1, false);
    return 1;
}
