/*
 * Prints nested blocks, table by table and, within each table, group by group, from one sorted
 * query. For each record CreaRighe first closes the group and the table that have ended, then
 * opens the new ones, then writes the line of the unit and person. A group's heading shows the
 * amounts assigned to it, its lines show what each person was given, and the closing row shows the
 * difference left by rounding. Table sums are cleared at every table, while the general sums run
 * on to the last row. The blocks come out whole only because the query sorts by table, then group,
 * then unit.
 */
#include "screen/reports/statements/clsStampaGridRipartizioneTabelle.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/TestiTipi.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <array>

using vornbase::clsString;

namespace {

// Sums by title: owner, tenant, usufructuary, then the reading or the total.
struct SommeTitoli {
    // The reading sits in the last place here, while sommeTabella and sommeGenerali in CreaRighe
    // start with the total, so an index of one kind does not fit the other.
    std::array<db::Currency, 4> Valori{};
    void Aggiungi(int posto, db::Currency importo) { Valori[posto].Val += importo.Val; }
};

}  // namespace

void clsStampaGridRipartizioneTabelle::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "voci", "importi", "totali", "totaligruppi", "cellevuote", "etichette", "letture",
                        "capitoli"});
    // The eight columns fit the width of a portrait A4 page: the readings' column never goes to a page of its own.
    DichiaraVariabili(*this, {{"colonnagenerali", "400"},
                              {"colonneimporti", "220"},
                              {"colonnatotale", "220"},
                              {"colonnapersone", "300"},
                              {"colonnatipologia", "180"}});
    Dispositivo->RemoveVar(clsString("dellesercizio"));
}

void clsStampaGridRipartizioneTabelle::CreaRighe()
{
    // Chooses both the title and the Totali.Tipo the query selects.
    const int variante = Variante();
    clsString titolo("Ripartizione Tabelle ");
    if (variante == 0)
        titolo += "Preventivo";
    else if (variante == 1)
        titolo += "Consuntivo";
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    const int generali = Griglia->GetVarInt(clsString("colonnagenerali"), 400);
    const int persone = Griglia->GetVarInt(clsString("colonnapersone"), 300);
    const int importi = Griglia->GetVarInt(clsString("colonneimporti"), 220);
    const int totale = Griglia->GetVarInt(clsString("colonnatotale"), 220);
    const int tipologia = Griglia->GetVarInt(clsString("colonnatipologia"), 180);
    // No row is set as a title row: each table writes its own heading row.
    Griglia->SetTitleRows(0);
    // The readings' column takes the amounts' width: the grid's own default would hide it.
    const int larghezze[] = {generali, tipologia, persone, totale, importi, importi, importi, importi};
    // With the declared defaults the widths add up to 400 + 180 + 300 + 220 + 4 x 220 = 1980.
    for (int colonna = 0; colonna < 8; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    vornbase::clsCInts gestioni;
    Gestione.ScegliGestioni(&gestioni, true);
    // The account ids go into the in(...) list of the query, so an empty choice stops before the
    // header and the query.
    if (gestioni.Count() == 0) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, gestioni);
    StampaPiedeGriglia();
    // The sort order has to follow the block changes tested below: a table or group whose records
    // were scattered would be opened and closed several times. The table's and the unit's ids come
    // after their names, which keeps two of the same name apart.
    const auto righe = ApriRighe(
        "select TotalePro,TotaleAff,TotaleUsu,Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu,"
        "TipoUnita.Descrizione,Totali.Tipo,Totali.idGestione,Totali.idTabella,Totali.idGruppo,Totali.idUnita,"
        "Totali.idPersona,Unita.Ordine,Unita.Sigla,Tabelle.Ordine as TabOrdine,Tabelle.Nome as Tabella,"
        "Tabelle.CifreLetture,Tabelle.Tipo as TipoTabella,UM,Gruppi.Nome as Gruppo,Gruppi.Path,Persone.Nominativo as Persona,"
        "Persone.Nominativo,Persone.NomePrivacy,Unita.Sigla as Unita from Totali left join Unita on "
        "Totali.idUnita=Unita.idUnita left join TipoUnita on Unita.idTipoUnita=TipoUnita.idTipologia left join "
        "Tabelle on Totali.idTabella=Tabelle.idTabella left join Gruppi on Totali.idGruppo=Gruppi.idGruppo left "
        "join Persone on Totali.idPersona=Persone.idPersona where Totali.idGestione in(" +
        TestoIds(gestioni) + ") and Totali.Tipo=" + std::to_string(variante) + " order by " +
        OrdineNullPrima("Tabelle.Ordine,Tabelle.Nome,Totali.idTabella," + sqlEngine->SqlBinaryOrder("Gruppi.Path") +
                        ",Unita.Ordine,Unita.Sigla,Totali.idUnita,Persona,Totali.idPersona"));
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    const clsString valuta = Gestione.SimboloValuta;
    const int vuote = Stile(*this, "cellevuote");
    const int etichette = Stile(*this, "etichette");
    const auto euro = [](db::Currency importo) { return TestoImporto(importo, true); };
    // The value -1 means that no block is open, so a group id of 0 still opens a block of its own.
    int tabellaAperta = -1;
    int gruppoAperto = -1;
    int cifre = 0;
    // Holds the decimals of the open group. When its closing row is written, cifre already belongs
    // to the next record, perhaps of another table.
    int cifreGruppo = 0;
    // A personal table's amounts are each person's own: no group share to round, no thousandths to show.
    bool personale = false;
    clsString nomeTabella;
    SommeTitoli intestazioneGruppo;
    SommeTitoli dettagliGruppo;
    // Total, owner, tenant, usufructuary.
    std::array<db::Currency, 4> sommeTabella{};
    std::array<db::Currency, 4> sommeGenerali{};
    ScorriRighe(righe.get(), [&](bool fine) {
        db::TDataSet* riga = righe.get();
        const int idGruppo = fine ? -1 : GetFieldAsInt(riga, "idGruppo");
        const int idTabella = fine ? -1 : GetFieldAsInt(riga, "idTabella");
        if (!fine)
            cifre = GetFieldAsInt(riga, "CifreLetture");
        // A change of table closes the group too, since the same group can come first in the next
        // table. The closing rows use only kept values, because the record has already moved on.
        if ((idGruppo != gruppoAperto || idTabella != tabellaAperta || fine) && gruppoAperto != -1) {
            Griglia->AddCells(2, vuote, clsString());
            // The label takes the empty total's column too, so that it stays on one line.
            Griglia->AddCell(clsString("Arrotondamenti ") + valuta, etichette)->SetSpan(1);
            // The column under the widened label still gets its own cell, which keeps the
            // differences under owner, tenant and usufructuary.
            Griglia->AddEmptyCell(vuote);
            // Making the two sides equal turns all the differences into zero.
            if (personale)
                intestazioneGruppo = dettagliGruppo;
            // Lines minus heading: a share of 100.00 split into three lines of 33.33 gives 99.99 -
            // 100.00 = -0.01.
            for (int titolo3 = 0; titolo3 < 3; ++titolo3)
                Griglia->AddCell(euro(db::Currency::FromScaled(dettagliGruppo.Valori[titolo3].Val -
                                                               intestazioneGruppo.Valori[titolo3].Val)),
                                 etichette);
            if (personale)
                Griglia->AddEmptyCell(vuote);
            else
                Griglia->AddCell(TestoValoreDecimali(db::Currency::FromScaled(dettagliGruppo.Valori[3].Val -
                                                                              intestazioneGruppo.Valori[3].Val),
                                                     cifreGruppo),
                                 etichette);
            Griglia->SelectNextRow();
            gruppoAperto = -1;
        }
        if ((idTabella != tabellaAperta || fine) && tabellaAperta != -1) {
            // Uses the name saved when the table was opened, as the current record may already be
            // of the next table or past the end.
            Griglia->AddCell(nomeTabella, etichette);
            Griglia->AddEmptyCell(vuote);
            Griglia->AddCell(clsString("Totali"), etichette);
            for (const db::Currency& somma : sommeTabella)
                Griglia->AddCell(euro(somma), Stile(*this, "totali"));
            // Readings are compared only within a group and have no table total.
            Griglia->AddEmptyCell(vuote);
            Griglia->SelectNextRow();
            sommeTabella = {};
            tabellaAperta = -1;
        }
        if (fine)
            return false;
        // A record without a unit or a table gives no line and no sums. The test stands after the
        // closing steps, so such a record can still end the open blocks.
        if (GetFieldAsInt(riga, "idUnita") == 0 || idTabella == 0)
            return true;
        if (idTabella != tabellaAperta) {
            nomeTabella = GetFieldAsString(riga, "Tabella");
            // Set only after the previous group's closing row, which still needed the old value,
            // and before the headings that depend on the new one.
            personale = TipoTabellaPersonale(PrimoCarattereCampo(riga, "TipoTabella"));
            const int titoli = Stile(*this, "titoli");
            Griglia->AddCell(nomeTabella, titoli);
            for (const char* intestazione :
                 {"Tipologia", "Persona", "Totale", "Proprietario", "Affittuario", "Usufruttuario"})
                Griglia->AddCell(clsString(intestazione), titoli);
            Griglia->AddCell(personale ? clsString() : GetFieldAsString(riga, "um"), titoli);
            Griglia->SelectNextRow();
            tabellaAperta = idTabella;
            gruppoAperto = -1;
        }
        // The group's own amounts are taken from its first record alone; on the following ones
        // these fields are not read, so they are not added once per line.
        if (idGruppo != gruppoAperto) {
            Griglia->AddCell(GetFieldAsString(riga, "Gruppo"), Stile(*this, "capitoli"));
            Griglia->AddCells(3, vuote, clsString());
            intestazioneGruppo = {};
            dettagliGruppo = {};
            const char* campi[] = {"ImportoPro", "ImportoAff", "ImportoUsu"};
            for (int titolo3 = 0; titolo3 < 3; ++titolo3) {
                intestazioneGruppo.Aggiungi(titolo3, GetFieldAsCurrency(riga, campi[titolo3]));
                if (personale)
                    Griglia->AddEmptyCell(vuote);
                else
                    Griglia->AddCell(euro(intestazioneGruppo.Valori[titolo3]), Stile(*this, "importi"));
            }
            intestazioneGruppo.Aggiungi(3, GetFieldAsCurrency(riga, "SommaLetture"));
            if (personale)
                Griglia->AddEmptyCell(vuote);
            else
                Griglia->AddCell(TestoValoreDecimali(intestazioneGruppo.Valori[3], cifre), Stile(*this, "letture"));
            Griglia->AddEmptyCell(vuote);
            Griglia->SelectNextRow();
            gruppoAperto = idGruppo;
            cifreGruppo = cifre;
        }
        const int voci = Stile(*this, "voci");
        Griglia->AddCell(GetFieldAsString(riga, "Unita"), voci);
        Griglia->AddCell(GetFieldAsString(riga, "Descrizione"), voci);
        // Without a Nominativo the cell stays empty and NomePersona is not called.
        Griglia->AddCell(GetFieldAsString(riga, "Nominativo").IsEmpty() ? clsString() : NomePersona(riga), voci);
        const db::Currency pro = GetFieldAsCurrency(riga, "TotalePro");
        const db::Currency aff = GetFieldAsCurrency(riga, "TotaleAff");
        const db::Currency usu = GetFieldAsCurrency(riga, "TotaleUsu");
        // The total is worked out from the three shares, so shares of 50, 30 and 20 print 100, 50,
        // 30, 20, in the same order as the headings.
        const std::array<db::Currency, 4> importiRiga{db::Currency::FromScaled(pro.Val + aff.Val + usu.Val), pro, aff,
                                                      usu};
        // Table and general sums grow from the same lines, so the last row agrees with the table
        // totals above it.
        for (int posto = 0; posto < 4; ++posto) {
            Griglia->AddCell(euro(importiRiga[posto]), Stile(*this, "importi"));
            sommeTabella[posto].Val += importiRiga[posto].Val;
            sommeGenerali[posto].Val += importiRiga[posto].Val;
        }
        const db::Currency lettura = GetFieldAsCurrency(riga, "Lettura");
        if (personale)
            Griglia->AddEmptyCell(vuote);
        else
            Griglia->AddCell(TestoValoreDecimali(lettura, cifre), Stile(*this, "letture"));
        Griglia->SelectNextRow();
        // These sums take the printed shares in the owner, tenant, usufructuary, reading order of
        // SommeTitoli, without the line's total, and are compared with the heading when the group
        // closes.
        dettagliGruppo.Aggiungi(0, pro);
        dettagliGruppo.Aggiungi(1, aff);
        dettagliGruppo.Aggiungi(2, usu);
        dettagliGruppo.Aggiungi(3, lettura);
        return true;
    });
    // A row of empty cells sets the general totals apart from the last table.
    Griglia->AddCells(7, vuote, clsString());
    Griglia->SelectNextRow();
    Griglia->AddCell(clsString(gestioni.Count() > 1 ? "Totali Gestioni" : "Totali Gestione"), Stile(*this, "titoli"));
    Griglia->AddCells(2, vuote, clsString());
    // One label, two empty cells and four sums put the amounts in columns 3 to 6, under the table
    // totals. With no lines printed they are the starting sums.
    for (const db::Currency& somma : sommeGenerali)
        Griglia->AddCell(euro(somma), Stile(*this, "totali"));
    Griglia->SelectNextRow();
    ImpostaTitoloAnteprima(titolo);
}
