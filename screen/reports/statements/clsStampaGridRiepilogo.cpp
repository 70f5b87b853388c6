/*
 * Builds a grid with one row per person, or per person and unit, where the balances of that
 * person's tables are spread over nine columns and added up. ImpostaStili declares the variables
 * with their starting values, and CreaRighe reads them back as column widths and switches.
 * CreaRighe then asks for the accounts, runs one grouped query and walks its records, starting a
 * new row whenever the person or the unit changes, so the query must keep the records of one row
 * together. Both variants take this same path and differ in titles, headings, the last three
 * widths and the balance type selected.
 */
#include "screen/reports/statements/clsStampaGridRiepilogo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/PrintText.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <array>

using vornbase::clsString;

namespace {

// The column of a table type's balances.
int ColonnaRiepilogo(char tipo)
{
    // Type 'R', for example, gives column 7, while a letter without a case of its own lands in
    // column 4, the one headed CONSUNTIVO or PREVENTIVO. Column 2 is never returned because it
    // holds the row's total.
    switch (tipo) {
    case 'S':
        return 3;
    case 'A':
        return 5;
    case 'O':
        return 6;
    case 'R':
        return 7;
    case 'I':
        return 8;
    default:
        return 4;
    }
}

}  // namespace

void clsStampaGridRiepilogo::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "totali", "nomi", "voci", "importi", "cellevuote", "interni"});
    // The 0 of colonnainterni does more than set a width: CreaRighe takes it to mean that balances
    // are not split by unit.
    DichiaraVariabili(*this, {{"colonnanomi", "450"},
                              {"colonnainterni", "0"},
                              {"colonnatotali", "300"},
                              {"colonnasaldiprec", "300"},
                              {"colonnaversaldo", "300"},
                              {"colonnaversamenti", "300"},
                              {"colonnaacconti", "300"},
                              {"colonnainteressi", "300"},
                              {"StampaEuro", "1"}});
    Dispositivo->RemoveVar(clsString("dellesercizio"));
}

void clsStampaGridRiepilogo::CreaRighe()
{
    const bool saldi = Variante() == 1;
    const clsString titolo(saldi ? "Riepilogo Saldi" : "Riepilogo Rate");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    const int nomi = Griglia->GetVarInt(clsString("colonnanomi"), 700);
    const int interni = Griglia->GetVarInt(clsString("colonnainterni"), 0);
    const int totali = Griglia->GetVarInt(clsString("colonnatotali"), 300);
    const int saldiPrec = Griglia->GetVarInt(clsString("colonnasaldiprec"), 300);
    const int acconti = Griglia->GetVarInt(clsString("colonnaacconti"), 300);
    // For instalments the last three columns get width 0 instead of being left out, so both
    // variants fill the same nine columns.
    const int versaldo = saldi ? Griglia->GetVarInt(clsString("colonnaversaldo"), 300) : 0;
    const int versamenti = saldi ? Griglia->GetVarInt(clsString("colonnaversamenti"), 300) : 0;
    const int interessi = saldi ? Griglia->GetVarInt(clsString("colonnainteressi"), 300) : 0;
    const bool conEuro = Griglia->GetVarBool(clsString("StampaEuro"), true);
    Griglia->SetTitleRows(1);
    // Same order as the headings further down; totali is the width of both column 2 and column 4.
    const int larghezze[] = {nomi, interni, totali, saldiPrec, totali, acconti, versaldo, versamenti, interessi};
    for (int colonna = 0; colonna < 9; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    vornbase::clsCInts gestioni;
    Gestione.ScegliGestioni(&gestioni, true);
    // Without a chosen account the in(...) list of the query would be empty, so the method stops
    // here and puts the title back in place of the progress text.
    if (gestioni.Count() == 0) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, gestioni);
    StampaPiedeGriglia();
    clsString interno = Gestione.InternoCondominio;
    interno.Trim();
    const clsString intestazioni[] = {clsString("PERSONA"),
                                      condavero::UpperText(interno),
                                      clsString(saldi ? "SALDO ATTUALE" : "TOTALE RATE"),
                                      clsString("SALDO ESERCIZIO PRECEDENTE"),
                                      clsString(saldi ? "CONSUNTIVO" : "PREVENTIVO"),
                                      clsString("ACCONTI RATE"),
                                      clsString("ACCONTI SALDO"),
                                      clsString("VERSAMENTI"),
                                      clsString("INTERESSI")};
    for (const clsString& intestazione : intestazioni)
        Griglia->AddCell(intestazione, Stile(*this, "titoli"));
    Griglia->SelectNextRow();
    const bool perUnita = interni > 0;
    // One text serves as select list, group by and order by, which keeps the three in step.
    // Tabelle.Tipo comes last, so the records of one person (and unit) follow each other, one for
    // each table type.
    const std::string chiavi = std::string("Nominativo,NomePrivacy,SaldiTabelle.idPersona,") +
                               (perUnita ? "Interno,SaldiTabelle.idUnita," : "") + "Tabelle.Tipo";
    // SaldiTabelle.Tipo must match the variant, except for tables of type S, A and O, which come
    // in either way. Tables of type C count only with TipoCalcolo 'S'. A balance with no matching
    // table has null table fields after the left join, fails the conditions and drops out.
    const auto righe = ApriRighe(
        "select sum(Saldo) as Saldo," + chiavi +
        " from SaldiTabelle left join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella left join Persone on "
        "SaldiTabelle.idPersona=Persone.idPersona" +
        (perUnita ? " left join Unita on SaldiTabelle.idUnita=Unita.idUnita" : "") +
        " where SaldiTabelle.idGestione in(" + TestoIds(gestioni) +
        ") and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') and (SaldiTabelle.Tipo=" + (saldi ? "1" : "0") +
        " or Tabelle.Tipo in('S','A','O')) group by " + chiavi + " order by " + OrdineNullPrima(chiavi));
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    const auto testo = [conEuro](db::Currency importo) { return TestoImporto(importo, conEuro); };
    // Both arrays are indexed by grid column, so places 0 and 1, the name and the unit, stay
    // unused.
    std::array<db::Currency, 9> sommeRiga{};
    std::array<db::Currency, 9> sommeGenerali{};
    int personaAperta = -1;
    int unitaAperta = -1;
    bool aperta = false;
    ScorriRighe(righe.get(), [&](bool fine) {
        db::TDataSet* riga = righe.get();
        // The call with fine set has no record to read: it only writes the row still open.
        const int idPersona = fine ? -1 : GetFieldAsInt(riga, "idPersona");
        const int idUnita = fine || !perUnita ? -1 : GetFieldAsInt(riga, "idUnita");
        if (fine || idPersona != personaAperta || idUnita != unitaAperta) {
            // At the first record no row is open yet, so there are no sums to write.
            if (aperta) {
                for (int colonna = 2; colonna < 9; ++colonna) {
                    Griglia->AddCell(testo(sommeRiga[colonna]), Stile(*this, "importi"));
                    sommeGenerali[colonna].Val += sommeRiga[colonna].Val;
                }
                Griglia->SelectNextRow();
            }
            if (fine)
                return false;
            sommeRiga = {};
            Griglia->AddCell(NomePersona(riga), Stile(*this, "nomi"));
            // The cell is added even when units are not shown, otherwise the amounts would move
            // one column to the left.
            Griglia->AddCell(perUnita ? GetFieldAsString(riga, "Interno") : clsString(), Stile(*this, "interni"));
            personaAperta = idPersona;
            unitaAperta = idUnita;
            aperta = true;
        }
        const db::Currency saldo = GetFieldAsCurrency(riga, "Saldo");
        // Two records of one person, type S with 100 and type R with -40, put 100 in column 3, -40
        // in column 7 and 60 in column 2.
        sommeRiga[ColonnaRiepilogo(PrimoCarattereCampo(riga, "Tipo"))].Val += saldo.Val;
        sommeRiga[2].Val += saldo.Val;
        return true;
    });
    // Closing the last person's row has already moved the grid on, so this further step leaves an
    // empty row above the totals.
    Griglia->SelectNextRow();
    Griglia->AddCell(clsString("TOTALI"), Stile(*this, "totali"));
    Griglia->AddCell(clsString(), Stile(*this, "totali"));
    for (int colonna = 2; colonna < 9; ++colonna)
        Griglia->AddCell(testo(sommeGenerali[colonna]), Stile(*this, "totali"));
    Griglia->SelectNextRow();
    ImpostaTitoloAnteprima(titolo);
}
