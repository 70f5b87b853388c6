/*
 * Builds a grid with one row for each run of rows of the same person and unit, and one column for
 * each due date of the management accounts the user picks. ImpostaStili declares the styles and
 * variables, and CreaRighe reads them back, so the names must match in both. CreaRighe loads the
 * due dates, fixes the column widths, then walks one sorted query and closes groups as the person
 * or unit changes. Amounts climb through three clsTotali, from the unit row to the person to the
 * grand total. Signs are applied while printing, never in the stored sums, and columns are moved
 * last, once every cell is in place.
 */
#include "screen/reports/instalments/clsStampaGridDettaglioRate.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"
#include "screen/reports/instalments/clsStampaGridRateazionePersonale.h"

#include <string>
#include <vector>

using vornbase::clsString;
using namespace rate;

namespace {

// Columns before the first due date: name, unit, total, previous balances, payments on balances,
// advances, budget and rounding, at indexes 0 to 7. Due date i sits at column 8 + i, so 4 due
// dates give a grid of 12 columns. A change here must also reach the widths, the titles,
// colonneTotali and the column moves in CreaRighe.
constexpr int kColonne = 8;

// The totals of one group of instalments; an instalment counts as the opposite of its Rata.
struct clsTotali {
    // TotaleRata and Scadenze hold the negated Rata, while the other amounts keep the sign of
    // their fields. Scadenze is indexed like the due date list, but may be shorter when the last
    // dates have had no amount.
    db::Currency TotaleRata, ImportoSaldi, ImportoAccontiSaldi, ImportoAcconti, ImportoPreventivo, Arrotondamento;
    std::vector<db::Currency> Scadenze;

    // Adds a lower group to this one. TotaleRata is rebuilt from the due date amounts and
    // altro.TotaleRata is not read; the two agree because CreaRighe adds each instalment to both.
    void Somma(const clsTotali& altro)
    {
        // The receiving group grows to the longer list and never shrinks. If it has 2 due dates
        // and altro has 3, the third starts from zero and then takes the amount of altro.
        if (Scadenze.size() < altro.Scadenze.size())
            Scadenze.resize(altro.Scadenze.size());
        for (std::size_t i = 0; i < altro.Scadenze.size(); ++i) {
            TotaleRata.Val += altro.Scadenze[i].Val;
            Scadenze[i].Val += altro.Scadenze[i].Val;
        }
        ImportoSaldi.Val += altro.ImportoSaldi.Val;
        ImportoAccontiSaldi.Val += altro.ImportoAccontiSaldi.Val;
        ImportoAcconti.Val += altro.ImportoAcconti.Val;
        ImportoPreventivo.Val += altro.ImportoPreventivo.Val;
        Arrotondamento.Val += altro.Arrotondamento.Val;
    }
    // Zeroes the amounts but keeps the length of Scadenze, so the next unit starts with as many
    // zero entries as the longest unit before it.
    void Azzera()
    {
        TotaleRata = ImportoSaldi = ImportoAccontiSaldi = ImportoAcconti = ImportoPreventivo = Arrotondamento =
            db::Currency();
        for (db::Currency& c : Scadenze)
            c = db::Currency();
    }
};

// Works on the scaled value, so changing the sign with a factor of 1 or -1 involves no rounding.
db::Currency Per(int fattore, db::Currency importo)
{
    return db::Currency::FromScaled(fattore * importo.Val);
}

}  // namespace

void clsStampaGridDettaglioRate::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"cellevuote", "importi", "totaliunita", "totali", "subtotali", "interni", "titoli",
                        "etichette", "etichsubtotali", "nomi"});
    // The three styles are modelled on others: acconti on importi, then versaldo on acconti. Keep
    // this order, since versaldo refers to the style requested just before it.
    Stili[IndiceStile("acconti")] = Dispositivo->NeedStyleSimilarTo(clsString("acconti"), clsString("importi"));
    Stili[IndiceStile("versaldo")] = Dispositivo->NeedStyleSimilarTo(clsString("versaldo"), clsString("acconti"));
    Stili[IndiceStile("arrotondamenti")] =
        Dispositivo->NeedStyleSimilarTo(clsString("arrotondamenti"), clsString("importi"));
    // The default column titles carry the currency symbol of the current state, so they are put
    // together here before the variables are declared.
    const std::string euro = Gestione.SimboloValuta.ToStdString();
    const std::string rate = "Totale rate " + euro, saldi = "Saldi precedenti " + euro,
                      versaldo = "Acconti saldo " + euro, acconti = "Acconti " + euro,
                      preventivo = "Preventivo " + euro, arrotondamenti = "Arrotondamenti " + euro;
    DichiaraVariabili(*this, {{"colonnanome", "550"},
                              {"colonnainterno", "200"},
                              {"colonnatotale", "200"},
                              {"colonnasaldoprec", "200"},
                              {"colonnaversaldo", "200"},
                              {"colonnaacconti", "200"},
                              {"colonnapreventivo", "200"},
                              {"colonnaarrotondamenti", "200"},
                              {"colonnerate", "200"},
                              {"InvertiSegniRate", "0"},
                              {"InvertiSegniSaldi", "1"},
                              {"InvertiSegniTutti", "1"},
                              {"persona", ""},
                              {"TotaliInFondo", "0"},
                              {"StampaArrotondamenti", "1"},
                              {"StampaSubTotali", "1"},
                              {"EvitaSenzaRate", "1"},
                              {"OrdineDiInterno", "0"},
                              {"SpaziaPersone", "0"},
                              {"InterniAllInizio", "0"},
                              {"RipetiNomeSubTotali", "1"},
                              {"TitoloNome", "Nome"},
                              {"TitoloInterno", ""},
                              {"TitoloRate", rate.c_str()},
                              {"TitoloSaldi", saldi.c_str()},
                              {"TitoloVerSaldo", versaldo.c_str()},
                              {"TitoloAcconti", acconti.c_str()},
                              {"TitoloPreventivo", preventivo.c_str()},
                              {"TitoloArrotondamenti", arrotondamenti.c_str()},
                              {"DecimaliRate", "2"},
                              {"txtSubTotali", "= Totali"}});
    // CreaRighe reads none of these names; it takes its signs from InvertiSegniRate,
    // InvertiSegniSaldi and InvertiSegniTutti.
    for (const char* vecchia : {"SegnoSaldo", "Segno_Saldo", "titolosemplice", "invertirate", "invertisaldi",
                                "invertisegni"})
        Dispositivo->RemoveVar(clsString(vecchia));
}

void clsStampaGridDettaglioRate::CreaRighe()
{
    condavero::clsMouseWait attesa;
    const clsString titolo("Dettaglio Rate");
    try {
        vornbase::clsCInts gestioni;
        Gestione.ScegliGestioni(&gestioni, true);
        ScadenzeRate scadenze;
        // Without a chosen account or a due date the method ends here, before DestroyRows, so the
        // rows already in the grid stay as they were.
        if (gestioni.Count() == 0 || TestoScadenzeRate(Gestione, scadenze, gestioni, nullptr) == 0)
            return;
        const std::string ids = TestoIds(gestioni);
        const int n = static_cast<int>(scadenze.size());
        // Counts, for each component, the rows of the chosen accounts where it is not zero. The
        // counts decide further down which component columns get a width.
        const auto conta = ApriRighe(
            "select sum(case when ImportoPreventivo<>0 then 1 else 0 end) as P,sum(case when ImportoAcconti<>0 "
            "then 1 else 0 end) as A,sum(case when ImportoSaldi<>0 then 1 else 0 end) as S,sum(case when "
            "ImportoAccontiSaldi<>0 then 1 else 0 end) as O,sum(case when Arrotondamento<>0 then 1 else 0 end) as R "
            "from RateTotali where idGestione in(" + ids + ")");
        if (conta == nullptr)
            return;
        const auto presente = [&](const char* campo) { return !conta->Eof() && GetFieldAsInt(conta.get(), campo) > 0; };

        ImpostaTitoloAnteprima(clsString("Creo le righe..."));
        Griglia->DestroyRows();
        const auto var = [this](const char* nome, int predefinito) {
            return Griglia->GetVarInt(clsString(nome), predefinito);
        };
        const auto si = [this](const char* nome, bool predefinito) {
            return Griglia->GetVarBool(clsString(nome), predefinito);
        };
        const bool tutti = si("InvertiSegniTutti", false);
        // Turning all signs also turns the two single choices, so a single choice that is set as
        // well cancels out. With the declared values (all 1, balances 1, instalments 0) ft is -1,
        // fs is 1 and fr is -1. A Rata of 100 is stored as -100 and printed as 100, both under its
        // due date and in the total.
        const int ft = tutti ? -1 : 1;
        const int fs = si("InvertiSegniSaldi", false) != tutti ? -1 : 1;
        const int fr = si("InvertiSegniRate", true) != tutti ? -1 : 1;
        const bool conEuro = var("DecimaliRate", 2) != 0;
        const bool ordineInterno = si("OrdineDiInterno", false);
        const bool subTotali = si("StampaSubTotali", true);
        const bool spazia = si("SpaziaPersone", false);
        const bool ripetiNome = si("RipetiNomeSubTotali", true);
        const int preventivo = var("colonnapreventivo", 200);
        Griglia->SetTitleRows(1);
        // Gives all the columns the due date width first; the lines after it then replace the
        // width of the eight fixed ones. The reverse order would overwrite them.
        Griglia->SetColumnsWidthDmm(n + kColonne, var("colonnerate", 250));
        Griglia->SetColumnWidthDmm(0, var("colonnanome", 550));
        Griglia->SetColumnWidthDmm(1, var("colonnainterno", 200));
        Griglia->SetColumnWidthDmm(2, var("colonnatotale", 200));
        // A component without amounts gets width 0 instead of being left out. Its cells are still
        // added, so the column indexes stay the same whatever the data holds.
        Griglia->SetColumnWidthDmm(3, presente("S") ? var("colonnasaldoprec", 200) : 0);
        Griglia->SetColumnWidthDmm(4, presente("O") ? var("colonnaversaldo", 200) : 0);
        Griglia->SetColumnWidthDmm(5, presente("A") ? var("colonnaacconti", 200) : 0);
        Griglia->SetColumnWidthDmm(6, presente("P") ? preventivo : 0);
        Griglia->SetColumnWidthDmm(7, presente("R") ? var("colonnaarrotondamenti", 200) : 0);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, gestioni);
        StampaPiedeGriglia();

        const int titoli = Stile(*this, "titoli");
        clsString titoloInterno = Griglia->GetVarStr(clsString("TitoloInterno"));
        if (titoloInterno.IsEmpty())
            titoloInterno = Gestione.InternoCondominio;
        Griglia->AddCell(Griglia->GetVarStr(clsString("TitoloNome")), titoli);
        Griglia->AddCell(titoloInterno, titoli);
        for (const char* nome : {"TitoloRate", "TitoloSaldi", "TitoloVerSaldo", "TitoloAcconti", "TitoloPreventivo",
                                 "TitoloArrotondamenti"})
            Griglia->AddCell(Griglia->GetVarStr(clsString(nome)), titoli);
        for (const clsScadenzaRata& s : scadenze)
            Griglia->AddCell(s.TestoRata, titoli);

        std::string condizioni;
        const clsString persona = Griglia->GetVarStr(clsString("persona"));
        if (!persona.IsEmpty())
            condizioni += " and " + condavero::CondizioneLike("Nominativo", persona.ToStdString());
        // The filter works on the person, not on the unit: one instalment other than zero in the
        // chosen accounts keeps the person, along with any units whose instalments are all zero.
        // TipoRata 3 does not count here, just as it is left out of the main query.
        if (si("EvitaSenzaRate", true))
            condizioni += " and RateTotali.idPersona in(select RateTotali.idPersona from RateTotali left join Rate "
                          "on RateTotali.idRata=Rate.idRata where RateTotali.idGestione in(" + ids +
                          ") and Rata<>0 and TipoRata<>3)";
        // Both sort keys end with the id, so two persons with the same order and name do not get
        // their rows mixed. The loop detects a group by comparing each row with the previous one,
        // and mixed rows would split it.
        const std::string persone = sqlEngine->SqlNullsFirst("Persone.Ordine") +
                                    ",Persone.NomePrivacy,Persone.Nominativo,RateTotali.idPersona";
        const std::string unita = sqlEngine->SqlNullsFirst("Unita.Ordine") + ",Unita.Interno,RateTotali.idUnita";
        // The conditions on Rate drop persons without an instalment despite the left joins, so of
        // the joined tables just Unita can be without a match. Date and idRata close the sort
        // because the loop moves through the due dates in one direction.
        const auto righe = ApriRighe(
            "select Rate.idRata,Rate.Data,RateTotali.Rata,RateTotali.idPersona,RateTotali.idUnita,ImportoPreventivo,"
            "ImportoAcconti,ImportoSaldi,ImportoAccontiSaldi,Arrotondamento,Persone.Ordine as OrdPer,Nominativo,"
            "NomePrivacy,Unita.Interno,Unita.Ordine as OrdUni from Persone left join RateTotali on "
            "Persone.idPersona=RateTotali.idPersona left join Rate on RateTotali.idRata=Rate.idRata left join Unita "
            "on RateTotali.idUnita=Unita.idUnita where Rate.idGestione in(" + ids + ") and Persone.idCondominio=" +
            std::to_string(Gestione.idCondominio) + condizioni + " and Rate.TipoRata<>3 order by " +
            (ordineInterno ? unita + "," + persone : persone + "," + unita) + ",Rate.Data,Rate.idRata");
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }

        const auto testo = [](db::Currency importo, bool euro) { return Importo(importo, euro); };
        // Writes the six cells of columns 2 to 7 from the selected cell on, in the order of the
        // titles. Unit rows, person subtotals and the grand total share it, so their signs cannot
        // drift apart. The rounding takes the opposite factor to the other amounts.
        const auto colonneTotali = [&](const clsTotali& t, const char* stile, const char* stileArr) {
            Griglia->AddCell(testo(Per(ft, t.TotaleRata), false), Stile(*this, stile));
            Griglia->AddCell(testo(Per(fs, t.ImportoSaldi), false), Stile(*this, stile));
            Griglia->AddCell(testo(Per(ft, t.ImportoAccontiSaldi), false), Stile(*this, stile));
            Griglia->AddCell(testo(Per(ft, t.ImportoAcconti), false), Stile(*this, stile));
            Griglia->AddCell(testo(Per(ft, t.ImportoPreventivo), false), Stile(*this, stile));
            Griglia->AddCell(testo(Per(-ft, t.Arrotondamento), false), Stile(*this, stileArr));
        };
        clsTotali riga, totPersona, totale;
        int personaAperta = -1;
        int unitaAperta = -1;
        int righePersona = 0;
        int prossima = 0;
        clsString nome;
        // Each call first closes the groups that the new row ends, then opens new ones, then adds
        // the instalment. The call with fine set does the closing alone, which brings the last
        // unit and person into the totals.
        ScorriRighe(righe.get(), [&](bool fine) {
            db::TDataSet* r = righe.get();
            const int idPersona = fine ? -1 : GetFieldAsInt(r, "idPersona");
            const int idUnita = fine ? -1 : GetFieldAsInt(r, "idUnita");
            const bool cambiaPersona = fine || idPersona != personaAperta;
            // A change of person closes the unit even when the unit id stays the same, as when two
            // persons share one unit. Setting unitaAperta back to -1 then forces a new row for the
            // second person.
            if (unitaAperta != -1 && (cambiaPersona || idUnita != unitaAperta)) {
                // The empty cells up to the last due date must come before the jump back to column
                // 2, where the totals take the places set aside when the row was opened.
                for (; prossima < n; ++prossima)
                    Griglia->AddCell(clsString(), Stile(*this, "importi"));
                Griglia->SetSelColIndex(2);
                colonneTotali(riga, "totaliunita", "arrotondamenti");
                totPersona.Somma(riga);
                riga.Azzera();
                unitaAperta = -1;
            }
            if (cambiaPersona && personaAperta != -1) {
                // With a single unit the subtotal would repeat the row above it. In unit order a
                // person's rows can be scattered, so no subtotal is printed, yet the amounts still
                // go into the grand total below.
                if (righePersona > 1 && subTotali && !ordineInterno) {
                    Griglia->SelectNextRow();
                    if (ripetiNome) {
                        Griglia->AddCell(Griglia->GetVarStr(clsString("txtSubTotali")) + " " + nome,
                                         Stile(*this, "etichsubtotali"));
                        Griglia->AddCell(clsString(), Stile(*this, "cellevuote"));
                    } else {
                        Griglia->AddCells(2, Stile(*this, "cellevuote"), clsString());
                    }
                    colonneTotali(totPersona, "subtotali", "subtotali");
                    for (const db::Currency& c : totPersona.Scadenze)
                        Griglia->AddCell(testo(Per(fr, c), conEuro), Stile(*this, "subtotali"));
                }
                if (spazia) {
                    Griglia->SelectNextRow();
                    Griglia->AddCells(-1, Stile(*this, "cellevuote"), clsString());
                }
                totale.Somma(totPersona);
                totPersona = clsTotali{};
            }
            if (fine)
                return false;
            if (cambiaPersona) {
                righePersona = 0;
                nome = NomePersona(r);
                personaAperta = idPersona;
            }
            if (idUnita != unitaAperta) {
                ++righePersona;
                Griglia->SelectNextRow();
                Griglia->AddCell(nome, Stile(*this, "nomi"));
                Griglia->AddCell(GetFieldAsString(r, "Interno"), Stile(*this, "interni"));
                // Sets aside columns 2 to 7, whose sums are not known until the unit closes, so
                // that the next cell added falls under the first due date.
                Griglia->AddCells(6, Stile(*this, "cellevuote"), clsString());
                prossima = 0;
                unitaAperta = idUnita;
            }
            const int idRata = GetFieldAsInt(r, "idRata");
            // The search starts at the next free column and never goes back, so the due date list
            // must follow the order of the query. With ids 11, 12, 13, 14 and a unit holding 11
            // and 13, the first goes to position 0; the second is found at 2, after an empty cell
            // at 1, and position 3 is filled on closing.
            int posizione = prossima;
            while (posizione < n && scadenze[static_cast<std::size_t>(posizione)].idRata != idRata)
                ++posizione;
            // An instalment not found from that point on adds neither a cell nor an amount, so the
            // sums match what the row shows.
            if (posizione >= n)
                return true;
            for (; prossima < posizione; ++prossima)
                Griglia->AddCell(clsString(), Stile(*this, "importi"));
            const db::Currency importo = db::Currency::FromScaled(-GetFieldAsCurrency(r, "Rata").Val);
            riga.TotaleRata.Val += importo.Val;
            if (riga.Scadenze.size() <= static_cast<std::size_t>(posizione))
                riga.Scadenze.resize(static_cast<std::size_t>(posizione) + 1);
            riga.Scadenze[static_cast<std::size_t>(posizione)].Val += importo.Val;
            riga.Arrotondamento.Val += GetFieldAsCurrency(r, "Arrotondamento").Val;
            riga.ImportoPreventivo.Val += GetFieldAsCurrency(r, "ImportoPreventivo").Val;
            riga.ImportoSaldi.Val += GetFieldAsCurrency(r, "ImportoSaldi").Val;
            riga.ImportoAcconti.Val += GetFieldAsCurrency(r, "ImportoAcconti").Val;
            riga.ImportoAccontiSaldi.Val += GetFieldAsCurrency(r, "ImportoAccontiSaldi").Val;
            Griglia->AddCell(testo(Per(fr, importo), conEuro), Stile(*this, "importi"));
            ++prossima;
            return true;
        });

        Griglia->SelectNextRow();
        // The rounding covers the accounts chosen.
        const db::Currency differenza = DifferenzaSaldiGestioni(ids, Gestione.idEsercizio, 0);
        // The difference enters the grand total even if the rounding row is not printed, so the
        // last row includes it either way.
        totale.Arrotondamento.Val += differenza.Val;
        const int totali = Stile(*this, "totali");
        // The row places the difference under the budget, column 6, and the full rounding under
        // column 7. It is therefore skipped when the budget column is set to no width.
        if (totale.Arrotondamento.Val != 0 && si("StampaArrotondamenti", true) && preventivo > 0) {
            Griglia->AddCell(clsString("Arrotondamenti"), totali);
            Griglia->AddCells(5, totali, clsString());
            Griglia->AddCell(testo(Per(-ft, differenza), false), totali);
            Griglia->AddCell(testo(Per(-ft, totale.Arrotondamento), false), totali);
            Griglia->AddCells(-1, totali, clsString());
            Griglia->SelectNextRow();
        }
        Griglia->AddCell(clsString("TOTALI"), totali);
        Griglia->AddCell(clsString(), totali);
        colonneTotali(totale, "totali", "totali");
        for (const db::Currency& c : totale.Scadenze)
            Griglia->AddCell(testo(Per(fr, c), conEuro), totali);

        const int inFondo = var("TotaliInFondo", 0);
        const int cols = n + kColonne;
        // Six moves from index 2 to the end carry the total and component columns behind the due
        // dates in their own order, then one more puts the total last. With 4 due dates the six
        // end up at 6 to 11, and the total goes from 6 to 11. A negative value shifts just the
        // total: -3 moves it from column 2 to 5.
        if (inFondo > 0) {
            for (int i = 0; i < 6; ++i)
                Griglia->MoveColumn(2, cols - 1);
            Griglia->MoveColumn(cols - 6, cols - 1);
        } else if (inFondo < 0) {
            Griglia->MoveColumn(2, 2 - inFondo);
        }
        // Done after the other moves, which work from index 2 on, so swapping the first two
        // columns does not disturb them.
        if (si("InterniAllInizio", false))
            Griglia->MoveColumn(1, 0);
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Also reached after an error, so the working title does not stay on the preview.
    ImpostaTitoloAnteprima(titolo);
}
