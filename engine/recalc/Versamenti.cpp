// Split of instalment payments among the units of the person, following the instalments in due-date order.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/routines/Movimento.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <map>
#include <stdexcept>

using vornbase::clsString;

namespace {

// Spreads one payment over the instalments of its payer and stores the result as derived rows of
// Movimenti, one for each unit that gets a share. Money brought in by other payments is first used
// up on the earliest instalments; this payment then fills what is still open, and the last
// instalment takes the rest. Shares are gathered per unit in memory before the first insert. Gaps
// in the data go to the recalculation log, while a refused insert is thrown.
struct clsVersamento {
    int idUnita = 0;
    db::Currency Importo;
    db::Currency Parti[9];
};

// The comparison is signed, which matters for refunds: with -30 left to place and 50 open the
// result is -30, so the whole refund lands on that instalment.
db::Currency Minimo(db::Currency a, db::Currency b)
{
    return a.Val < b.Val ? a : b;
}

// To cents, halves away from zero.
db::Currency CentesimiVia(db::Currency amount)
{
    return recalc::ArrotondaScala(amount, 2);
}

// The first non-zero id wins: the one held in g, then the column of Gestioni, then the lowest
// chapter id of the year with type A for advances or R for instalments.
int CapitoloDi(clsGestione& g, bool acconti)
{
    const int scelto = acconti ? g.idCapitoloAcconti : g.idCapitoloRate;
    if (scelto != 0)
        return scelto;
    const std::string colonna = acconti ? "idCapAcconti" : "idCapRate";
    const int dellaGestione =
        SelectInt("select " + colonna + " from Gestioni where idGestione=" + std::to_string(g.idGestione));
    if (dellaGestione != 0)
        return dellaGestione;
    return SelectInt(std::string("select min(idCapitolo) from Capitoli where idEsercizio=") +
                     std::to_string(g.idEsercizio) + " and Tipo='" + (acconti ? "A" : "R") + "'");
}

}  // namespace

// Counts the type B payments split for one object, starting at zero. The key is the address of g,
// so two objects with the same idGestione count apart. The reference stays valid when entries are
// added, because std::map does not move its nodes.
int& AccontiDivisi(const clsGestione& g)
{
    static std::map<const clsGestione*, int> contatori;
    return contatori[&g];
}

// An empty unita puts no restriction on the units. contatore belongs to the caller and grows by
// one per inserted row, so the sub-numbers continue across calls that share it.
void DividiVersamentoUnita(clsGestione& g, const clsMovimento& m, int& contatore, const std::vector<int>& unita)
{
    // Counted before the instalments are read, so a payment that turns out to have none is counted
    // too.
    if (m.TipoCapitolo == 'B')
        ++AccontiDivisi(g);
    const std::string G = std::to_string(g.idGestione);
    struct Rata {
        int unita;
        db::Currency totale;
    };
    std::vector<Rata> rate;
    {
        std::string lista;
        for (int u : unita) {
            if (!lista.empty())
                lista += ',';
            lista += std::to_string(u);
        }
        // The order decides which instalment is served first: by due date, then the smaller total,
        // so credits precede charges of the same date, then the unit id. A RateTotali row without
        // a match in Rate counts as type 0 and is kept.
        recalc::Righe r("select idUnita,RateTotali.idRata,Data,sum(Rata) as Totale from RateTotali left join Rate on "
                        "RateTotali.idRata=Rate.idRata where RateTotali.idGestione=" + G + " and idPersona=" +
                        std::to_string(m.idPersona) +
                        (lista.empty() ? std::string() : " and RateTotali.idUnita in(" + lista + ")") +
                        " and coalesce(TipoRata,0)<>3 group by idUnita,RateTotali.idRata,Data order by Data asc,"
                        "Totale asc,idUnita asc");
        for (; !r.Eof(); r.Next())
            rate.push_back({r.GetInt("idUnita"), r.GetCurrency("Totale")});
    }
    // Without a payment date, the far date makes other payments dated up to then count as earlier.
    const std::string dataPag =
        m.Pagamento.DataPagamento != 0 ? DbDate(db::TDateTime{m.Pagamento.DataPagamento}, false) : "'2100-01-01'";
    const std::string T = sqlEngine->SqlTrue();
    // Covers the person's payments on the whole gestione, not just on the units in unita. Rows
    // with this Numero are left out as a group, derived ones included, so the payment does not
    // count against itself.
    const std::string pagati =
        "select sum(Importo) from Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo and "
        "Capitoli.Tipo='R' and (DataPagamento is null or DataPagamento<=" + dataPag + ") and Numero<>" +
        std::to_string(m.Numero) + " and ( coalesce(Movimenti.bNonRipartire,0)<>" + T +
        " and coalesce(Movimenti.bIgnora,0)<>" + T + ") and Movimenti.idGestione=" + G + " and idPersona=" +
        std::to_string(m.idPersona);
    const clsMovimento intero = m;
    db::Currency resto = m.Importo;
    if (rate.empty()) {
        // A payment with no instalment to split on is reported, not dropped without a word.
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Il ") + m.TestoMovimento() +
                                                   " non pu\xF2 essere diviso tra le varie unit\xE0. Verifica che la "
                                                   "persona abbia Rate nel Preventivo");
        return;
    }
    db::Currency pagato = SelectCurrency(pagati);
    db::Currency negativo = SelectCurrency(pagati + " and Importo<0");
    std::vector<clsVersamento> quote;
    // Pointers into the copy above, in the same order as the parameter names in nomi further down.
    // Both arrays are walked with the index k, so they must be changed together.
    const db::Currency* parti[9] = {&intero.Pagamento.Acconti,    &intero.Pagamento.Pagato,
                                    &intero.Pagamento.PagatoRit,  &intero.Pagamento.AccontiEse,
                                    &intero.Pagamento.PagatoEse,  &intero.Pagamento.PagatoRitEse,
                                    &intero.Pagamento.AccontiGes, &intero.Pagamento.PagatoGes,
                                    &intero.Pagamento.PagatoRitGes};
    // Take three instalments of 100, 150 already paid by others and a payment of 120. The first is
    // covered and leaves 50 of the 150, the second has 50 open and takes 50, and the third, being
    // the last, takes the remaining 70.
    for (std::size_t i = 0; i < rate.size(); ++i) {
        const int u = rate[i].unita;
        db::Currency t = rate[i].totale;
        // Shares gathered before this point are still inserted, because only the loop is left.
        if (u == 0) {
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Manca l'unit\xE0 immobiliare per il Movimento numero ") + m.Numero);
            break;
        }
        db::Currency x;
        if (i + 1 == rate.size()) {
            // The rest goes here whatever the instalment's own total, so an overpayment is kept
            // and fractions rounded off earlier come back.
            x = resto;
        } else if (t.Val < 0) {
            // Credits are matched against earlier refunds. With a credit of -50 and refunds of
            // -20, -30 stays open; taking it raises a rest of 100 to 130 for the instalments that
            // follow.
            if (negativo.Val <= t.Val) {
                negativo.Val -= t.Val;
                continue;
            }
            t.Val -= negativo.Val;
            negativo = db::Currency();
            x = condavero::ArrotondaCentesimi(Minimo(resto, t));
        } else {
            if (pagato.Val >= t.Val) {
                pagato.Val -= t.Val;
                continue;
            }
            t.Val -= pagato.Val;
            pagato = db::Currency();
            x = condavero::ArrotondaCentesimi(Minimo(resto, t));
        }
        if (x.Val != 0) {
            auto voce = std::find_if(quote.begin(), quote.end(), [u](const clsVersamento& v) { return v.idUnita == u; });
            if (voce == quote.end()) {
                quote.push_back(clsVersamento{u, {}, {}});
                // Taken again because push_back may move the elements.
                voce = quote.end() - 1;
            }
            voce->Importo.Val += x.Val;
            // Parts follow the ratio of share to whole amount: if 80 of a payment of 100 is one
            // part, a share of 50 carries 40 of it. A zero amount leaves the parts at zero and
            // avoids dividing by it.
            for (int k = 0; k < 9; ++k)
                if (intero.Importo.Val != 0)
                    voce->Parti[k].Val +=
                        CentesimiVia(recalc::ProdottoQuoziente(*parti[k], x, intero.Importo)).Val;
        }
        resto.Val -= x.Val;
    }
    clsParQuery* q = sqlEngine->GetParQuery(clsString(
        "insert into Movimenti(Tipo,Numero,Derivato,idMovimentoBase,idEsercizio,idGestione,idLavoro,idCapitolo,"
        "idFornitore,idPersona,idUnita,Data,DataPagamento,Importo,ImportoBase,Acconti,Pagato,PagatoRit,AccontiEse,"
        "PagatoEse,PagatoRitEse,AccontiGes,PagatoGes,PagatoRitGes,idRata,NoteBrevi,bNonRipartire,bIgnora,bNoCC,"
        "bNoStato,bNoAC,bForzaCertificazione,Ritenuta) values(:Tipo,:numero,:derivato,:idMovimento,:idEsercizio,"
        ":idGestione,:idLavoro,:idCap,:idFornitore,:idPersona,:idUnita,:dData,:dDataPag,:importoderivato,:cImportoBase,"
        ":accontiderivato,:pagamentoderivato,:pagamentoderivatorit,:accontiderivatoese,:pagamentoderivatoese,"
        ":pagamentoderivatoritese,:accontiderivatoges,:pagamentoderivatoges,:pagamentoderivatoritges,:idRata,"
        ":sNoteBrevi,:bNonRipartire,:bIgnora,:bNoCC,:bNoStato,:bNoAC,:bForzaCertificazione,0)"));
    const int capitolo = CapitoloDi(g, m.TipoCapitolo == 'B');
    static const char* nomi[9] = {"accontiderivato",    "pagamentoderivato",    "pagamentoderivatorit",
                                  "accontiderivatoese", "pagamentoderivatoese", "pagamentoderivatoritese",
                                  "accontiderivatoges", "pagamentoderivatoges", "pagamentoderivatoritges"};
    for (const clsVersamento& v : quote) {
        q->SetParamIntText(clsString("Tipo"), m.Tipo);
        q->SetParamIntText(clsString("numero"), m.Numero);
        q->SetParamIntText(clsString("derivato"), ++contatore);
        q->SetParamIntText(clsString("idMovimento"), m.idMovimento);
        q->SetParamId(clsString("idEsercizio"), g.idEsercizio);
        q->SetParamId(clsString("idGestione"), g.idGestione);
        q->SetParamId(clsString("idLavoro"), m.idLavoro);
        q->SetParamId(clsString("idCap"), capitolo);
        q->SetParamId(clsString("idFornitore"), m.idFornitore);
        q->SetParamId(clsString("idPersona"), m.idPersona);
        q->SetParamId(clsString("idUnita"), v.idUnita);
        q->SetParamDateOrNull(clsString("dData"), db::TDateTime{m.Data});
        q->SetParamDateOrNull(clsString("dDataPag"), db::TDateTime{m.Pagamento.DataPagamento});
        q->SetParamCurrency(clsString("importoderivato"), v.Importo);
        q->SetParamCurrency(clsString("cImportoBase"), m.ImportoIniziale);
        for (int k = 0; k < 9; ++k)
            q->SetParamCurrency(clsString(nomi[k]), v.Parti[k]);
        q->SetParamId(clsString("idRata"), m.idRata);
        q->SetParamString(clsString("sNoteBrevi"), m.NoteBrevi);
        q->SetParamBool(clsString("bNonRipartire"), m.bNonRipartire);
        q->SetParamBool(clsString("bIgnora"), m.bIgnora);
        q->SetParamBool(clsString("bNoCC"), m.bNoCC);
        q->SetParamBool(clsString("bNoStato"), m.bNoStato);
        q->SetParamBool(clsString("bNoAC"), m.bNoAC);
        q->SetParamBool(clsString("bForzaCertificazione"), m.bForzaCertificazione);
        if (q->Execute() < 1)
            throw std::runtime_error(sqlEngine->LastError());
    }
    // Something can be left here only after the stop at a missing unit, since the last instalment
    // brings the rest to zero.
    if (resto.Val != 0)
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Il ") + m.TestoMovimento() +
                                                   " non pu\xF2 essere diviso tra le varie unit\xE0. Verifica che la "
                                                   "persona abbia Rate nel Preventivo");
}
