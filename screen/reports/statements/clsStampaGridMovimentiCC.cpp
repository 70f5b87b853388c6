/*
 * Prints the registrations of the chosen bank accounts over a period, with a running balance
 * across the accounts together. CreaRighe asks for accounts, period and transaction types,
 * computes each account's opening balance on the day before, then walks the sorted registrations.
 * Two levels of balance move in step: one per account, used to check stated balances, and the
 * combined one that is printed. A balance registration restarts its account and the debit and
 * credit sums. Three summary rows close the grid: opening, period and final balance.
 */
#include "screen/reports/statements/clsStampaGridMovimentiCC.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Conti.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <map>
#include <string>
#include <strings.h>

using vornbase::clsString;

namespace {

clsString DataConto(db::TDateTime data)
{
    return clsString::FromStdString(condavero::TestoData(data, true));
}

}  // namespace

void clsStampaGridMovimentiCC::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "nomi", "date", "importi", "totali", "etichette", "causali", "testo", "testo2",
                        "dare", "avere", "movimento", "conti"});
    // ordinaper is a choice and not a width: "causale" sorts by transaction type, and the default
    // "data" by date.
    DichiaraVariabili(*this, {{"colonnadata", "190"},
                              {"colonnadare", "190"},
                              {"colonnaavere", "190"},
                              {"colonnasaldo", "190"},
                              {"colonnacausale", "190"},
                              {"colonnadescrizione", "810"},
                              {"colonnanumero", "190"},
                              {"colonnagestione", "0"},
                              {"ordinaper", "data"},
                              {"colonnaconto", "190"}});
    Dispositivo->RemoveVar(clsString("causale"));
}

void clsStampaGridMovimentiCC::CreaRighe()
{
    const clsString titoloFinale("Stampa Movimenti c/c");
    condavero::clsMouseWait attesa;
    vornbase::clsCInts conti;
    db::TDateTime dal;
    db::TDateTime al;
    vornbase::clsCInts causali;
    // The questions stop at the first one refused. This happens before DestroyRows, so giving up
    // keeps the rows already in the grid. An accepted but empty list of transaction types is
    // allowed and means no filter.
    if (ScegliConto(nullptr, &conti, clsString()) <= 0 || conti.Count() == 0 ||
        !condavero::ChiediPeriodo(dal, al) ||
        ScegliCausale(nullptr, &causali, clsString(" o le Causali"), false) <= 0) {
        ImpostaTitoloAnteprima(titoloFinale);
        return;
    }
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // The order is that of the grid columns, not that of the declarations in ImpostaStili; index 5
    // is the account column.
    int larghezze[] = {Griglia->GetVarInt(clsString("colonnadata"), 190),
                       Griglia->GetVarInt(clsString("colonnadare"), 190),
                       Griglia->GetVarInt(clsString("colonnaavere"), 190),
                       Griglia->GetVarInt(clsString("colonnasaldo"), 190),
                       Griglia->GetVarInt(clsString("colonnacausale"), 190),
                       Griglia->GetVarInt(clsString("colonnaconto"), 190),
                       Griglia->GetVarInt(clsString("colonnadescrizione"), 810),
                       Griglia->GetVarInt(clsString("colonnanumero"), 190),
                       Griglia->GetVarInt(clsString("colonnagestione"), 0)};
    // Letter case is ignored, and a value other than "causale" falls back to date order.
    const bool perCausale = strcasecmp(Griglia->GetVarStr(clsString("ordinaper")).ToStdString().c_str(),
                                       "causale") == 0;
    const std::string ids = TestoIds(conti);
    std::string condizione;
    // The condition is appended right after a column name in two queries: account 5 gives "=5",
    // accounts 5 and 7 give " in(5,7)". With a single account its column would repeat the same
    // name, so the width becomes zero.
    if (conti.Count() > 1) {
        condizione = " in(" + ids + ")";
    } else {
        condizione = "=" + ids;
        larghezze[5] = 0;
    }
    Griglia->SetTitleRows(1);
    for (int colonna = 0; colonna < 9; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    Griglia->SelectFirstCell();
    clsString titolo;
    // Joins the account names with " - " for the page header; if the query is refused the title
    // stays empty and printing goes on.
    if (const auto nomi = ApriRighe("select Nome from Conti where idConto" + condizione)) {
        for (; !nomi->Eof(); nomi->Next())
            titolo += (titolo.IsEmpty() ? clsString() : clsString(" - ")) + GetFieldAsString(nomi.get(), "Nome");
    }
    StampaTestataGriglia(titolo, false, true, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    for (const char* intestazione :
         {"Data", "Dare", "Avere", "Saldo", "Causale", "Conto", "Descrizione", "Numero", "Gestione"})
        Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
    Griglia->SelectNextRow();

    // Date values count days, so subtracting 1 gives the day before the period, whose balance is
    // the opening.
    const db::TDateTime vigilia{dal.Val - 1};
    // Each account's balance, from its opening on the day before the period.
    std::map<int, db::Currency> saldiConti;
    db::Currency iniziale;
    for (int i = 0; i < conti.Count(); ++i) {
        const db::Currency saldo = CalcolaSaldoConto(conti.GetValue(i), vigilia, false);
        saldiConti[conti.GetValue(i)] = saldo;
        iniziale.Val += saldo.Val;
    }
    // A positive opening is shown as credit, the rest as debit with the sign turned: 500 gives
    // credit 500 and debit 0, -150 gives debit 150 and credit 0. Credit minus debit therefore
    // equals the opening.
    const db::Currency avereIniziale = iniziale.Val > 0 ? iniziale : db::Currency();
    const db::Currency dareIniziale = iniziale.Val > 0 ? db::Currency() : db::Currency::FromScaled(-iniziale.Val);
    const auto importo = [](db::Currency valore) { return TestoImporto(valore, false); };
    // Writes one closing row of nine cells; the amounts are passed in, so the caller may change
    // dare and avere between two rows.
    const auto riepilogo = [&](const char* etichetta, const char* stile, db::Currency dare, db::Currency avere,
                               db::Currency saldo, const clsString& testo) {
        Griglia->AddCell(clsString(etichetta), Stile(*this, stile));
        for (db::Currency valore : {dare, avere, saldo})
            Griglia->AddCell(importo(valore), Stile(*this, "totali"));
        Griglia->AddCell(clsString(), Stile(*this, "causali"));
        Griglia->AddCell(clsString("tutti i conti"), Stile(*this, "conti"));
        Griglia->AddCell(testo, Stile(*this, "testo"));
        Griglia->AddCell(clsString(), Stile(*this, "movimento"));
        Griglia->AddCell(clsString(), Stile(*this, "testo2"));
        Griglia->SelectNextRow();
    };
    Griglia->AddCell(DataConto(vigilia), Stile(*this, "date"));
    for (db::Currency valore : {dareIniziale, avereIniziale, iniziale})
        Griglia->AddCell(importo(valore), Stile(*this, "totali"));
    Griglia->AddCell(clsString(), Stile(*this, "causali"));
    Griglia->AddCell(clsString("tutti i conti"), Stile(*this, "conti"));
    Griglia->AddCell(clsString("saldo iniziale"), Stile(*this, "testo"));
    Griglia->AddCell(clsString(), Stile(*this, "movimento"));
    Griglia->SelectNextRow();

    // The date condition drops accounts with no registration in the period, yet their opening
    // balance is already part of iniziale. The joins from Movimenti onwards keep registrations
    // that are not tied to an entry.
    std::string sql =
        "select Conti.Nome as Conto,MovCC.idConto,MovCC.idMovCC,MovCC.Data,MovCC.Importo,Causali.Nome as Causale,"
        "Causali.Segno,Causali.bSaldo,MovCC.Descrizione,Movimenti.Numero as NumMov,Movimenti.NoteBrevi,"
        "Gestioni.Descrizione as Gestione,Esercizi.Descrizione as Esercizio from Conti left join MovCC on "
        "Conti.idConto=MovCC.idConto left join Causali on MovCC.idCausale=Causali.idCausale left join Movimenti on "
        "MovCC.idMovimento=Movimenti.idMovimento left join Gestioni on Movimenti.idGestione=Gestioni.idGestione "
        "left join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio where Conti.idConto" +
        condizione + " and (MovCC.Data " + DbDateBetween(dal, al, false) + ")";
    // An empty list adds no condition, as in() without values would not be valid SQL.
    if (causali.Count() > 0)
        sql += " and Causali.idCausale in(" + TestoIds(causali) + ")";
    // The order decides the running balance printed on each row. bSaldo comes right after the date
    // because a balance registration is compared with what its account has reached by then.
    sql += " order by " + OrdineNullPrima(std::string(perCausale ? "Causali.Nome,MovCC.Descrizione," : "") +
                                          "MovCC.Data,Causali.bSaldo,Movimenti.Numero,MovCC.idMovCC");
    const auto righe = ApriRighe(sql);
    // The opening row already written stays, but the summary rows are skipped.
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(titoloFinale);
        return;
    }
    // The running balance starts from the opening, while the debit and credit sums start from zero
    // and cover the period alone.
    db::Currency saldo = iniziale;
    db::Currency avere;
    db::Currency dare;
    bool riavviato = false;
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        db::TDataSet* riga = righe.get();
        const int numero = GetFieldAsInt(riga, "NumMov");
        const db::Currency ammontare = GetFieldAsCurrency(riga, "Importo");
        const int segno = GetFieldAsInt(riga, "Segno");
        // Negative transaction types lower the balance; the unsigned amount is kept apart for the
        // debit and credit columns.
        const db::Currency conSegno = db::Currency::FromScaled(segno < 0 ? -ammontare.Val : ammontare.Val);
        // A reference into the map, so the changes below are seen by the account's later rows.
        db::Currency& saldoConto = saldiConti[GetFieldAsInt(riga, "idConto")];
        clsString causale = GetFieldAsString(riga, "Causale");
        clsString descrizione = GetFieldAsString(riga, "Descrizione");
        const clsString note = GetFieldAsString(riga, "NoteBrevi");
        // The entry's note is added unless it repeats the description, letter case aside.
        if (!note.IsEmpty() && strcasecmp(note.ToStdString().c_str(), descrizione.ToStdString().c_str()) != 0)
            descrizione += clsString("\xA7") + note;
        // Must run before the amount is added, since it compares with the balance reached so far.
        // With A at 100 and B at 50, a stated balance of 120 on A is marked for checking; the
        // combined balance drops from 150 to 50 and the lines below bring it to 170, with A at 120
        // and B untouched.
        if (GetFieldAsBool(riga, "bSaldo")) {
            // The balance stated must be the one its account reached, opening included.
            if (conSegno.Val != saldoConto.Val)
                causale += clsString(" *** da verificare ***");
            saldo.Val -= saldoConto.Val;
            saldoConto = db::Currency();
            avere = dare = db::Currency();
            // Remembers that the sums no longer start at the period's beginning, so the opening is
            // not added to them at the end.
            riavviato = true;
        }
        // After a restart this makes the account equal to the stated amount, which also becomes
        // the first item of the new sums.
        saldoConto.Val += conSegno.Val;
        saldo.Val += conSegno.Val;
        if (segno < 0)
            dare.Val += ammontare.Val;
        else
            avere.Val += ammontare.Val;
        Griglia->AddCell(DataConto(GiornoCampo(riga, "Data")), Stile(*this, "date"));
        Griglia->AddCell(segno < 0 ? importo(ammontare) : clsString(), Stile(*this, "dare"));
        Griglia->AddCell(segno < 0 ? clsString() : importo(ammontare), Stile(*this, "avere"));
        // The balance shown is that of the chosen accounts together, even though the row belongs
        // to one of them.
        Griglia->AddCell(importo(saldo), Stile(*this, "totali"));
        Griglia->AddCell(causale, Stile(*this, "causali"));
        Griglia->AddCell(GetFieldAsString(riga, "Conto"), Stile(*this, "conti"));
        Griglia->AddCell(descrizione, Stile(*this, "testo"));
        // Registrations without an entry number leave the cell blank instead of showing 0.
        Griglia->AddCell(numero != 0 ? clsString::FromStdString(std::to_string(numero)) : clsString(),
                         Stile(*this, "movimento"));
        Griglia->AddCell(GetFieldAsString(riga, "Gestione") + clsString(" ") + GetFieldAsString(riga, "Esercizio"),
                         Stile(*this, "testo2"));
        Griglia->SelectNextRow();
        return true;
    });
    const clsString giornoPrima = DataConto(vigilia);
    const clsString inizio = DataConto(dal);
    const clsString fine = clsString::FromStdString(condavero::TestoData(al));
    riepilogo("INIZIALE", "totali", dareIniziale, avereIniziale, iniziale,
              clsString("saldo iniziale") + (giornoPrima.IsEmpty() ? clsString() : clsString(" al ") + giornoPrima));
    // Must be written before the opening is added to the sums. With opening 500, credits 200 and
    // debits 50 it shows 50, 200 and 150; the last row then shows 50, 700 and 650.
    riepilogo("PERIODO", "etichette", dare, avere, db::Currency::FromScaled(avere.Val - dare.Val),
              clsString("dare/avere") + (inizio.IsEmpty() ? clsString() : clsString(" dal ") + inizio) +
                  clsString(" al ") + fine);
    // Without a balance registration the period's sums start from the opening, so that they reconcile with the
    // final balance.
    if (!riavviato) {
        avere.Val += avereIniziale.Val;
        dare.Val += dareIniziale.Val;
    }
    // The balance comes from the loop and is not recomputed from the two sums beside it.
    riepilogo("SALDO", "etichette", dare, avere, saldo,
              clsString("saldo finale") + (fine.IsEmpty() ? clsString() : clsString(" al ") + fine));
    ImpostaTitoloAnteprima(titoloFinale);
}
