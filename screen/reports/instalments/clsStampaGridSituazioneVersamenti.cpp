/*
 * Builds the grid in two stages. ImpostaStili declares styles and variables, then CreaRighe asks
 * for accounts, period and persons and fills the rows from one query that brings instalments and
 * payments into the same shape. A callback walks those rows and keeps sums at three levels,
 * account, person and condominium. A change of key prints and clears the inner level before the
 * outer one. Two things tie the code together: the sort order of the query, which keeps each group
 * in one run, and the order of the seven columns, which widths, titles and cells share.
 */
#include "screen/reports/instalments/clsStampaGridSituazioneVersamenti.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/SommeCoPersone.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <map>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace rate;

namespace {

// Name, date, instalment, payment, advance, unit and note, in this order. Widths, titles and the
// column number chosen for each amount count from 0 along it, so the amounts sit in columns 2, 3
// and 4.
constexpr int kColonneSituazione = 7;

// Instalments, payments, advances on instalments, advances on the previous balance.
struct Quattro {
    db::Currency Rate, Versato, AccontiRate, AccontiSaldo;
};

}  // namespace

// The conversion of six titles has to stay ahead of the declaration of ColonnaAcconti: the absence
// of that variable is what marks a module still to be converted. If it were declared first, the
// test would never succeed.
void clsStampaGridSituazioneVersamenti::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "date", "nomi", "testo1", "testo2", "testo3", "testo4", "testo5", "utente1",
                        "utente2", "etichette", "importi", "totaligruppi", "totali", "subtotali", "saldo+", "saldo-",
                        "cellevuote", "gestioni", "interni", "indirizzi"});
    DichiaraVariabili(*this, {{"ColonnaNomi", "400"},
                              {"ColonnaDate", "280"},
                              {"ColonnaRate", "220"},
                              {"ColonnaVersamenti", "220"}});
    // Older modules had six titles: the advances take the fifth place once.
    const clsString titoli = Dispositivo->GetVarStr(clsString("txtTitoli"));
    const vornbase::clsCStrings parti = vornbase::clsCStrings::InitSplit(titoli, '\t');
    if (!Dispositivo->VarExists(clsString("ColonnaAcconti")) && Dispositivo->VarExists(clsString("txtTitoli")) &&
        parti.Count() == 6) {
        clsString nuovo;
        // Before part 4 the new title is slipped in: Nome, Data, Rata, Versato, Interno, Note
        // becomes Nome|Data|Rata|Versato|Acconti|Interno|Note. The last two titles move from
        // places 4 and 5 to 5 and 6, where their columns are.
        for (int i = 0; i < 6; ++i) {
            if (i == 4)
                nuovo = nuovo + "|Acconti";
            nuovo = nuovo + (i > 0 ? "|" : "") + *parti.GetItem(i);
        }
        Dispositivo->SetVarStr(clsString("txtTitoli"), nuovo);
        Dispositivo->SetAutoZoom(true);
    } else {
        DichiaraVariabili(*this, {{"txtTitoli", "Nome|Data|Rata|Versato|Acconti|Interno|Note"}});
    }
    // The two explanations hold placeholders that CreaRighe fills for each person. A new
    // placeholder in these texts needs its own entry in segnaposti there.
    DichiaraVariabili(
        *this,
        {{"ColonnaNote", "360"},
         {"ColonnaInterni", "170"},
         {"ColonnaAcconti", "220"},
         {"SopraIndirizzo", "3"},
         {"SottoIndirizzo", "3"},
         {"SaltoPagina", "1"},
         {"SaltoRighe", "0"},
         {"StampaDaPagare", "S\xEC"},
         {"StampaIndirizzo", "S\xEC"},
         {"StampaSpiegazione", "S\xEC"},
         {"StampaAcconti", "S\xEC"},
         {"PosizioneIndirizzo", "4"},
         {"txtSpiegazione1",
          "Le rate dovute di #rate# sono gi\xE0 al netto degli eventuali acconti versati e corrispondono al totale "
          "del preventivo di #preventivo# sommato al saldo esercizio precedente di #saldo_precedente# e detratti i "
          "versamenti in acconto rate di #acconti_rate# e i versamenti in acconto saldo precedente di "
          "#acconti_saldo#.\xA7Rate Dovute: #rate# = #preventivo# + #saldo_precedente# - #acconti_rate# - "
          "#acconti_saldo#"},
         {"txtSpiegazione2", "Il saldo attuale di #saldo_attuale# corrisponde al totale delle rate dovute di #rate# "
                             "detratti i versamenti effettuati di #versato#.\xA7Saldo attuale: #saldo_attuale# = "
                             "#rate# - #versato#"}});
    // CreaRighe reads ColonnaNomi and ColonnaDate, not these names, so they are taken out of the
    // module.
    for (const char* vecchia : {"colonnatipo", "colonnanome", "colonnadata"})
        Dispositivo->RemoveVar(clsString(vecchia));
}

// The questions come before the grid is emptied and the preview retitled, so giving up at one of
// them leaves the preview as it was.
void clsStampaGridSituazioneVersamenti::CreaRighe()
{
    const clsString titolo("Situazione Versamento Rate");
    vornbase::clsCInts gestioni;
    // A result of zero or less and an empty list both end the print. The ids are later written
    // into an SQL in(...) list, which needs at least one value.
    if (ScegliGestione(nullptr, &gestioni, clsString("Gestioni da stampare"), 0, nullptr) <= 0 ||
        gestioni.Count() == 0)
        return;
    db::TDateTime dal;
    db::TDateTime al;
    if (!condavero::ChiediPeriodo(dal, al))
        return;
    vornbase::clsCInts persone;
    // No person chosen prints them all; a list that failed prints nothing.
    if (ScegliPersona(nullptr, &persone, nullptr, clsString("Scegli la Persona")) < 0)
        return;
    ScadenzeRate scadenze;
    // Loads the instalment texts for the chosen accounts. The row loop looks them up by instalment
    // id.
    TestoScadenzeRate(Gestione, scadenze, gestioni, nullptr);

    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    try {
        const auto var = [this](const char* nome, int predefinito) {
            return Griglia->GetVarInt(clsString(nome), predefinito);
        };
        const auto si = [this](const char* nome, bool predefinito) {
            return Griglia->GetVarBool(clsString(nome), predefinito);
        };
        // Switching the advances off acts twice: the column gets width 0 and the query asks for
        // chapter type R only. No advance row arrives then, so the advance sums stay at zero.
        const bool acconti = si("StampaAcconti", true);
        const int colonnaRate = var("ColonnaRate", 220);
        const int colonnaVersamenti = var("ColonnaVersamenti", 220);
        const int colonnaAcconti = acconti ? var("ColonnaAcconti", 220) : 0;
        const int colonnaInterni = var("ColonnaInterni", 170);
        const bool saltoPagina = si("SaltoPagina", true);
        int saltoRighe = var("SaltoRighe", 0);
        // Above 70 the value falls to 0 instead of being cut to 70, so 71 gives no blank rows. A
        // negative number gives none either, because the loop that uses it does not start.
        if (saltoRighe > 70)
            saltoRighe = 0;
        const bool daPagare = si("StampaDaPagare", true);
        const bool indirizzo = si("StampaIndirizzo", true);
        const bool spiegazione = si("StampaSpiegazione", true);
        // Number of empty cells before the address. The upper limit of 5 leaves the address at
        // least two of the seven columns to span: 9 becomes 5.
        const int posizione = std::clamp(var("PosizioneIndirizzo", 4), 0, 5);
        // The maximum with 0 has to be taken before the cast. A negative number turned into an
        // unsigned size would ask for a string of enormous length.
        const std::string sopra(static_cast<std::size_t>(std::max(0, var("SopraIndirizzo", 3))), '\xA7');
        const std::string sotto(static_cast<std::size_t>(std::max(0, var("SottoIndirizzo", 3))), '\xA7');
        const vornbase::clsCStrings titoli =
            vornbase::clsCStrings::InitSplit(Griglia->GetVarStr(clsString("txtTitoli")), '\t');

        Griglia->SetTitleRows(1);
        const int larghezze[kColonneSituazione] = {var("ColonnaNomi", 400), var("ColonnaDate", 280), colonnaRate,
                                                   colonnaVersamenti, colonnaAcconti, colonnaInterni,
                                                   var("ColonnaNote", 360)};
        for (int i = 0; i < kColonneSituazione; ++i)
            Griglia->SetColumnWidthDmm(i, larghezze[i]);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, gestioni);
        StampaPiedeGriglia();

        const std::string ids = TestoIds(gestioni);
        const std::string periodo = DbDateBetween(dal, al, false);
        // These fields go into the select list and the group by of both halves of the union, which
        // must keep the same number of columns. Asking for the unit also splits the instalments:
        // two units with different Interno that owe 100 and 50 on one instalment give two rows, or
        // a single row of 150 when the column is off.
        std::string extra;
        if (colonnaInterni != 0)
            extra += ",Unita.Interno";
        if (indirizzo)
            extra += ",Persone.Indirizzo,Persone.Indirizzo2,Persone.CAP,Persone.Comune,Persone.Provincia";
        const std::string scelte = persone.Count() > 0 ? TestoIds(persone) : std::string();
        // The first half reads instalments, marked '_' as chapter type and without those of
        // TipoRata 3; the second reads movements by payment date. The final order goes by
        // position: person order, name, person id, account, date, type. Rows of one person, and
        // within it of one account, must arrive together, because the loop closes a group as soon
        // as its key changes. A field inserted among the first nine shifts these numbers.
        std::string sql =
            "select RateTotali.idPersona as idPersona,Persone.Ordine,'_' as TipoCapitolo,RateTotali.idGestione as "
            "idGest,RateTotali.idRata as idRecord,Nominativo,NomePrivacy,TestoRata as Testo,Rate.Data as outData,"
            "sum(Rata) as Importo,Gestioni.Descrizione as Gestione" + extra +
            " from RateTotali left join Rate on RateTotali.idRata=Rate.idRata left join Persone on "
            "RateTotali.idPersona=Persone.idPersona left join Gestioni on RateTotali.idGestione=Gestioni.idGestione "
            "left join Unita on RateTotali.idUnita=Unita.idUnita where RateTotali.idGestione in(" + ids +
            ") and Rate.Data" + periodo + " and TipoRata<>3" +
            (scelte.empty() ? std::string() : " and RateTotali.idPersona in(" + scelte + ")") +
            " group by RateTotali.idGestione,RateTotali.idPersona,Persone.Ordine,RateTotali.idRata,Rate.Data,"
            "Nominativo,NomePrivacy,TestoRata,Gestioni.Descrizione" + extra +
            " union all select Movimenti.idPersona as idPersona,Persone.Ordine,Capitoli.Tipo as TipoCapitolo,"
            "Movimenti.idGestione as idGest,Movimenti.idMovimento as idRecord,Nominativo,NomePrivacy,"
            "Movimenti.NoteBrevi as Testo,DataPagamento as outData,sum(Importo) as Importo,Gestioni.Descrizione as "
            "Gestione" + extra +
            " from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Persone on "
            "Movimenti.idPersona=Persone.idPersona left join Gestioni on Movimenti.idGestione=Gestioni.idGestione "
            "left join Unita on Movimenti.idUnita=Unita.idUnita where Movimenti.idGestione in(" + ids +
            ") and Capitoli.Tipo in(" + (acconti ? "'R','A','O'" : "'R'") + ") and Movimenti.DataPagamento" +
            periodo + (scelte.empty() ? std::string() : " and Movimenti.idPersona in(" + scelte + ")") +
            " group by Movimenti.idGestione,Movimenti.idPersona,Movimenti.idMovimento,Persone.Ordine,DataPagamento,"
            "Nominativo,NomePrivacy,Movimenti.NoteBrevi,Capitoli.Nome,Capitoli.Tipo,Gestioni.Descrizione" + extra +
            " order by 2,6,1,4,9,3";
        std::map<std::string, clsSaldoAcc> saldi;
        // The balance records serve only the explanatory texts, so they are loaded only when those
        // are printed. The map is keyed by the person id written as text.
        if (spiegazione) {
            int gruppi[4] = {};
            CaricaSaldiTabelle(ids, 0, saldi, false, gruppi);
        }

        const int vuote = Stile(*this, "cellevuote");
        Griglia->AddCells(kColonneSituazione, vuote, clsString());
        Griglia->SelectNextRow();
        const auto righe = ApriRighe(sql);
        const bool piuGestioni = gestioni.Count() > 1;
        // Each amount is added to the three levels at once. The first two are cleared when their
        // key changes, the last one runs to the end of the report.
        Quattro gestione, persona, condominio;
        db::Currency saldoCondominio;
        int personaPrec = -1;
        int gestionePrec = -1;
        int stampate = 0;
        clsString nome;
        const auto euro = [](db::Currency importo) { return Importo(importo, true); };
        const auto riempi = [&]() { Griglia->AddCells(-1, vuote, clsString()); };
        // The balance line: a label, an empty cell, one more when the balance is zero or less, the amount.
        const auto rigaSaldo = [&](const char* debito, const char* credito, db::Currency saldo) {
            // With 100 due and 120 paid the balance is -20: the second label is used and 20 is
            // printed without its sign, one column further right, under the payments. With 100 due
            // and 80 paid, 20 is printed under the instalments.
            Griglia->AddCell(clsString(saldo.Val >= 0 ? debito : credito), Stile(*this, "etichette"))->SetSpan(1);
            Griglia->AddCell(clsString(), vuote);
            if (saldo.Val <= 0)
                Griglia->AddCell(clsString(), vuote);
            Griglia->AddCell(euro(db::Currency::FromScaled(saldo.Val < 0 ? -saldo.Val : saldo.Val)),
                             Stile(*this, saldo.Val >= 0 ? "saldo-" : "saldo+"));
            riempi();
            Griglia->SelectNextRow();
        };
        const auto totali = [&](const clsString& etichetta, const Quattro& q, const char* stile) {
            // The label spans one cell more, and the covered cell is still added, so the three
            // sums land in columns 2, 3 and 4 under their titles. The two kinds of advance are
            // joined in the last one.
            Griglia->AddCell(etichetta, Stile(*this, "etichette"))->SetSpan(1);
            Griglia->AddCell(clsString(), vuote);
            Griglia->AddCell(euro(q.Rate), Stile(*this, stile));
            Griglia->AddCell(euro(q.Versato), Stile(*this, stile));
            Griglia->AddCell(euro(db::Currency::FromScaled(q.AccontiRate.Val + q.AccontiSaldo.Val)),
                             Stile(*this, stile));
            riempi();
            Griglia->SelectNextRow();
        };
        // When fine is set there is no row to read: the keys become -1 and only the closing part
        // runs. Returning true goes on to the next row.
        ScorriRighe(righe.get(), [&](bool fine) {
            db::TDataSet* r = righe.get();
            const int idPersona = fine ? -1 : GetFieldAsInt(r, "idPersona");
            const int idGest = fine ? -1 : GetFieldAsInt(r, "idGest");
            // A previous id of -1 means that no group is open, so the first row closes nothing.
            const bool cambiaPersona = (fine || idPersona != personaPrec) && personaPrec != -1;
            // A new person also closes the account, even when the account id stays the same.
            // Otherwise persons 5 and 6, both in account 1, would share one subtotal.
            const bool cambiaGestione = (fine || idGest != gestionePrec || cambiaPersona) && gestionePrec != -1;
            // Tested before the closing part and the sums: a row with person or account 0 neither
            // ends the open group nor enters a total.
            if (!fine && (idPersona == 0 || idGest == 0))
                return true;
            if (cambiaGestione) {
                // Advances are not subtracted here, because the instalments are already net of
                // them, as the first explanation says. Instalments of 300, payments of 250 and
                // advances of 50 leave 50 to pay, not 0.
                const db::Currency saldo = db::Currency::FromScaled(gestione.Rate.Val - gestione.Versato.Val);
                if (piuGestioni) {
                    totali(clsString("Totali Gestione:"), gestione, "subtotali");
                    if (daPagare)
                        rigaSaldo("Da versare Gestione:", "Versato in eccesso Gestione:", saldo);
                }
                // Cleared even when a single account prints no subtotal, or its amounts would
                // carry over into the next group.
                gestione = Quattro{};
            }
            if (cambiaPersona) {
                const db::Currency saldo = db::Currency::FromScaled(persona.Rate.Val - persona.Versato.Val);
                // Added ahead of the test on printed rows, so the balance reaches the condominium
                // even when the person's own totals are not printed.
                saldoCondominio.Val += saldo.Val;
                if (stampate > 0) {
                    vornbase::clsStrings segnaposti;
                    const auto record = saldi.find(std::to_string(personaPrec));
                    // Gives the reference below something to bind to when the person is not in
                    // saldi. It must live as long as s is used.
                    const clsSaldoAcc vuoto{};
                    const clsSaldoAcc& s = record != saldi.end() ? record->second : vuoto;
                    // Without a balance record the budget and the previous balance are zero, not left unreplaced.
                    segnaposti.Put(clsString("#preventivo#"), euro(db::Currency::FromScaled(-s.Totale[0].Val)));
                    // Totale has the opposite sign of what the texts show: -500 is printed as 500.
                    // Budget plus previous balance, less both advances, is the sum the first
                    // explanation sets against the instalments due.
                    segnaposti.Put(clsString("#saldo_precedente#"), euro(db::Currency::FromScaled(-s.Totale[1].Val)));
                    segnaposti.Put(clsString("#rate#"), euro(persona.Rate));
                    segnaposti.Put(clsString("#versato#"), euro(persona.Versato));
                    segnaposti.Put(clsString("#acconti#"),
                                   euro(db::Currency::FromScaled(persona.AccontiRate.Val + persona.AccontiSaldo.Val)));
                    segnaposti.Put(clsString("#acconti_rate#"), euro(persona.AccontiRate));
                    segnaposti.Put(clsString("#acconti_saldo#"), euro(persona.AccontiSaldo));
                    segnaposti.Put(clsString("#saldo_attuale#"), euro(saldo));
                    // nome still belongs to the person being closed. It is replaced further down,
                    // at the first printed row of the next one.
                    totali(clsString("Totali di ") + nome, persona, "totali");
                    if (daPagare)
                        rigaSaldo("Da versare:", "Versato in eccesso:", saldo);
                    if (spiegazione) {
                        Griglia->AddCell(clsString(), Stile(*this, "spazi"))->SetSpan(-1);
                        Griglia->SelectNextRow();
                        Griglia->AddCell(Griglia->GetVarStr(clsString("txtSpiegazione1")).ReplaceMap(segnaposti),
                                         Stile(*this, "utente1"))
                            ->SetSpan(-1);
                        Griglia->SelectNextRow();
                        Griglia->AddCell(Griglia->GetVarStr(clsString("txtSpiegazione2")).ReplaceMap(segnaposti),
                                         Stile(*this, "utente2"))
                            ->SetSpan(-1);
                    }
                    // With SaltoPagina the break itself separates the letters; the blank rows are
                    // added only without it.
                    Griglia->SelectNextRow(true, saltoPagina, 0);
                    if (!saltoPagina)
                        for (int i = 0; i < saltoRighe; ++i) {
                            Griglia->AddCells(kColonneSituazione, vuote, clsString());
                            Griglia->SelectNextRow();
                        }
                }
                // Forgetting the account id makes the next person's first printed row write the
                // account heading again, even if the account is the same.
                persona = gestione = Quattro{};
                stampate = 0;
                gestionePrec = -1;
                if (saltoPagina)
                    personaPrec = -1;
            }
            // The end call stops here, after the last groups are closed and before a field is
            // read.
            if (fine)
                return false;
            const db::Currency importo = GetFieldAsCurrency(r, "Importo");
            const clsString tipo = GetFieldAsString(r, "TipoCapitolo");
            const char t = tipo.IsEmpty() ? 0 : tipo.Text()[0];
            clsString nota = GetFieldAsString(r, "Testo");
            // These defaults suit an instalment row. The branches for payments and advances change
            // the note style and the column.
            const char* stileNota = "testo1";
            bool stampa = true;
            int colonna = 2;
            if (t == '_') {
                // The text found in scadenze wins over the one in the row. The fixed words are
                // used only when the result is empty.
                const clsScadenzaRata* s = CercaScadenza(scadenze, GetFieldAsInt(r, "idRecord"));
                if (s != nullptr)
                    nota = s->TestoRata;
                if (nota.IsEmpty())
                    nota = clsString("Rata da versare");
                // The sums are taken before the visibility test, so an instalment hidden by a zero
                // column width still counts in totals and balance. Payments and advances follow
                // the same rule.
                gestione.Rate.Val += importo.Val;
                persona.Rate.Val += importo.Val;
                condominio.Rate.Val += importo.Val;
                stampa = colonnaRate != 0;
            } else if (t == 'R') {
                if (nota.IsEmpty())
                    nota = clsString("Versamento effettuato");
                gestione.Versato.Val += importo.Val;
                persona.Versato.Val += importo.Val;
                condominio.Versato.Val += importo.Val;
                stileNota = "testo2";
                colonna = 3;
                stampa = colonnaVersamenti != 0;
            } else if (t == 'A' || t == 'O') {
                if (nota.IsEmpty())
                    nota = clsString(t == 'A' ? "Acconto rate" : "Acconto saldo");
                // The type only picks the field; the three levels are fed alike. The two kinds
                // share a printed column but are summed apart, because the explanation quotes them
                // separately.
                Quattro* livelli[] = {&gestione, &persona, &condominio};
                for (Quattro* q : livelli)
                    (t == 'A' ? q->AccontiRate : q->AccontiSaldo).Val += importo.Val;
                stileNota = t == 'A' ? "testo3" : "testo4";
                colonna = 4;
                stampa = colonnaAcconti != 0;
            }
            if (!stampa)
                return true;
            ++stampate;
            // The heading is written at the first printed row, not the first row read, so a person
            // with only hidden rows gets none.
            if (idPersona != personaPrec) {
                nome = GetFieldAsString(r, "Nominativo");
                condavero::GTableCell* cella = nullptr;
                if (indirizzo) {
                    Griglia->AddCells(posizione, vuote, clsString());
                    cella = Griglia->AddCell(clsString::FromStdString(sopra + TestoIndirizzo(r, "Nominativo") + sotto),
                                             Stile(*this, "indirizzi"));
                } else {
                    cella = Griglia->AddCell(nome, Stile(*this, "nomi"));
                }
                cella->SetSpan(-1);
                if (saltoPagina)
                    cella->Tag = idPersona;
                Griglia->SelectNextRow();
                // A title missing from txtTitoli gives an empty cell, so the heading row keeps its
                // seven cells.
                for (int i = 0; i < kColonneSituazione; ++i) {
                    const clsString* testo = titoli.GetItem(i);
                    Griglia->AddCell(testo != nullptr ? *testo : clsString(), Stile(*this, "titoli"));
                }
                Griglia->SelectNextRow();
                personaPrec = idPersona;
            }
            if (idGest != gestionePrec) {
                Griglia->AddCell(GetFieldAsString(r, "Gestione"), Stile(*this, "gestioni"))->SetSpan(-1);
                Griglia->AddCells(-1, Stile(*this, "gestioni"), clsString());
                Griglia->SelectNextRow();
                gestionePrec = idGest;
            }
            // The name column stays empty in the detail rows, as the name already stands in the
            // heading above.
            Griglia->AddCell(clsString(), vuote);
            const double data = Giorno(r, "outData");
            Griglia->AddCell(clsString::FromStdString(data == 0 ? std::string()
                                                                : condavero::TestoData(db::TDateTime{data})),
                             Stile(*this, "date"));
            // Three cells are added whatever the type, and one of them holds the amount: a payment
            // gives empty, amount, empty. Unit and note therefore keep columns 5 and 6.
            for (int c = 2; c <= 4; ++c)
                Griglia->AddCell(c == colonna ? euro(importo) : clsString(), Stile(*this, "importi"));
            // Interno is part of the query only when its column has a width, so it must not be
            // read otherwise.
            Griglia->AddCell(colonnaInterni != 0 ? GetFieldAsString(r, "Interno") : clsString(),
                             Stile(*this, "interni"));
            Griglia->AddCell(nota, Stile(*this, stileNota));
            Griglia->SelectNextRow();
            return true;
        });
        // Has to follow the loop, whose end call adds the balance of the last open person to
        // saldoCondominio. The block is printed even when the period holds no rows, with zero
        // totals.
        Griglia->AddCell(Gestione.NomeCondominio, Stile(*this, "nomi"))->SetSpan(-1);
        riempi();
        Griglia->SelectNextRow();
        totali(clsString("Totali Condominio:"), condominio, "totali");
        if (daPagare)
            rigaSaldo("Da versare Condominio:", "Versato in eccesso condominio:", saldoCondominio);
    } catch (const std::exception& errore) {
        // Rows made before the error stay in the grid, and the final title is still set below.
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(titolo);
}
