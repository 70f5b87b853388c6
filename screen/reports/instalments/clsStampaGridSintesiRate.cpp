/*
 * Prints a summary with one row per person and unit: the chosen instalments in one column each,
 * then six closing amounts. CreaRighe asks in turn for accounts, instalments and persons, and
 * stops if nothing is chosen for the last two. A sorted query then feeds a callback that compares
 * each record with the previous person and unit, and on a change closes the unit's row and, where
 * due, the person's subtotal. Amounts are collected at three levels (row, person, whole report),
 * each cleared when its group closes. Balances, advances and payments come from a separate lookup
 * by person and unit.
 */
#include "screen/reports/instalments/clsStampaGridSintesiRate.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/state/Intestazione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <array>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace rate;

namespace {

// Total of instalments, previous balance, budget share, advances, payments, amount to pay.
using Sei = std::array<db::Currency, 6>;

// Adds position by position, so both arrays must follow the order given for Sei.
void Aggiungi(Sei& a, const Sei& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i].Val += b[i].Val;
}

}  // namespace

void clsStampaGridSintesiRate::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "nomi", "interni", "importi", "totali", "subtotali", "etichtotali",
                        "etichsubtotali", "cellevuote", "etichette"});
    DichiaraVariabili(*this, {{"colonnanomi", "500"},
                              {"colonnainterni", "200"},
                              {"colonnerate", "220"},
                              {"colonnatotrate", "220"},
                              {"colonnasaldiprec", "220"},
                              {"colonnapreventivo", "220"},
                              {"colonnaacconti", "220"},
                              {"colonnapagato", "220"},
                              {"colonnadapagare", "220"},
                              {"OrdineDiUnita", "0"},
                              {"solototali", "No"},
                              {"stampadebiti", "0"},
                              {"stampacrediti", "0"},
                              {"nocoobbligati", "No"},
                              {"InvertiSaldi", "0"}});
    // The report can be without a document, hence the test.
    if (Documento != nullptr)
        Documento->RemoveVar(clsString("titolosemplice"));
}

void clsStampaGridSintesiRate::CreaRighe()
{
    condavero::clsMouseWait attesa;
    const clsString titolo("Sintesi Rate ");
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    try {
        const auto var = [this](const char* nome, int predefinito) {
            return Griglia->GetVarInt(clsString(nome), predefinito);
        };
        const auto si = [this](const char* nome, bool predefinito) {
            return Griglia->GetVarBool(clsString(nome), predefinito);
        };
        const bool ordineUnita = si("OrdineDiUnita", false);
        const bool soloTotali = si("solototali", false);
        const bool debiti = si("stampadebiti", false);
        const bool crediti = si("stampacrediti", false);
        const bool invertiSaldi = si("InvertiSaldi", false);
        Griglia->SetTitleRows(1);
        Griglia->SetColumnWidthDmm(0, var("colonnanomi", 500));
        Griglia->SetColumnWidthDmm(1, var("colonnainterni", 200));

        vornbase::clsCInts gestioni;
        Gestione.ScegliGestioni(&gestioni, true);
        // No account chosen stands for every account of the current year.
        if (gestioni.Count() == 0)
            Gestione.ScegliGestioni(&gestioni, false);
        vornbase::clsCInts rate;
        // A result of zero or less, or an empty list, ends the report; it also keeps empty in()
        // lists out of the SQL below.
        if (gestioni.Count() == 0 || ScegliRate(nullptr, &rate, &gestioni) <= 0 || rate.Count() == 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        const std::string ids = TestoIds(gestioni);
        // Shared by the preselection and the main query, so both look at the same instalments. It
        // begins with "and" and must follow another condition.
        const std::string condizioneRate = " and Rate.idRata in(" + TestoIds(rate) + ") and TipoRata<>3";
        ScadenzeRate scadenze;
        // Passing the chosen instalments limits the columns to them; n is used as the number of
        // entries in scadenze.
        const int n = TestoScadenzeRate(Gestione, scadenze, gestioni, &rate);
        Griglia->SetColumnsWidthDmm(n + 2, var("colonnerate", 220));
        const std::pair<const char*, int> finali[] = {{"colonnatotrate", 220}, {"colonnasaldiprec", 220},
                                                      {"colonnapreventivo", 220}, {"colonnaacconti", 220},
                                                      {"colonnapagato", 220}, {"colonnadapagare", 220}};
        for (int i = 0; i < 6; ++i)
            Griglia->SetColumnWidthDmm(n + 2 + i, var(finali[i].first, finali[i].second));
        // Two columns for name and unit, then n due dates, then the six amounts: amount i of Sei
        // is in column n + 2 + i. With n = 4 the previous balance is in column 7 and the advances
        // in column 9.
        const int colonnaSaldi = n + 3;
        const int colonnaAcconti = n + 5;
        // Both stay true until a row has an amount other than zero; the column is hidden at the
        // end if none had.
        bool saldiZero = true;
        bool accontiZero = true;

        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, gestioni);
        StampaPiedeGriglia();
        const int titoli = Stile(*this, "titoli");
        Griglia->AddCell(clsString("Persona"), titoli);
        Griglia->AddCell(clsString("Interno"), titoli);
        for (const clsScadenzaRata& s : scadenze)
            Griglia->AddCell(s.TestoRata, titoli);
        for (const char* testo : {"Totale\xA7Rate", "Saldo\xA7precedente", "Preventivo", "Acconti", "Pagato",
                                  "Da pagare"})
            Griglia->AddCell(clsString(testo), titoli);
        Griglia->SelectNextRow();

        std::string esclusi;
        // The test for null matters: in SQL, one null in the list of a "not in" would make the
        // condition fail for every person.
        if (si("nocoobbligati", false))
            esclusi = " and Persone.idPersona not in(select idPersonaSlave from CoPersone where idCondominio=" +
                      std::to_string(Gestione.idCondominio) + " and idPersonaSlave is not null)";
        vornbase::clsCInts preselezione;
        // With both variables on, or both off, there is nothing to tell apart and no preselection
        // is made. With one on, the persons with a positive sum (stampadebiti) or a negative one
        // (stampacrediti) are put forward.
        if (debiti != crediti) {
            const auto scelti = ApriRighe(
                "select Persone.idPersona,sum(RateTotali.Rata) as Somma from Persone inner join RateTotali on "
                "Persone.idPersona=RateTotali.idPersona and RateTotali.idGestione in(" + ids + ") inner join Rate on "
                "RateTotali.idRata=Rate.idRata where Persone.idCondominio=" + std::to_string(Gestione.idCondominio) +
                esclusi + condizioneRate + " group by Persone.idPersona having sum(RateTotali.Rata)" +
                (debiti ? ">0.0" : "<0.0") + " order by Persone.idPersona");
            if (scelti == nullptr)
                throw QueryRifiutata{};
            for (; !scelti->Eof(); scelti->Next())
                preselezione.AddCopies(GetFieldAsInt(scelti.get(), "idPersona"), 1);
        }
        vornbase::clsCInts persone;
        // An empty preselection is passed as a null pointer, the same as when none was asked for.
        // The user still has the final choice.
        if (ScegliPersona(nullptr, &persone, preselezione.Count() > 0 ? &preselezione : nullptr,
                          clsString("Scegli la Persona")) <= 0 ||
            persone.Count() == 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }

        const std::string g = "Persone.Ordine,Persone.Nominativo,Persone.idPersona,Unita.Ordine,Unita.Interno,"
                              "Unita.idUnita,Rate.Data,Rate.idRata";
        // Each key fragment ends with a comma, so the two can be joined in either order and
        // followed by the date.
        const std::string chiaviPersona = sqlEngine->SqlNullsFirst("Persone.Ordine") +
                                          ",Persone.Nominativo,Persone.idPersona,";
        const std::string chiaviUnita = sqlEngine->SqlNullsFirst("Unita.Ordine") + ",Unita.Interno,Unita.idUnita,";
        // The order matters to the callback: records of one person and unit must be adjacent, and
        // within them the instalments must come in the order of scadenze, because the column
        // position moves only forward. The condition on the instalments also leaves out persons
        // who have none of the chosen ones.
        const auto righe = ApriRighe(
            "select sum(RateTotali.Rata) as TotRata," + g + " from Persone left join RateTotali on "
            "Persone.idPersona=RateTotali.idPersona and RateTotali.idGestione in(" + ids + ") left join Unita on "
            "RateTotali.idUnita=Unita.idUnita left join Rate on RateTotali.idRata=Rate.idRata where "
            "Persone.idCondominio=" + std::to_string(Gestione.idCondominio) + " and Persone.idPersona in(" +
            TestoIds(persone) + ")" + condizioneRate + " group by " + g + " order by " +
            (ordineUnita ? chiaviUnita + chiaviPersona : chiaviPersona + chiaviUnita) + "Rate.Data,Rate.idRata");
        if (righe == nullptr)
            throw QueryRifiutata{};
        vornbase::clsCollection<db::Currency, clsString> somme;
        SommeMovimentiPersona(ids, "'A','R','S'", somme);
        // The key is person, unit and type joined by tabs, and must match the keys that
        // SommeMovimentiPersona builds. A missing key counts as zero.
        const auto somma = [&](int persona, int unita, char tipo) {
            const clsString chiave = clsString::FromStdString(std::to_string(persona) + "\t" +
                                                              std::to_string(unita) + "\t" + tipo);
            const db::Currency* valore = somme.Get(&chiave);
            return valore != nullptr ? *valore : db::Currency();
        };

        const auto sz = static_cast<std::size_t>(n);
        std::vector<db::Currency> rigaRate(sz), subRate(sz), totRate(sz);
        Sei sub{}, tot{};
        int personaPrec = -1;
        int unitaPrec = -1;
        // k counts the units of the current person, j is the next due-date column to fill in the
        // current row.
        int k = 0;
        int j = 0;
        clsString nome;
        clsString interni;
        const auto sei = [&](const Sei& s, const char* stile) {
            for (std::size_t i = 0; i < s.size(); ++i) {
                db::Currency v = s[i];
                // The previous balance is turned on a copy for printing, so the sums keep the
                // stored sign.
                if (i == 1 && invertiSaldi)
                    v.Val = -v.Val;
                Griglia->AddCell(Importo(v, false), Stile(*this, stile));
            }
        };
        ScorriRighe(righe.get(), [&](bool fine) {
            db::TDataSet* r = righe.get();
            const int idPersona = fine ? -1 : GetFieldAsInt(r, "idPersona");
            const int idUnita = fine ? -1 : GetFieldAsInt(r, "idUnita");
            // A new row starts when either the person or the unit changes; the end of the data
            // counts as a change, so the last row is closed too.
            const bool cambia = fine || idPersona != personaPrec || idUnita != unitaPrec;
            if (cambia && personaPrec != -1) {
                Sei riga{};
                for (const db::Currency& c : rigaRate)
                    riga[0].Val += c.Val;
                // Fills the due dates after the last one found, so the closing amounts land in
                // their columns: with n = 4 and the last amount in position 1, j is 2 and two
                // zeros are added.
                if (!soloTotali)
                    for (; j < n; ++j)
                        Griglia->AddCell(Importo(db::Currency(), false), Stile(*this, "importi"));
                riga[1] = somma(personaPrec, unitaPrec, 'S');
                riga[3] = somma(personaPrec, unitaPrec, 'A');
                riga[4] = somma(personaPrec, unitaPrec, 'R');
                // The budget is worked back from the other amounts: instalments 300.00, balance
                // -50.00 and advances 20.00 give 270.00.
                riga[2].Val = riga[0].Val + riga[1].Val + riga[3].Val;
                // Takes off only the payments of type R: 300.00 less 100.00 paid leaves 200.00.
                // The balance and the advances do not enter here.
                riga[5].Val = riga[0].Val - riga[4].Val;
                // Done even when only totals are printed, since the subtotal and the final row are
                // built from these sums.
                Aggiungi(sub, riga);
                Aggiungi(tot, riga);
                if (riga[1].Val != 0)
                    saldiZero = false;
                if (riga[3].Val != 0)
                    accontiZero = false;
                if (!soloTotali) {
                    sei(riga, "importi");
                    Griglia->SelectNextRow();
                }
                // Cleared for the next unit; otherwise its total would include this one's
                // instalments.
                for (db::Currency& c : rigaRate)
                    c = db::Currency();
            }
            if ((fine || idPersona != personaPrec) && personaPrec != -1) {
                // In unit order a person's rows may lie apart, so no subtotal is printed.
                // Otherwise it takes at least two units, because for one it would repeat the row
                // above; with totals only, a single unit is enough, as there is no other row.
                if (!ordineUnita && (k >= 2 || (k == 1 && soloTotali))) {
                    if (!soloTotali) {
                        Griglia->AddCell(clsString("Sub-totali di ") + nome, Stile(*this, "etichsubtotali"))
                            ->SetSpan(1);
                        Griglia->AddCell(clsString(), Stile(*this, "interni"));
                    } else {
                        // With totals only, the name cell is already in the row from the person's
                        // first unit, so the list of units comes next.
                        Griglia->AddCell(interni, Stile(*this, "interni"));
                    }
                    for (const db::Currency& c : subRate)
                        Griglia->AddCell(Importo(c, false), Stile(*this, "subtotali"));
                    sei(sub, "subtotali");
                    Griglia->SelectNextRow();
                }
                // The person's sums and unit count start again even when no subtotal was printed.
                interni = clsString();
                for (db::Currency& c : subRate)
                    c = db::Currency();
                sub = Sei{};
                k = 0;
            }
            if (fine)
                return false;
            if (cambia) {
                nome = GetFieldAsString(r, "Nominativo");
                ++k;
                // The name shows on the first row of a person; later rows get an empty cell to
                // hold the column. In unit order each row needs its name, as the neighbours may be
                // other persons.
                if (k == 1 || ordineUnita)
                    Griglia->AddCell(nome, Stile(*this, "nomi"));
                else if (!soloTotali)
                    Griglia->AddCell(clsString(), Stile(*this, "cellevuote"));
                const clsString interno = GetFieldAsString(r, "Interno");
                if (!soloTotali)
                    Griglia->AddCell(interno, Stile(*this, "interni"));
                // Collected for the totals-only row, for example "1 2 " after units 1 and 2.
                interni = interni + interno + " ";
                personaPrec = idPersona;
                unitaPrec = idUnita;
                j = 0;
            }
            const int idRata = GetFieldAsInt(r, "idRata");
            const db::Currency importo = GetFieldAsCurrency(r, "TotRata");
            // Walks forward to the column of this instalment and writes a zero for each one passed
            // over: from j = 0, an instalment in position 2 gets two zeros before it. If the id is
            // not found, j reaches n and the amount enters no sum.
            while (j < n && scadenze[static_cast<std::size_t>(j)].idRata != idRata) {
                if (!soloTotali)
                    Griglia->AddCell(Importo(db::Currency(), false), Stile(*this, "importi"));
                ++j;
            }
            if (j < n) {
                if (!soloTotali)
                    Griglia->AddCell(Importo(importo, false), Stile(*this, "importi"));
                const auto i = static_cast<std::size_t>(j);
                rigaRate[i].Val += importo.Val;
                subRate[i].Val += importo.Val;
                totRate[i].Val += importo.Val;
            }
            // Steps past the column just filled. It may go beyond n, which the j < n tests allow
            // for.
            ++j;
            return true;
        });
        Griglia->SelectNextRow();
        Griglia->AddCell(clsString("TOTALI COMPLESSIVI"), Stile(*this, "etichtotali"))->SetSpan(1);
        Griglia->AddCell(clsString(), Stile(*this, "interni"));
        // The grand totals come from totRate, which is added to with each record, so they do not
        // depend on whether subtotals were printed.
        for (const db::Currency& c : totRate)
            Griglia->AddCell(Importo(c, false), Stile(*this, "totali"));
        sei(tot, "totali");
        Griglia->SelectNextRow();
        // Judged row by row and not on the total: balances of 10.00 and -10.00 cancel out, yet the
        // column stays. Width 0 hides it without shifting the columns after it.
        if (saldiZero)
            Griglia->SetColumnWidthDmm(colonnaSaldi, 0);
        if (accontiZero)
            Griglia->SetColumnWidthDmm(colonnaAcconti, 0);
    } catch (const QueryRifiutata&) {
        // A refused query: its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridSintesiRate::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Runs after both kinds of error as well, so the preview does not keep the "Creo le righe..."
    // title.
    ImpostaTitoloAnteprima(titolo);
}
