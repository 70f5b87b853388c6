/*
 * Lists the values of each unit for the tables the user picks, grouped by table with a heading row
 * and a total row. CreaRighe asks for the tables, prepares a three-column grid and runs one sorted
 * query, whose rows pass through a callback that notices when the table changes. The open table,
 * its decimals, its name and the running sum live outside the callback and carry over from row to
 * row. Variante decides which kind of reading is queried.
 */
#include "screen/reports/statements/clsStampaGridMillesimi.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/TestiTipi.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

using vornbase::clsString;

void clsStampaGridMillesimi::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "interni", "nomi", "importi", "tabelle", "totali", "etichette", "cellevuote"});
    DichiaraVariabili(*this, {{"colonnainterni", "300"}, {"colonnatabella", "600"}, {"colonnaletture", "300"}});
    Dispositivo->RemoveVar(clsString("tabella"));
}

void clsStampaGridMillesimi::CreaRighe()
{
    const clsString titolo("Millesimi e Letture");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    const int larghezze[] = {Griglia->GetVarInt(clsString("colonnainterni"), 300),
                             Griglia->GetVarInt(clsString("colonnatabella"), 600),
                             Griglia->GetVarInt(clsString("colonnaletture"), 300)};
    vornbase::clsCInts tabelle;
    // Besides ending a cancelled choice, this keeps an empty list out of the in() condition of the
    // query.
    if (ScegliTabella(nullptr, &tabelle, clsString()) <= 0 || tabelle.Count() == 0)
        return;
    Griglia->SetTitleRows(1);
    for (int colonna = 0; colonna < 3; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    for (const char* intestazione : {"Interno", "Tabella\nProprietario", "Millesimi\nLetture"})
        Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
    Griglia->SelectNextRow();
    // The condition on Letture.Tipo also drops tables that have no reading of the wanted kind,
    // despite the left join. The sort starts with the table because the callback opens and closes
    // groups on a change of idTabella.
    const auto righe = ApriRighe(
        "select Tabelle.idTabella,Tabelle.Nome as TabNome,Tabelle.CifreLetture,UM,Interno,Nominativo,NomePrivacy,"
        "Lettura,Tabelle.Ordine,Unita.Ordine from Tabelle left join Letture on Tabelle.idTabella=Letture.idTabella "
        "left join Unita on Letture.idUnita=Unita.idUnita left join Persone on "
        "Unita.idProprietarioUni=Persone.idPersona where Tabelle.Tipo in('M','L') and Tabelle.idEsercizio=" +
        std::to_string(Gestione.idEsercizio) + " and Letture.Tipo=" + (Variante() == 0 ? "0" : "1") +
        " and Tabelle.idTabella in(" + TestoIds(tabelle) + ") order by " +
        OrdineNullPrima("Tabelle.Ordine,Tabelle.Nome,Unita.Ordine,Unita.Interno"));
    // No table is open yet, so the first row prints a heading without a total before it.
    int tabellaAperta = -1;
    int cifre = 0;
    clsString nome;
    db::Currency somma;
    ScorriRighe(righe.get(), [&](bool fine) {
        db::TDataSet* riga = righe.get();
        const int idTabella = fine ? -1 : GetFieldAsInt(riga, "idTabella");
        // At the end idTabella is -1, which equals the starting tabellaAperta when there were no
        // rows; testing fine as well makes the callback stop before it reads a field.
        if (idTabella != tabellaAperta || fine) {
            if (tabellaAperta > 0) {
                Griglia->AddEmptyCell(Stile(*this, "cellevuote"));
                Griglia->AddCell(clsString("Totale ") + nome, Stile(*this, "tabelle"));
                // Uses the decimals of the table being closed, so it must come before cifre is
                // reloaded for the next one.
                Griglia->AddCell(TestoValoreDecimali(somma, cifre), Stile(*this, "totali"));
                Griglia->SelectNextRow();
            }
            // Each table sums from zero: readings of 10 and 20 print a total of 30, and the next
            // table does not inherit it.
            somma = db::Currency();
            if (fine)
                return false;
            tabellaAperta = idTabella;
            if (idTabella != 0) {
                nome = GetFieldAsString(riga, "TabNome");
                cifre = GetFieldAsInt(riga, "CifreLetture");
                Griglia->AddEmptyCell(Stile(*this, "cellevuote"));
                Griglia->AddCell(nome, Stile(*this, "tabelle"));
                Griglia->AddCell(GetFieldAsString(riga, "UM"), Stile(*this, "etichette"));
                Griglia->SelectNextRow();
            }
        }
        const db::Currency valore = GetFieldAsCurrency(riga, "Lettura");
        Griglia->AddCell(GetFieldAsString(riga, "Interno"), Stile(*this, "interni"));
        // A unit without an owner's name gets a blank cell and NomePersona is not called.
        Griglia->AddCell(GetFieldAsString(riga, "Nominativo").IsEmpty() ? clsString() : NomePersona(riga),
                         Stile(*this, "nomi"));
        Griglia->AddCell(TestoValoreDecimali(valore, cifre), Stile(*this, "importi"));
        Griglia->SelectNextRow();
        somma.Val += valore.Val;
        return true;
    });
    ImpostaTitoloAnteprima(titolo);
}
