/*
 * Builds a grid with six summary columns followed by one column per due date, and one row per
 * person. CreaRighe gathers the due dates and the balances of the chosen accounts first, because
 * they decide how many columns there are and which are visible, then reads one query sorted by
 * person. The amounts of the open person collect in a local record and are written when the person
 * changes; the grand totals run alongside and close the grid. Amounts keep their stored sign until
 * they are printed, when the sign variables decide whether to turn them. Columns are moved last,
 * since the code before that addresses them by fixed index.
 */
#include "screen/reports/instalments/clsStampaGridRateazionePersonale.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/routines/SommeCoPersone.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <map>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace rate;

namespace {

// Summary columns at the left, indexes 0 to 5: name, total, previous balance, payments on it,
// advances, budget. Due date i is in column 6 + i, so a summary column added or removed means
// changing this number and the fixed indexes in CreaRighe.
constexpr int kRiepilogo = 6;

clsString Somma(db::Currency importo)
{
    return Importo(importo, false);
}

// Turns the sign on the scaled integer itself, so no rounding takes place.
db::Currency Meno(db::Currency importo)
{
    return db::Currency::FromScaled(-importo.Val);
}

}  // namespace

// The list goes into the SQL as it is, inside in(...), so it must be a comma-separated list with
// at least one id; CreaRighe returns early when there are no accounts.
db::Currency DifferenzaSaldiGestioni(const std::string& gestioni, int idEsercizio, int tipo)
{
    const db::Currency ripartiti =
        SelectCurrency("select sum(importopro+importoaff+importousu) from importi where idGestione in(" + gestioni +
                       ") and Tipo=" + std::to_string(tipo));
    const db::Currency saldi = SelectCurrency(
        "select sum(SaldiTabelle.saldo) from Tabelle inner join SaldiTabelle on "
        "Tabelle.idTabella=SaldiTabelle.idTabella where Tabelle.idEsercizio=" +
        std::to_string(idEsercizio) + " and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') and "
        "SaldiTabelle.idGestione in(" + gestioni + ") and SaldiTabelle.Tipo=" + std::to_string(tipo));
    // The result is positive when the tables hold more than was allocated: balances of 1000.00
    // against 999.90 allocated give 0.10.
    return db::Currency::FromScaled(saldi.Val - ripartiti.Val);
}

void clsStampaGridRateazionePersonale::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"nomi", "importi", "titoli", "+saldo", "-saldo"});
    // These two are modelled on styles asked for earlier, so the order counts: "+saldo" comes
    // before "acconti", and "acconti" before "versaldo".
    Stili[IndiceStile("acconti")] = Dispositivo->NeedStyleSimilarTo(clsString("acconti"), clsString("+saldo"));
    Stili[IndiceStile("versaldo")] = Dispositivo->NeedStyleSimilarTo(clsString("versaldo"), clsString("acconti"));
    ChiediStili(*this, {"totali", "note"});
    DichiaraVariabili(*this, {{"colonnanomi", "300"},
                              {"colonnatotrate", "240"},
                              {"colonnasaldi", "240"},
                              {"colonnaversaldo", "240"},
                              {"colonnaacconti", "240"},
                              {"colonnapreventivo", "240"},
                              {"colonneimporti", "240"},
                              {"InvertiSegnoRate", "0"},
                              {"InvertiSegnoSaldi", "1"},
                              {"InvertiSegniTutti", "1"},
                              {"StampaNumero", "1"},
                              {"StampaArrotondamenti", "1"},
                              {"DecimaliRate", "2"},
                              {"TitoloPersone", "Nome"},
                              {"TitoloPerc", "Rata N.#NUM#\xA7#PERC#\xA7#DATA#"},
                              {"TitoloRate", "Totale rate"},
                              {"TitoloSaldi", "Saldi\xA7precedenti"},
                              {"TitoloVerSaldo", "Versamenti\xA7Saldo"},
                              {"TitoloAcconti", "Acconti"},
                              {"TitoloPreventivo", "Preventivo"},
                              {"TotaliInFondo", "0"},
                              {"EvitaSenzaRate", "1"}});
    // Drops variables under names that CreaRighe does not read.
    for (const char* vecchia : {"Segno_Saldo", "StampaPerc", "titolosemplice", "invertirate", "invertisaldi",
                                "invertisegni"})
        Dispositivo->RemoveVar(clsString(vecchia));
}

void clsStampaGridRateazionePersonale::CreaRighe()
{
    const clsString titolo("Stampa rateazione");
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    try {
        vornbase::clsCInts gestioni;
        // The flag true lets the user choose; the second call, with false, fills the list without
        // a choice.
        Gestione.ScegliGestioni(&gestioni, true);
        // No account chosen stands for every account of the current year, in the schedule and in the SQL.
        if (gestioni.Count() == 0)
            Gestione.ScegliGestioni(&gestioni, false);
        ScadenzeRate scadenze;
        if (gestioni.Count() == 0 || TestoScadenzeRate(Gestione, scadenze, gestioni, nullptr) == 0) {
            condavero::MostraMessaggio(clsString("Nessuna rata da stampare"), true, false);
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        const std::string ids = TestoIds(gestioni);
        std::map<std::string, clsSaldoAcc> saldi;
        // CaricaSaldiTabelle fills both: the balances by person id written as text, and a count
        // per group. Groups 1, 2 and 3 are previous balance, advances and payments, the same
        // indexes as Totale below.
        int gruppi[4] = {};
        CaricaSaldiTabelle(ids, 1, saldi, false, gruppi);

        ImpostaTitoloAnteprima(clsString("Creo le righe..."));
        StampaTestataGriglia(titolo, false, false, false, gestioni);
        StampaPiedeGriglia();

        const auto var = [this](const char* nome, int predefinito) {
            return Griglia->GetVarInt(clsString(nome), predefinito);
        };
        const auto si = [this](const char* nome, bool predefinito) {
            return Griglia->GetVarBool(clsString(nome), predefinito);
        };
        const bool tutti = si("InvertiSegniTutti", false);
        // Each sign is the variable compared with InvertiSegniTutti, so two inversions cancel out.
        // With the declared values (rates 0, balances 1, all 1) vr is true and vs is false:
        // instalments and previous balances print as stored, while payments and advances print
        // with the sign turned.
        const bool vs = si("InvertiSegnoSaldi", false) != tutti;
        const bool vr = si("InvertiSegnoRate", true) != tutti;
        const bool arrotondamenti = si("StampaArrotondamenti", true);
        const bool evitaSenzaRate = si("EvitaSenzaRate", true);
        const int decimali = var("DecimaliRate", 2);
        const int inFondo = var("TotaliInFondo", 0);
        const int n = static_cast<int>(scadenze.size());
        // With 4 due dates there are 10 columns, and the due dates take indexes 6 to 9.
        const int cols = n + kRiepilogo;
        Griglia->SetColumnsWidthDmm(cols, var("colonneimporti", 240));
        Griglia->SetColumnWidthDmm(0, var("colonnanomi", 300));
        Griglia->SetColumnWidthDmm(1, var("colonnatotrate", 240));
        // A group with no entries gets width 0 instead of being left out, so the indexes of the
        // other columns stay the same.
        Griglia->SetColumnWidthDmm(2, gruppi[1] > 0 ? var("colonnasaldi", 240) : 0);
        Griglia->SetColumnWidthDmm(3, gruppi[3] > 0 ? var("colonnaversaldo", 240) : 0);
        Griglia->SetColumnWidthDmm(4, gruppi[2] > 0 ? var("colonnaacconti", 240) : 0);
        Griglia->SetColumnWidthDmm(5, var("colonnapreventivo", 240));
        Griglia->SetTitleRows(1);

        std::map<int, int> colonnaRata;
        std::vector<db::Currency> totaleColonna(static_cast<std::size_t>(cols));
        Griglia->SelectFirstCell();
        const int titoli = Stile(*this, "titoli");
        for (const char* nome : {"TitoloPersone", "TitoloRate", "TitoloSaldi", "TitoloVerSaldo", "TitoloAcconti",
                                 "TitoloPreventivo"})
            Griglia->AddCell(Griglia->GetVarStr(clsString(nome)), titoli);
        for (int i = 0; i < n; ++i) {
            Griglia->AddCell(scadenze[static_cast<std::size_t>(i)].TestoRata, titoli);
            // Links an instalment id to its grid column, for placing the amounts read later. If an
            // id came twice, emplace would keep the first column.
            colonnaRata.emplace(scadenze[static_cast<std::size_t>(i)].idRata, kRiepilogo + i);
        }

        const clsString zero = clsString::FromStdString(condavero::ImportoConValuta(db::Currency(), false, "\x80"));
        const auto testoRata = [&](db::Currency importo) {
            return clsString::FromStdString(condavero::FormattaImporto(vr ? importo : Meno(importo), decimali, true));
        };
        // The query has to name these columns in its group by, because it selects them next to the
        // sums. The order by repeats them, so the records of one person arrive together; the
        // callback below relies on that.
        const std::string g = "Persone.Ordine,Persone.NomePrivacy,Persone.Nominativo,Persone.idPersona,Data,"
                              "RateTotali.idRata";
        // The condition on RateTotali.idGestione drops persons with no row in the chosen accounts,
        // even though the join is a left join.
        const auto righe = ApriRighe(
            "select RateTotali.idRata,Nominativo,NomePrivacy,Persone.idPersona,Persone.Ordine,Data,sum(Rata) as "
            "SommaRate,sum(ImportoSaldi) as SommaSaldi,sum(ImportoPreventivo) as SommaPreventivo,"
            "sum(Arrotondamento) as SommaArrotondamenti from Persone left join RateTotali on "
            "Persone.idPersona=RateTotali.idPersona left join Rate on RateTotali.idRata=Rate.idRata where "
            "Persone.idCondominio=" + std::to_string(Gestione.idCondominio) + " and RateTotali.idGestione in(" + ids +
            ") and TipoRata<>3 group by " + g + " order by " +
            sqlEngine->SqlNullsFirst("Persone.Ordine") + ",Persone.NomePrivacy,Persone.Nominativo,Persone.idPersona,"
            "Data,RateTotali.idRata");
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }

        // The person whose row is open: the amounts of each due-date column, the five summary amounts.
        struct Persona {
            // -1 means that no row is open yet.
            int id = -1;
            std::vector<db::Currency> rate;
            // Grid column, not index into rate, of the rightmost instalment found; -1 when there
            // is none.
            int ultima = -1;
            // In this order: instalments, previous balance, payments on it, advances, budget.
            db::Currency R, S, O, A, P;
            bool senzaRate = true;
        } p;
        db::Currency gR, gS, gO, gA, gP, arrotondamento;
        // Writes the amounts of the open person into the current row. It must run before p is
        // reset and before the next row is selected.
        const auto chiudi = [&]() {
            for (int c = kRiepilogo; c < cols; ++c) {
                const auto i = static_cast<std::size_t>(c - kRiepilogo);
                Griglia->SetSelColIndex(c);
                // Up to the last instalment found, the cells show the collected amounts, gaps
                // included; after it they show the fixed zero text. With p.ultima = 7 and 10
                // columns, 6 and 7 come from p.rate[0] and p.rate[1], while 8 and 9 get the zero.
                if (c <= p.ultima)
                    Griglia->AddCell(testoRata(p.rate[i]), Stile(*this, "importi"));
                else
                    Griglia->AddCell(zero, Stile(*this, "importi"));
            }
            const auto cella = [&](int colonna, db::Currency stampato, const char* stile) {
                Griglia->SetSelColIndex(colonna);
                Griglia->AddCell(Somma(stampato), Stile(*this, stile));
            };
            // The style follows the stored sign, not the printed one: a total of -50.00 that is
            // printed turned, as 50.00, still gets "-saldo".
            cella(1, vr ? p.R : Meno(p.R), p.R.Val < 0 ? "-saldo" : "+saldo");
            cella(2, vs ? Meno(p.S) : p.S, p.S.Val < 0 ? "-saldo" : "+saldo");
            cella(3, tutti ? Meno(p.O) : p.O, "versaldo");
            cella(4, tutti ? Meno(p.A) : p.A, "acconti");
            cella(5, tutti ? p.P : Meno(p.P), p.P.Val < 0 ? "-saldo" : "+saldo");
            // The row can be judged only now, when all the person's instalments have been read, so
            // it is filled first and then taken away.
            if (p.senzaRate && evitaSenzaRate)
                Griglia->RemoveLastRow();
            // The budget share is complete only at closing, so it joins the grand total here,
            // whether or not the row was kept. The other summary amounts join gS, gO and gA when
            // the row is opened.
            gP.Val += p.P.Val;
        };
        ScorriRighe(righe.get(), [&](bool fine) {
            const int idPersona = fine ? -1 : GetFieldAsInt(righe.get(), "idPersona");
            // Closes the previous person on a change of id and also at the end of the data,
            // without which the last person's row would keep its placeholders. The test on -1
            // skips the first record, when nothing is open.
            if ((fine || idPersona != p.id) && p.id != -1)
                chiudi();
            if (fine)
                return false;
            if (idPersona != p.id) {
                p = Persona{};
                p.id = idPersona;
                p.rate.assign(static_cast<std::size_t>(n), db::Currency());
                // A person without an entry in the map keeps zeros in the three balance amounts.
                const auto saldo = saldi.find(std::to_string(idPersona));
                if (saldo != saldi.end()) {
                    p.S = saldo->second.Totale[1];
                    p.A = saldo->second.Totale[2];
                    p.O = saldo->second.Totale[3];
                }
                gS.Val += p.S.Val;
                gO.Val += p.O.Val;
                gA.Val += p.A.Val;
                Griglia->SelectNextRow();
                Griglia->AddCell(NomePersona(righe.get()), Stile(*this, "nomi"));
                // Placeholders for columns 1 to 5, which chiudi replaces once the sums are known.
                Griglia->AddCells(5, -1, zero);
            }
            // A record with no instalment opens the person's row but adds no amounts.
            const int idRata = GetFieldAsInt(righe.get(), "idRata");
            if (idRata == 0)
                return true;
            const db::Currency importo = GetFieldAsCurrency(righe.get(), "SommaRate");
            p.P.Val += GetFieldAsCurrency(righe.get(), "SommaPreventivo").Val;
            arrotondamento.Val += GetFieldAsCurrency(righe.get(), "SommaArrotondamenti").Val;
            // An instalment whose due date has no column still counts in the person's total.
            const auto colonna = colonnaRata.find(idRata);
            if (colonna != colonnaRata.end()) {
                const auto i = static_cast<std::size_t>(colonna->second - kRiepilogo);
                p.rate[i].Val += importo.Val;
                // The maximum is taken so that the rightmost column counts, even if the records
                // came in another order than the columns.
                p.ultima = std::max(p.ultima, colonna->second);
                totaleColonna[static_cast<std::size_t>(colonna->second)].Val += importo.Val;
            }
            // Looks at single amounts, not at their sum: instalments of 50.00 and -50.00 total
            // zero, yet the row is kept.
            if (importo.Val != 0)
                p.senzaRate = false;
            p.R.Val += importo.Val;
            gR.Val += importo.Val;
            return true;
        });

        Griglia->SelectNextRow();
        // Takes from the roundings of the instalments the part already explained by the tables.
        // Roundings of 0.30 with a table difference of 0.10 leave 0.20 to show.
        arrotondamento.Val -= DifferenzaSaldiGestioni(ids, Gestione.idEsercizio, 0).Val;
        const int totali = Stile(*this, "totali");
        if (arrotondamento.Val != 0 && arrotondamenti) {
            Griglia->AddCell(clsString("Arrotondamenti"), Stile(*this, "nomi"));
            // Four blanks fill columns 1 to 4, so the rounding falls under the budget in column 5;
            // the rest of the row is filled with blanks too.
            Griglia->AddCells(4, totali, clsString());
            Griglia->AddCell(Somma(tutti ? Meno(arrotondamento) : arrotondamento), totali);
            Griglia->AddCells(-1, totali, clsString());
            Griglia->SelectNextRow();
        }
        Griglia->AddCell(clsString("Totali Gestione"), Stile(*this, "nomi"));
        // The totals go through the same sign rules as the persons' cells, so each column adds up
        // as printed.
        Griglia->AddCell(Somma(vr ? gR : Meno(gR)), totali);
        Griglia->AddCell(Somma(vs ? Meno(gS) : gS), totali);
        Griglia->AddCell(Somma(tutti ? Meno(gO) : gO), totali);
        Griglia->AddCell(Somma(tutti ? Meno(gA) : gA), totali);
        Griglia->AddCell(Somma(tutti ? gP : Meno(gP)), totali);
        for (int c = kRiepilogo; c < cols; ++c)
            Griglia->AddCell(testoRata(totaleColonna[static_cast<std::size_t>(c)]), totali);

        // Moving column 1 to the end five times carries the five amounts behind the due dates in
        // their old order; the last move then puts the total of instalments at the far right. With
        // 10 columns the order becomes 0, 6 to 9, 2, 3, 4, 5, 1.
        if (inFondo > 0) {
            for (int i = 0; i < 5; ++i)
                Griglia->MoveColumn(1, cols - 1);
            Griglia->MoveColumn(cols - 5, cols - 1);
        } else if (inFondo < 0) {
            // A negative value moves just the total of instalments to the right by that many
            // places: -2 takes it from index 1 to index 3.
            Griglia->MoveColumn(1, 1 - inFondo);
        }
        ImpostaTitoloAnteprima(clsString("Stampa"));
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    ImpostaTitoloAnteprima(titolo);
    // Reached only when the grid was completed; every early return above and the error path leave
    // without it.
    Griglia->Preview();
}
