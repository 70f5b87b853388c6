/*
 * Prints the register as an eleven-column grid, one row per account movement, carrying a running
 * balance from row to row. ImpostaStili declares the styles and variables, and CreaRighe reads the
 * variables back, asks for the period, lays out the columns and walks the movements query.
 * StampaSaldiConti is called from CreaRighe before the movements to seed the running sums with the
 * opening balances, and again after them for the closing rows. The running sums therefore live in
 * CreaRighe and are passed by reference, while the month and period sums hold movements only.
 */
#include "screen/reports/statements/clsStampaGridRegistro.h"

#include "engine/state/Gestione.h"
#include "engine/routines/Conti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <algorithm>
#include <exception>
#include <string>

using vornbase::clsString;

namespace {

clsString DataRegistro(db::TDateTime data)
{
    return clsString::FromStdString(condavero::TestoDataBreve(data));
}

clsString ImportoRegistro(db::Currency valore)
{
    return TestoImporto(valore, false);
}

// Works on the scaled values directly, so amounts are subtracted without passing through a rounded
// decimal form.
db::Currency DifferenzaRegistro(db::Currency a, db::Currency b)
{
    return db::Currency::FromScaled(a.Val - b.Val);
}

}  // namespace

void clsStampaGridRegistro::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "etichtotali", "etichsubtotali", "totali", "subtotali", "cellevuote",
                        "numeri", "date", "importi", "causali", "conti", "consuntivo", "nomi", "note", "gestioni",
                        "saldi"});
    // The values are text and match the fallbacks that CreaRighe passes when it reads the
    // variables. The management column starts at width 0: its cells are still added to each row,
    // so the column count stays at eleven whatever the widths are.
    DichiaraVariabili(*this, {{"colonnanumeri", "140"},
                              {"colonnadate", "240"},
                              {"colonnaimporti", "240"},
                              {"colonnacausali", "300"},
                              {"colonnaconti", "300"},
                              {"colonnaconsuntivo", "300"},
                              {"colonnanomi", "300"},
                              {"colonnanote", "300"},
                              {"colonnagestione", "0"},
                              {"subtotalimese", "1"},
                              {"saldifinaliconti", "1"},
                              {"SaldiInizialiConti", "1"}});
}

// The two modes share the account query but not the effects. With apertura set, entrate and uscite
// are increased and the period sums are ignored; otherwise the period sums are printed and entrate
// and uscite stay untouched, so the caller can still print them afterwards as the liquidity.
void clsStampaGridRegistro::StampaSaldiConti(bool apertura, db::TDateTime dal, db::TDateTime al,
                                             db::Currency entratePeriodo, db::Currency uscitePeriodo,
                                             db::Currency& entrate, db::Currency& uscite)
{
    const int vuote = Stile(*this, "cellevuote");
    if (!apertura) {
        Griglia->AddCell(clsString(), vuote);
        Griglia->AddCell(clsString(), Stile(*this, "date"));
        // Receipts, payments and their difference for the movements of the period alone. An
        // opening balance of 1000 with 300 received and 100 paid gives 300, 100 and 200 here, not
        // 1200.
        for (db::Currency valore : {entratePeriodo, uscitePeriodo, DifferenzaRegistro(entratePeriodo, uscitePeriodo)})
            Griglia->AddCell(ImportoRegistro(valore), Stile(*this, "subtotali"));
        Griglia->AddCell(clsString("entrate - uscite"), Stile(*this, "causali"));
        Griglia->AddCell(clsString("tutti i conti"), Stile(*this, "etichtotali"))->SetSpan(1);
        Griglia->AddCells(-1, vuote, clsString());
        Griglia->SelectNextRow();
    }
    // Accounts flagged bNoLiquid are left out, and a null flag counts as false, so such an account
    // is included. The movements query in CreaRighe applies the same condition; the two must
    // change together, or the balances would cover different accounts from the movements.
    const auto conti = ApriRighe("select idConto,Nome from Conti where Conti.idCondominio=" +
                                 std::to_string(Gestione.idCondominio) + " and coalesce(Conti.bNoLiquid," +
                                 sqlEngine->SqlFalse() + ")<>" + sqlEngine->SqlTrue() + " order by " +
                                 OrdineNullPrima("Nome,idConto"));
    for (; conti != nullptr && !conti->Eof(); conti->Next()) {
        const int idConto = GetFieldAsInt(conti.get(), "idConto");
        if (idConto == 0)
            continue;
        const clsString nome = GetFieldAsString(conti.get(), "Nome");
        if (apertura) {
            // Dates count in days, so subtracting 1 gives the balance at the day before the
            // period. Movements of the first day are then counted once, by their own rows, and not
            // in the opening balance as well.
            const db::Currency saldo = CalcolaSaldoConto(idConto, db::TDateTime{dal.Val - 1}, false);
            // A negative balance is entered as a positive payment. A balance of -50 gives receipts
            // 0, payments 50 and -50 in the balance column, so receipts minus payments still
            // equals the balance once both are added to the running sums.
            const db::Currency entrata = saldo.Val >= 0 ? saldo : db::Currency();
            const db::Currency uscita = saldo.Val >= 0 ? db::Currency() : db::Currency::FromScaled(-saldo.Val);
            entrate.Val += entrata.Val;
            uscite.Val += uscita.Val;
            Griglia->AddCell(clsString(), vuote);
            Griglia->AddCell(DataRegistro(dal), Stile(*this, "date"));
            for (db::Currency valore : {entrata, uscita, saldo})
                Griglia->AddCell(ImportoRegistro(valore), Stile(*this, "subtotali"));
            Griglia->AddCell(clsString("Saldo iniziale"), Stile(*this, "causali"));
            Griglia->AddCell(nome, Stile(*this, "etichtotali"))->SetSpan(1);
        } else {
            // Four blank cells cover number, date, receipts and payments, which puts the closing
            // balance in the fifth column, under SALDI.
            Griglia->AddCells(4, vuote, clsString());
            Griglia->AddCell(ImportoRegistro(CalcolaSaldoConto(idConto, al, false)), Stile(*this, "subtotali"));
            Griglia->AddCell(clsString("Saldo finale"), Stile(*this, "causali"));
            Griglia->AddCell(nome, Stile(*this, "conti"))->SetSpan(1);
        }
        Griglia->AddCells(-1, vuote, clsString());
        Griglia->SelectNextRow();
    }
}

// Every way out has to set the final title, because a temporary one is shown while the rows are
// built. The early returns do it themselves; the normal end and the caught exception both reach
// the last line.
void clsStampaGridRegistro::CreaRighe()
{
    const clsString titoloFinale("Registro di Contabilit\xE0");
    condavero::clsMouseWait attesa;
    db::TDateTime dal{Gestione.Inizio};
    db::TDateTime al{Gestione.Fine};
    // When no period is confirmed, the method leaves before DestroyRows, so the grid's rows are
    // not touched.
    if (!condavero::ChiediPeriodo(dal, al)) {
        ImpostaTitoloAnteprima(titoloFinale);
        return;
    }
    // Drops the time of day by cutting the fraction: 45292.75 becomes 45292. The queries, the
    // balances and the printed title then all work on whole days.
    dal.Val = static_cast<double>(static_cast<long long>(dal.Val));
    al.Val = static_cast<double>(static_cast<long long>(al.Val));
    try {
        ImpostaTitoloAnteprima(clsString("Creo le righe..."));
        const int numeri = Griglia->GetVarInt(clsString("colonnanumeri"), 140);
        const int date = Griglia->GetVarInt(clsString("colonnadate"), 240);
        const int importi = Griglia->GetVarInt(clsString("colonnaimporti"), 240);
        const int causali = Griglia->GetVarInt(clsString("colonnacausali"), 300);
        const int contiLarghezza = Griglia->GetVarInt(clsString("colonnaconti"), 300);
        const int consuntivo = Griglia->GetVarInt(clsString("colonnaconsuntivo"), 300);
        const int nomi = Griglia->GetVarInt(clsString("colonnanomi"), 300);
        const int note = Griglia->GetVarInt(clsString("colonnanote"), 300);
        const int gestione = Griglia->GetVarInt(clsString("colonnagestione"), 0);
        const bool subtotaliMese = Griglia->GetVarBool(clsString("subtotalimese"), true);
        const bool saldiIniziali = Griglia->GetVarBool(clsString("SaldiInizialiConti"), true);
        const bool saldiFinali = Griglia->GetVarBool(clsString("SaldiFinaliConti"), true);
        Griglia->DestroyRows();
        Griglia->SetTitleRows(1);
        int larghezze[] = {numeri,         date,       importi, importi, importi, causali,
                           contiLarghezza, consuntivo, nomi,    note,    gestione};
        // Every column on the page's width, in the proportions asked: a page never shows amounts without names.
        int totale = 0;
        for (const int larghezza : larghezze)
            totale += std::max(larghezza, 0);
        const int pagina = Griglia->GetRealPageWidth() - Griglia->PageLeftMargin - Griglia->PageRightMargin -
                           Griglia->InsideMarginLeft - Griglia->InsideMarginRight - 20;
        // Columns are only ever shrunk, never stretched to fill the page. The default widths add
        // up to 2600, so on a usable width of 1900 a column of 300 becomes 300 * 1900 / 2600 = 219
        // and one of 140 becomes 102. Rounding down keeps the sum within the page, and since
        // totale must exceed a positive pagina the division never meets zero.
        if (pagina > 0 && totale > pagina)
            for (int& larghezza : larghezze)
                larghezza = static_cast<int>(static_cast<long long>(std::max(larghezza, 0)) * pagina / totale);
        for (int colonna = 0; colonna < 11; ++colonna)
            Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
        Griglia->SelectFirstCell();
        StampaTestataTitolo(titoloFinale + clsString(" dal ") + clsString::FromStdString(condavero::TestoData(dal)) +
                            clsString(" al ") + clsString::FromStdString(condavero::TestoData(al)));
        StampaPiedeGriglia();
        for (const char* intestazione : {"NUM", "DATA", "ENTRATE", "USCITE", "SALDI", "CAUSALI", "CONTI",
                                         "CONSUNTIVO", "NOMI", "NOTE", "GESTIONE"})
            Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
        Griglia->SelectNextRow();

        // Three pairs of sums with different lifetimes: the period pair holds all the movements,
        // the month pair is cleared at each change of month, and entrate and uscite also include
        // the opening balances. The SALDI column comes from the last pair, so with the opening
        // rows switched off it starts from zero.
        db::Currency entratePeriodo, uscitePeriodo, entrate, uscite, entrateMese, usciteMese;
        if (saldiIniziali)
            StampaSaldiConti(true, dal, al, entratePeriodo, uscitePeriodo, entrate, uscite);
        // Causali.Segno gives the amount its sign, which later decides between receipt and
        // payment. The joins are outer so that a movement without supplier, person or unit still
        // appears, but the condition on Conti.idCondominio drops those without an account. Rows
        // come by progressive number before date, and the month subtotals follow this order.
        const auto righe = ApriRighe(
            "select MovCC.Progressivo,MovCC.Derivato,MovCC.Data,MovCC.Importo*Causali.Segno as Importo,"
            "MovCC.Descrizione as NoteCC,Causali.Nome as Causale,Conti.Nome as Conto,Movimenti.Numero as MovNumero,"
            "Movimenti.Derivato as MovDerivato,Movimenti.NoteBrevi as MovNote,Gestioni.Descrizione as Gestione,"
            "Esercizi.Descrizione as Esercizio,Esercizi.idEsercizio,Capitoli.Nome as Capitolo,Fornitori.Ditta as "
            "Fornitore,Fornitori.CF as ForCF,Fornitori.PIVA as ForPIVA,Persone.Nominativo,Persone.NomePrivacy,"
            "Unita.Interno as UniInterno from MovCC left join Causali on MovCC.idCausale=Causali.idCausale left join "
            "Conti on MovCC.idConto=Conti.idConto left join Movimenti on MovCC.idMovimento=Movimenti.idMovimento "
            "left join Gestioni on Movimenti.idGestione=Gestioni.idGestione left join Esercizi on "
            "Gestioni.idEsercizio=Esercizi.idEsercizio left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
            "left join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore left join Persone on "
            "Movimenti.idPersona=Persone.idPersona left join Unita on Movimenti.idUnita=Unita.idUnita where "
            "Conti.idCondominio=" +
            std::to_string(Gestione.idCondominio) + " and MovCC.Data " + DbDateBetween(dal, al, false) +
            " and coalesce(Conti.bNoLiquid," + sqlEngine->SqlFalse() + ")<>" + sqlEngine->SqlTrue() + " order by " +
            OrdineNullPrima("MovCC.Progressivo,MovCC.Derivato,MovCC.Data"));
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titoloFinale);
            return;
        }
        const int vuote = Stile(*this, "cellevuote");
        clsString etichettaUnita = Gestione.InternoCondominio;
        etichettaUnita.Trim();
        // Year and month of the previous registration; -1 before the first.
        int mesePrecedente = -1;
        // Prints the subtotal of the month just ended when mese differs from it. The first two
        // amounts belong to that month, the third is the running balance: 1000 at the start, 300
        // in and 100 out give 300, 100 and 1200. It must run before mesePrecedente is updated,
        // since the label is taken from it.
        const auto chiudiMese = [&](int mese) {
            if (mese != mesePrecedente && mesePrecedente != -1 && subtotaliMese) {
                Griglia->AddCells(2, vuote, clsString());
                for (db::Currency valore : {entrateMese, usciteMese, DifferenzaRegistro(entrate, uscite)})
                    Griglia->AddCell(ImportoRegistro(valore), Stile(*this, "subtotali"));
                Griglia->AddCell(clsString("Saldo ") +
                                     clsString::FromStdString(condavero::NomeMese(mesePrecedente % 12 + 1)),
                                 Stile(*this, "etichsubtotali"));
                Griglia->AddCells(-1, vuote, clsString());
                Griglia->SelectNextRow();
            }
            // The month sums are cleared even when subtotals are switched off, and at the first
            // row too, where they are still zero.
            if (mese != mesePrecedente)
                entrateMese = usciteMese = db::Currency();
        };
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine) {
                // The value -2 matches no real month and differs from the initial -1, so the last
                // month is closed here. With no movements mesePrecedente is still -1 and no
                // subtotal is printed.
                chiudiMese(-2);
                return false;
            }
            db::TDataSet* riga = righe.get();
            clsString testoNote = GetFieldAsString(riga, "NoteCC");
            const clsString movNote = GetFieldAsString(riga, "MovNote");
            if (!movNote.IsEmpty())
                testoNote += clsString("; ") + movNote;
            clsString testoConsuntivo = GetFieldAsString(riga, "Capitolo");
            // Movement 12 with derived number 3 adds "; Mov.N.12/3"; a zero derived number leaves
            // out the slash, and a zero movement number leaves out the whole reference.
            if (const int numero = GetFieldAsInt(riga, "MovNumero"); numero != 0) {
                testoConsuntivo += clsString::FromStdString("; Mov.N." + std::to_string(numero));
                if (const int derivato = GetFieldAsInt(riga, "MovDerivato"); derivato != 0)
                    testoConsuntivo += clsString::FromStdString("/" + std::to_string(derivato));
            }
            if (GetFieldAsInt(riga, "idEsercizio") != Gestione.idEsercizio)
                testoConsuntivo += GetFieldAsString(riga, "Gestione") + clsString(" ") +
                                   GetFieldAsString(riga, "Esercizio");
            clsString testoNomi = GetFieldAsString(riga, "Fornitore") + clsString(" ") +
                                  GetFieldAsString(riga, "ForCF") + clsString(" ") + NomePersona(riga);
            const clsString interno = GetFieldAsString(riga, "UniInterno");
            if (!interno.IsEmpty())
                testoNomi += clsString(" ") + etichettaUnita + clsString(" ") + interno;
            testoNomi.Trim();
            const db::TDateTime data = GiornoCampo(riga, "Data");
            // Year and month become one number, so the same month of two years stays distinct:
            // March 2024 is 2024 * 12 + 2 = 24290, and 24290 % 12 + 1 gives back 3 for the month's
            // name. The call has to come before the amount is added below, or the new row would
            // enter the old month's subtotal and balance.
            chiudiMese(condavero::AnnoData(data) * 12 + condavero::MeseData(data) - 1);
            mesePrecedente = condavero::AnnoData(data) * 12 + condavero::MeseData(data) - 1;
            db::Currency importo = GetFieldAsCurrency(riga, "Importo");
            // Zero counts as a receipt. A negative amount is turned positive before it is added
            // and printed, because its column already says that it is a payment.
            const bool entrata = importo.Val >= 0;
            if (entrata) {
                entratePeriodo.Val += importo.Val;
                entrateMese.Val += importo.Val;
                entrate.Val += importo.Val;
            } else {
                importo.Val = -importo.Val;
                uscitePeriodo.Val += importo.Val;
                usciteMese.Val += importo.Val;
                uscite.Val += importo.Val;
            }
            clsString numero = clsString::FromStdString(std::to_string(GetFieldAsInt(riga, "Progressivo")));
            if (const int derivato = GetFieldAsInt(riga, "Derivato"); derivato != 0)
                numero += clsString::FromStdString("/" + std::to_string(derivato));
            Griglia->AddCell(numero, Stile(*this, "numeri"));
            Griglia->AddCell(DataRegistro(data), Stile(*this, "date"));
            Griglia->AddCell(entrata ? ImportoRegistro(importo) : clsString(), Stile(*this, "importi"));
            Griglia->AddCell(entrata ? clsString() : ImportoRegistro(importo), Stile(*this, "importi"));
            // The sums already include this row, so the cell shows the balance after the movement.
            Griglia->AddCell(ImportoRegistro(DifferenzaRegistro(entrate, uscite)), Stile(*this, "saldi"));
            Griglia->AddCell(GetFieldAsString(riga, "Causale"), Stile(*this, "causali"));
            Griglia->AddCell(GetFieldAsString(riga, "Conto"), Stile(*this, "conti"));
            Griglia->AddCell(testoConsuntivo, Stile(*this, "consuntivo"));
            Griglia->AddCell(testoNomi, Stile(*this, "nomi"));
            Griglia->AddCell(testoNote, Stile(*this, "note"));
            Griglia->AddCell(GetFieldAsString(riga, "Gestione"), Stile(*this, "gestioni"));
            Griglia->SelectNextRow();
            return true;
        });
        Griglia->AddCells(11, vuote, clsString());
        Griglia->SelectNextRow();
        if (saldiFinali) {
            // Prints the period totals and each account's closing balance. The liquidity row that
            // follows uses entrate and uscite, which this call leaves as they are.
            StampaSaldiConti(false, dal, al, entratePeriodo, uscitePeriodo, entrate, uscite);
            Griglia->AddCell(clsString(), vuote);
            Griglia->AddCell(DataRegistro(al), Stile(*this, "date"));
            Griglia->AddCell(ImportoRegistro(entrate), Stile(*this, "totali"));
            Griglia->AddCell(ImportoRegistro(uscite), Stile(*this, "totali"));
            Griglia->AddCell(ImportoRegistro(DifferenzaRegistro(entrate, uscite)), Stile(*this, "subtotali"));
            Griglia->AddCell(clsString("LIQUIDITA'"), Stile(*this, "etichtotali"));
            Griglia->AddCell(Gestione.DescrizioneEsercizio, Stile(*this, "etichtotali"))->SetSpan(1);
            Griglia->AddCells(-1, vuote, clsString());
            Griglia->SelectNextRow();
        }
    } catch (const std::exception& errore) {
        // Rows added before the exception stay in the grid; only the message is shown and the
        // title restored.
        SegnalaErrore(std::string("Errore di stampa\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(titoloFinale);
}
