/*
 * Recomputes the paid totals and first payment dates stored on Movimenti from the linked MovCC
 * rows. One query reads the entries with their registrations, a map adds them up by entry id, and
 * one update per entry writes the result. The columns are overwritten, not adjusted, so a second
 * run on the same rows gives the same figures.
 */
#include "business/AggiornaPagamenti.h"

#include "app/context/Gestione.h"
#include "business/Regole.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/clsEngine.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/DbError.h"

#include <map>
#include <memory>

namespace {

struct Pagamento {
    db::Currency Pagato;
    db::Currency PagatoRit;
    db::TDateTime DataPagamento;
    db::TDateTime DataPagRit;
};

}  // namespace

int AggiornaPagamenti(clsGestione& app, int idMovimento, int idCapitolo)
{
    // The IgnoraMovCC test belongs to the join, not to the where clause: an entry whose
    // registrations are all ignored, or that has none, still yields a row, with a null Importo.
    std::string sql =
        "select Movimenti.idMovimento,Capitoli.Segno as SegnoCap,Causali.Segno as SegnoCau,Causali.bRitenuta,"
        "MovCC.Importo,MovCC.Data as DataPag from Movimenti left join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo left join MovCC on Movimenti.idMovimento=MovCC.idMovimento and "
        "MovCC.IgnoraMovCC=" +
        sqlEngine->SqlFalse() + " left join Causali on MovCC.idCausale=Causali.idCausale";
    sql += idMovimento != 0 ? " where Movimenti.idMovimento=" + std::to_string(idMovimento)
                            : " where Movimenti.idGestione=" + std::to_string(app.idGestione);
    if (idCapitolo != 0)
        sql += " and Movimenti.idCapitolo=" + std::to_string(idCapitolo);
    sql += " order by Movimenti.idMovimento,MovCC.Data";
    std::map<int, Pagamento> pagamenti;
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        if (righe == nullptr)
            throw db::EDatabaseError(sqlEngine->LastError());
        for (righe->First(); !righe->Eof(); righe->Next()) {
            // Looked up before the null check, so that an entry without registrations is in the
            // map too and its old figures are replaced.
            Pagamento& p = pagamenti[GetFieldAsInt(righe.get(), "idMovimento")];
            if (IsFieldNull(righe.get(), "Importo"))
                continue;
            // A chapter sign that reads as zero counts as -1: Importo 100 with SegnoCau -1 then
            // gives 100 * -1 * -1 = 100.
            db::Currency segnoCap = GetFieldAsCurrency(righe.get(), "SegnoCap");
            if (segnoCap.Val == 0)
                segnoCap = ImportoIntero(-1);
            const db::Currency importo = ProdottoImporti(
                ProdottoImporti(GetFieldAsCurrency(righe.get(), "Importo"), GetFieldAsCurrency(righe.get(), "SegnoCau")),
                segnoCap);
            const db::TDateTime data = DataCampo(righe.get(), "DataPag");
            if (GetFieldAsBool(righe.get(), "bRitenuta")) {
                p.PagatoRit.Val += importo.Val;
                // Rows of an entry come in date order, so the first nonzero date is the earliest
                // and later ones must not replace it.
                if (p.DataPagRit.Val == 0)
                    p.DataPagRit = data;
            } else {
                p.Pagato.Val += importo.Val;
                if (p.DataPagamento.Val == 0)
                    p.DataPagamento = data;
            }
        }
    }
    for (const auto& [id, p] : pagamenti)
        EseguiRegola("update Movimenti set Pagato=" + DbCurrency(p.Pagato) + ",PagatoRit=" + DbCurrency(p.PagatoRit) +
                     ",DataPagamento=" + DbDateOrNull(p.DataPagamento, false) +
                     ",DataPagRit=" + DbDateOrNull(p.DataPagRit, false) + " where idMovimento=" + std::to_string(id));
    return 1;
}
