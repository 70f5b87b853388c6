/*
 * Prints ledger entries as a grid of seventeen columns, with group subtotals and closing totals,
 * in one pass over a single query. A variant of 100 or more selects actual entries and a lower one
 * budget entries; what is left after taking off the 100 is an index into the table of orders,
 * which supplies title suffix, sort keys and break fields. CreaRighe asks the user for the
 * selections, reads the grid variables declared by ImpostaStili, gets its SQL from TestoQuery and
 * turns each record into one row. The break state lives in members of the object, so each run has
 * to reset it before reading.
 */
#include "screen/reports/statements/clsStampaGridMovimentiOrd.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Condominio.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <cstring>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// One way of sorting the list. The key field of each break level is also among the sort keys, so
// the rows of a group arrive together; a level whose key was not sorted on would open and close
// the same group several times.
struct Ordine {
    const char* Suffisso;
    const char* Chiavi;
    // Pairs of key field and label field, outermost level first, named as they appear in the
    // query's result. An empty list prints the entries without groups.
    std::vector<std::pair<const char*, const char*>> Livelli;
};

// The position in the table is the order number, so inserting or moving an entry changes what the
// existing variants print. Variant 105, for example, gives order 5: sorted by table and then
// chapter, with one break level for each. Order 4 has the same keys as order 3 but no levels, so
// its suppliers follow one another without subtotals.
const Ordine& OrdineElenco(int ordine)
{
    static const Ordine ordini[] = {
        {" per Numero", "Movimenti.Numero,Movimenti.Derivato", {}},
        {" per Data", "Movimenti.Data,Movimenti.Numero,Movimenti.Derivato", {}},
        {" per Unit\xE0 Immobiliare", "Unita.Ordine,Movimenti.idUnita,Movimenti.Numero,Movimenti.Derivato",
         {{"idUnita", "Sigla"}}},
        {" per Fornitore",
         "OrdineFornitore,Fornitore,Movimenti.idFornitore,Movimenti.Data,Movimenti.Numero,Movimenti.Derivato",
         {{"idFornitore", "Fornitore"}}},
        {" per Saldi Fornitore",
         "OrdineFornitore,Fornitore,Movimenti.idFornitore,Movimenti.Data,Movimenti.Numero,Movimenti.Derivato",
         {}},
        {" per Tabelle",
         "OrdineTabella,Tabella,Capitoli.idTabella,Capitolo,Movimenti.idCapitolo,Movimenti.Data,Movimenti.Numero,"
         "Movimenti.Derivato",
         {{"idTabella", "Tabella"}, {"idCapitolo", "Capitolo"}}},
        {" per Fornitore (DA PAGARE)",
         "OrdineFornitore,Fornitore,Movimenti.idFornitore,Movimenti.Data,Movimenti.Numero,Movimenti.Derivato",
         {{"idFornitore", "Fornitore"}}},
        {" per Voce di Stato Patrimoniale - NB: i totali non tengono conto del pagato/da pagare",
         "Voce,Capitoli.idVoce,OrdineTabella,Tabella,Capitoli.idTabella,Capitolo,Movimenti.idCapitolo,"
         "Movimenti.Data,Movimenti.Numero,Movimenti.Derivato",
         {{"idVoce", "Voce"}}},
        {" per Lavoro",
         "Lavori.idLavoro,OrdineTabella,Tabella,Capitoli.idTabella,Capitolo,Movimenti.idCapitolo,Movimenti.Data,"
         "Movimenti.Numero,Movimenti.Derivato",
         {{"idLavoro", "Lavoro"}, {"idTabella", "Tabella"}, {"idCapitolo", "Capitolo"}}},
    };
    // A number outside the table, such as 9, gets the order by entry number with no suffix and no
    // groups, so callers need no range check of their own.
    static const Ordine nessuno{"", "Movimenti.Numero,Movimenti.Derivato", {}};
    return ordine >= 0 && ordine < static_cast<int>(std::size(ordini)) ? ordini[ordine] : nessuno;
}

// strchr also finds the terminating null of the list, so without the first test a type of 0 would
// count as present in every list.
bool TipoTra(char tipo, const char* tipi)
{
    return tipo != 0 && std::strchr(tipi, tipo) != nullptr;
}

// The preview's notice of active filters, with its own caption.
void AvvisoFiltri(TfrmAnteprima* anteprima, bool acceso)
{
    if (anteprima != nullptr)
        anteprima->MostraAvviso(acceso, clsString());
}

// Adds the scaled integers directly, so no rounding enters the running sums.
db::Currency SommaImporti(db::Currency a, db::Currency b)
{
    return db::Currency::FromScaled(a.Val + b.Val);
}

// One grid column with its heading and the variable that holds its width. Letta is the default
// passed when that variable is read, and a column marked SoloConsuntivo gets width 0 in the budget
// lists.
struct ColonnaMovimenti {
    const char* Intestazione;
    const char* Variabile;
    const char* Definita;
    int Letta;
    bool SoloConsuntivo;
};

// The position here is the grid's column number. CreaRighe sets the widths by index and adds the
// cells of an entry in this same sequence, so moving a column here means moving its AddCell call,
// and the blank runs in the totals block, as well.
constexpr ColonnaMovimenti kColonne[] = {
    {"Num.", "colonnanumeri", "140", 140, false},
    {"Data", "colonnadate", "200", 200, false},
    {"Descrizione", "colonnavoci", "940", 940, false},
    {"Importo \x80", "colonneimporti", "200", 200, false},
    {"Uscite \x80", "colonnauscite", "200", 200, false},
    {"Entrate \x80", "colonnaentrate", "200", 200, false},
    {"Saldi \x80", "colonnasaldi", "200", 200, false},
    {"Int.Mora \x80", "colonnainteressi", "0", 0, false},
    {"Progressivo", "colonnasaldoprogressivo", "200", 200, false},
    {"Dati Fatt.", "colonnadatifattura", "0", 190, true},
    {"Pagato il", "colonnapagamento", "200", 200, true},
    {"Pagato", "colonnapagato", "0", 0, true},
    {"Da pagare", "colonnadapagare", "0", 0, true},
    {"Netto fornitore", "colonnanetto", "0", 0, false},
    {"Ritenuta", "colonnaritenuta", "0", 0, false},
    {"Ritenuta da pag.", "colonnadapagrit", "0", 0, false},
    {"Note", "colonnanote", "0", 0, false},
};

// The text filters: variable and column.
constexpr std::pair<const char*, const char*> kFiltri[] = {
    {"tabella", "Tabelle.Nome"},     {"persona", "Persone.Nominativo"}, {"fornitore", "Fornitori.Ditta"},
    {"interno", "Unita.Interno"},    {"capitolo", "Capitoli.Nome"},     {"gruppo", "Gruppi.Nome"},
    {"voce", "Voci.Nome"},           {"numeroassegno", "Movimenti.AssegnoNumero"},
};

}  // namespace

// Requests the styles and declares the variables that CreaRighe later looks up by name; a new
// style, column or filter used there needs its name added here. Uscite and entrate are requested
// with importi as their model.
void clsStampaGridMovimentiOrd::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "nomi", "date", "pagamenti", "voci", "importi", "importidivisi", "totali",
                        "totaligruppi", "etichette", "indici", "saldoprogressivo", "saldi", "interessi",
                        "noriparto"});
    ChiediStileSimile(*this, "uscite", "importi");
    ChiediStileSimile(*this, "entrate", "importi");
    DichiaraVariabili(*this, {{"colonnanumeri", "140"},
                              {"colonnadate", "200"},
                              {"colonnapagamento", "200"},
                              {"colonnapagato", "0"},
                              {"colonnadapagare", "0"},
                              {"colonnavoci", "940"},
                              {"colonnauscite", "200"},
                              {"colonnaentrate", "200"},
                              {"colonneimporti", "200"},
                              {"colonnanote", "0"},
                              {"colonnadatifattura", "0"},
                              {"colonnasaldi", "200"},
                              {"colonnainteressi", "0"},
                              {"colonnasaldoprogressivo", "200"},
                              {"colonnanetto", "0"},
                              {"colonnaritenuta", "0"},
                              {"colonnadapagrit", "0"},
                              {"dataeffettiva", "No"},
                              {"tabella", ""},
                              {"persona", ""},
                              {"fornitore", ""},
                              {"interno", ""},
                              {"capitolo", ""},
                              {"gruppo", ""},
                              {"voce", ""},
                              {"numeroassegno", ""},
                              {"solonoriparto", "No"},
                              {"daNumMov", "0"},
                              {"aNumMov", "0"}});
    // CreaRighe reads neither of these two names, so they are taken off the device instead of
    // being declared.
    Dispositivo->RemoveVar(clsString("colonnadatapagamento"));
    Dispositivo->RemoveVar(clsString("colonnasaldiintmora"));
}

// Builds the names with a leading space each and trims once at the end, so any of them can be
// missing. Chapter A with supplier B and note C gives "A: B" and C on a second line; without names
// the colon is left out too.
clsString clsStampaGridMovimentiOrd::DescrizioneMovimento(db::TDataSet* riga, int ordine, bool colonnaNote) const
{
    clsString persona = NomePersona(riga);
    persona.Trim();
    const clsString interno = GetFieldAsString(riga, "Interno");
    const clsString fornitore = GetFieldAsString(riga, "Fornitore");
    const clsString note = GetFieldAsString(riga, "NoteBrevi");
    clsString nomi;
    // Order 2 groups by unit, and the group heading already shows it.
    if (ordine != 2) {
        if (!persona.IsEmpty())
            nomi += clsString(" ") + persona;
        if (!interno.IsEmpty())
            nomi += clsString(" int.") + interno;
    }
    if (!fornitore.IsEmpty())
        nomi += clsString(" ") + fornitore;
    nomi.Trim();
    clsString testo = GetFieldAsString(riga, "Capitolo");
    if (!nomi.IsEmpty())
        testo += clsString(": ") + nomi;
    if (!note.IsEmpty() && !colonnaNote)
        testo += clsString("\n") + note;
    testo.Trim();
    return testo;
}

// The filter text is appended as it stands, so it must be empty or begin with " and ". The type
// list must not be empty, because its condition is written in any case.
std::string clsStampaGridMovimentiOrd::TestoQuery(int variante, const std::string& tipi, const std::string& gestioni,
                                                 const std::string& filtri, const std::string& lavori)
{
    const bool consuntivo = variante >= 100;
    const int ordine = consuntivo ? variante - 100 : variante;
    // The left joins keep entries that have no person, unit, supplier or work. The condition on
    // Capitoli.Tipo still drops an entry without a chapter, since a null type is never in the
    // list. The aliases matter to the callers: break levels and cells read the fields by these
    // names.
    std::string sql =
        "select Movimenti.Tipo,Movimenti.Data,Movimenti.Numero,Movimenti.Derivato,Movimenti.Importo,"
        "Movimenti.NoteBrevi,Movimenti.idPersona,Movimenti.idUnita,Movimenti.DataPagamento,Movimenti.bNonRipartire,"
        "Movimenti.bNoCC,Movimenti.Pagato,Movimenti.PagatoRit," + SqlRitenutaMovimento() + " as Ritenuta,"
        "Movimenti.idFornitore,"
        "Movimenti.AssegnoNumero,Movimenti.AssegnoData,Movimenti.idTipoDoc,Movimenti.DataDocumento,"
        "Movimenti.NumeroDocumento,Movimenti.idCapitolo,Persone.Nominativo,Persone.NomePrivacy,Unita.Ordine,"
        "Unita.Interno,Unita.Sigla,Fornitori.Ditta as Fornitore,Fornitori.Ordine as OrdineFornitore,Capitoli.Segno,"
        "Capitoli.Nome as Capitolo,Capitoli.Tipo as TipCap,Capitoli.Ordine as OrdineCapitoli,Capitoli.idTabella,"
        "Capitoli.idGruppo,Capitoli.idVoce,Capitoli.bStampaDaPagare,Tabelle.Nome as Tabella,Tabelle.Ordine as "
        "OrdineTabella,Voci.Nome as Voce,Lavori.idLavoro,Lavori.Nome as Lavoro,Gruppi.Nome as Gruppo from Movimenti "
        "left join Persone on Movimenti.idPersona=Persone.idPersona left join Unita on "
        "Movimenti.idUnita=Unita.idUnita left join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore left "
        "join Lavori on Movimenti.idLavoro=Lavori.idLavoro left join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo left join Tabelle on Capitoli.idTabella=Tabelle.idTabella left "
        "join Voci on Capitoli.idVoce=Voci.idVoce left join Gruppi on Capitoli.idGruppo=Gruppi.idGruppo where "
        "Capitoli.Tipo in(" +
        tipi + ")";
    if (!gestioni.empty())
        sql += " and Movimenti.idGestione in(" + gestioni + ")";
    // Actual entries are stored with Tipo 1 and budget entries with Tipo 0, so variants 5 and 105
    // differ in this condition and not in their sorting.
    sql += std::string(" and Movimenti.Tipo=") + (consuntivo ? "1" : "0");
    // Only the entries of a supplier with a part still to pay; an entry without payments has all of it to pay.
    if (ordine == 6)
        sql += " and Movimenti.Importo>coalesce(Movimenti.Pagato,0) and Movimenti.idFornitore is not null";
    sql += filtri;
    if (!lavori.empty())
        sql += " and Movimenti.idLavoro in(" + lavori + ")";
    return sql + " order by " + OrdineNullPrima(OrdineElenco(ordine).Chiavi);
}

// Works in a fixed sequence: selections, widths and filters, heading rows, query, entries, totals.
// The user's choice of accounts or works comes before DestroyRows, so cancelling there leaves the
// grid as it was.
void clsStampaGridMovimentiOrd::CreaRighe()
{
    const int variante = Variante();
    const bool consuntivo = variante >= 100;
    const int ordine = consuntivo ? variante - 100 : variante;
    const Ordine& scelta = OrdineElenco(ordine);
    const clsString titolo =
        clsString(consuntivo ? "Movimenti Consuntivo" : "Movimenti Preventivo") + clsString(scelta.Suffisso);
    vornbase::clsCInts gestioni;
    // The order by work skips this choice and leaves gestioni empty, so its query has no condition
    // on management accounts and takes the chosen works across them. The other orders leave lavori
    // empty in the same way.
    if (ordine != 8 && Gestione.ScegliGestioni(&gestioni, true).IsEmpty())
        return;
    vornbase::clsCInts lavori;
    if (ordine == 8 && (ScegliLavoro(nullptr, &lavori, Gestione.idCondominio) <= 0 || lavori.Count() == 0))
        return;
    // Copies the break fields of the order into the members. RottureCodice has room for ten
    // levels, and the longest list in the table has three.
    Livelli = static_cast<int>(scelta.Livelli.size());
    for (int livello = 0; livello < Livelli; ++livello) {
        RottureCodice[livello].CampoChiave = clsString(scelta.Livelli[livello].first);
        RottureCodice[livello].CampoEtichetta = clsString(scelta.Livelli[livello].second);
    }

    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // In a budget list the columns marked SoloConsuntivo get width 0 whatever their variable says.
    // Their cells are still added to the rows, so the column numbers stay the same.
    int larghezze[std::size(kColonne)];
    for (std::size_t i = 0; i < std::size(kColonne); ++i)
        larghezze[i] = kColonne[i].SoloConsuntivo && !consuntivo
                           ? 0
                           : Griglia->GetVarInt(clsString(kColonne[i].Variabile), kColonne[i].Letta);
    // Index 16 is the notes column. When it has a width the notes are printed there; otherwise
    // DescrizioneMovimento puts them under the description.
    const bool colonnaNote = larghezze[16] > 0;
    std::string condizioni;
    bool avviso = false;
    for (const auto& [variabile, colonna] : kFiltri) {
        // An empty filter adds no condition and does not turn on the notice. The conditions of
        // several filters are joined with "and", so an entry has to meet them all.
        clsString testo = Griglia->GetVarStr(clsString(variabile));
        testo.Lower();
        if (testo.IsEmpty())
            continue;
        avviso = true;
        condizioni += " and " + condavero::CondizioneLike(colonna, testo.ToStdString());
    }
    const bool dataEffettiva = Griglia->GetVarBool(clsString("dataeffettiva"), false);
    const bool soloNoRiparto = Griglia->GetVarBool(clsString("solonoriparto"), false);
    const int daNumero = Griglia->GetVarInt(clsString("daNumMov"), 0);
    const int aNumero = Griglia->GetVarInt(clsString("aNumMov"), 0);
    // The range works only with both ends set: from 10 to 20 filters, while from 10 with the end
    // left at 0 adds no condition.
    const bool intervallo = daNumero > 0 && aNumero > 0;
    avviso = avviso || dataEffettiva || intervallo;

    Griglia->SetTitleRows(1);
    for (std::size_t i = 0; i < std::size(kColonne); ++i)
        Griglia->SetColumnWidthDmm(static_cast<int>(i), larghezze[i]);
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, gestioni);
    StampaPiedeGriglia();
    for (const ColonnaMovimenti& colonna : kColonne)
        Griglia->AddCell(clsString(colonna.Intestazione), Stile(*this, "titoli"));
    Griglia->SelectNextRow();

    // An empty list of types would leave "in()" in the query, so nothing is read without at least
    // one type.
    const clsString tipi = ScegliTipiCapitolo();
    if (tipi.IsEmpty())
        return;
    if (intervallo)
        condizioni += " and Movimenti.Numero>=" + std::to_string(daNumero) + " and Movimenti.Numero <=" +
                      std::to_string(aNumero);
    if (soloNoRiparto)
        condizioni += " and Movimenti.bNonRipartire=" + sqlEngine->SqlTrue();
    const std::string sql = TestoQuery(variante, tipi.ToStdString(), TestoIds(gestioni), condizioni, TestoIds(lavori));

    // These are members and may still hold the groups of an earlier run. A previous key of -1
    // means that no group is open yet, which keeps the first record from printing a subtotal.
    for (int livello = 0; livello < Livelli; ++livello) {
        RotturaCodice& r = RottureCodice[livello];
        r.Chiave = r.ChiavePrecedente = -1;
        r.Etichetta = clsString();
        r.Entrate = r.Uscite = r.Saldi = r.Interessi = db::Currency();
    }
    db::Currency entrate, uscite, saldi, interessi, pagato, daPagare, netto, ritenute, ritenuteDaPagare;
    const auto righe = ApriRighe(sql);
    // Without a result set the notice and the title are still updated, so the preview does not
    // keep showing the progress text.
    if (righe == nullptr) {
        AvvisoFiltri(Anteprima, avviso);
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    const int vuota = 0;
    const auto importo = [](db::Currency valore) { return TestoImporto(valore, false); };
    // Prints the subtotal of a group and clears its sums for the next one. Expenses carry a
    // negative sign, so the group's balance is a plain sum: income 500 and expenses -300 give 200.
    // It has to run before the label is replaced, because it prints the label of the group being
    // closed.
    const auto chiudi = [&](RotturaCodice& r) {
        Griglia->AddCells(2, vuota, clsString());
        Griglia->AddCell(clsString("Totale ") + r.Etichetta + clsString(" "), Stile(*this, "etichette"));
        Griglia->AddCell(importo(SommaImporti(SommaImporti(r.Entrate, r.Uscite), SommaImporti(r.Saldi, r.Interessi))),
                         Stile(*this, "totali"));
        for (db::Currency valore : {r.Uscite, r.Entrate, r.Saldi, r.Interessi})
            Griglia->AddCell(importo(valore), Stile(*this, "totali"));
        Griglia->AddCells(6, vuota, clsString());
        Griglia->SelectNextRow();
        r.Entrate = r.Uscite = r.Saldi = r.Interessi = db::Currency();
    };
    // Handles one record, or the end of the data when fine is set; in that case no field may be
    // read and only the open groups are closed.
    ScorriRighe(righe.get(), [&](bool fine) {
        db::TDataSet* riga = righe.get();
        // A level changes with its own key or with any level outside it.
        bool cambiata[std::size(RottureCodice)] = {};
        // The change passes from each level to those inside it. If work 1 ends and work 2 begins
        // with the same table and chapter, their own keys are equal, and without this step the
        // entries of both works would run into one chapter subtotal.
        for (int livello = 0; livello < Livelli; ++livello) {
            RotturaCodice& r = RottureCodice[livello];
            if (!fine)
                r.Chiave = GetFieldAsInt(riga, r.CampoChiave.ToStdString());
            cambiata[livello] = fine || r.Chiave != r.ChiavePrecedente || (livello > 0 && cambiata[livello - 1]);
        }
        // Groups close from the innermost outwards, so a chapter's subtotal comes before that of
        // its table. The loop that opens new groups runs the other way.
        for (int livello = Livelli - 1; livello >= 0; --livello)
            if (cambiata[livello] && RottureCodice[livello].ChiavePrecedente != -1)
                chiudi(RottureCodice[livello]);
        if (fine)
            return false;
        for (int livello = 0; livello < Livelli; ++livello) {
            RotturaCodice& r = RottureCodice[livello];
            if (!cambiata[livello])
                continue;
            r.ChiavePrecedente = r.Chiave;
            r.Etichetta = GetFieldAsString(riga, r.CampoEtichetta.ToStdString());
            Griglia->AddCells(2, vuota, clsString());
            Griglia->AddCell(r.Etichetta, Stile(*this, "titoli"));
            Griglia->AddCells(11, vuota, clsString());
            Griglia->SelectNextRow();
        }

        // The chapter's sign decides the direction of the amount. Order 4 reverses it for types
        // other than D and M, which also swaps income and expense in the class chosen below.
        const char tipo = PrimoCarattereCampo(riga, "TipCap");
        int segno = GetFieldAsInt(riga, "Segno");
        if (ordine == 4 && tipo != 'D' && tipo != 'M')
            segno = -segno;
        db::Currency ammontare = GetFieldAsCurrency(riga, "Importo");
        if (segno < 0)
            ammontare.Val = -ammontare.Val;
        // Payments take the same sign as the amount so that they can be subtracted from it. With
        // Importo 100, Pagato 60, PagatoRit 10 and sign -1, the values are -100, -60 and -10, and
        // what remains is -30; for type E that becomes 30.
        const db::Currency pagatoRiga = db::Currency::FromScaled(GetFieldAsCurrency(riga, "Pagato").Val * segno);
        const db::Currency pagatoRit = db::Currency::FromScaled(GetFieldAsCurrency(riga, "PagatoRit").Val * segno);
        db::Currency daPagareRiga = db::Currency::FromScaled(ammontare.Val - pagatoRiga.Val - pagatoRit.Val);
        if (tipo == 'E')
            daPagareRiga.Val = -daPagareRiga.Val;
        // The withholding is signed in the same way. An amount of -100 with a withholding of -20,
        // of which -10 is paid, gives a net of -80 and -10 still to pay.
        const db::Currency ritenuta = db::Currency::FromScaled(GetFieldAsCurrency(riga, "Ritenuta").Val * segno);
        const db::Currency nettoRiga = db::Currency::FromScaled(ammontare.Val - ritenuta.Val);
        const db::Currency ritenutaDaPagare = db::Currency::FromScaled(ritenuta.Val - pagatoRit.Val);
        // Decides whether the entry enters the four classes, and through them the subtotals and
        // the running balance. Order 4 leaves out type V alone; the other orders leave out V, P,
        // B, D and M.
        const bool contato = ordine == 4 ? tipo != 'V' : tipo != 0 && !TipoTra(tipo, "VPBDM");
        const bool noRiparto = GetFieldAsBool(riga, "bNonRipartire");
        db::Currency classi[4]{};  // expenses, incomes, previous balances, interest
        if (contato && !noRiparto) {
            const int classe = tipo == 'I' ? 3 : tipo == 'S' ? 2 : segno > 0 ? 1 : 0;
            classi[classe] = ammontare;
        }
        // An entry outside the classes shows its amount in a style of its own and leaves the class
        // cells blank. One marked as not to be divided has zero classes instead, so it does not
        // move the balance either.
        const bool divisa = !noRiparto && !contato;
        const char* stileImporto = noRiparto ? "noriparto" : contato ? "importi" : "importidivisi";

        // A derived entry shows both numbers, such as 12/3.
        clsString numero = clsString::FromStdString(std::to_string(GetFieldAsInt(riga, "Numero")));
        if (GetFieldAsInt(riga, "Derivato") != 0)
            numero += clsString::FromStdString("/" + std::to_string(GetFieldAsInt(riga, "Derivato")));
        Griglia->AddCell(numero, Stile(*this, "indici"));
        // With dataeffettiva on, the payment date replaces the entry date where there is one. This
        // changes the printed date only; the query goes on sorting by Movimenti.Data.
        const db::TDateTime pagamento = GiornoCampo(riga, "DataPagamento");
        const db::TDateTime data =
            dataEffettiva && !IsFieldNull(riga, "DataPagamento") ? pagamento : GiornoCampo(riga, "Data");
        Griglia->AddCell(clsString::FromStdString(condavero::TestoDataBreve(data)), Stile(*this, "date"));
        Griglia->AddCell(DescrizioneMovimento(riga, ordine, colonnaNote), Stile(*this, "voci"));
        Griglia->AddCell(importo(ammontare), Stile(*this, stileImporto));
        const char* stiliClassi[] = {"uscite", "entrate", "saldi", "interessi"};
        for (int classe = 0; classe < 4; ++classe)
            Griglia->AddCell(divisa ? clsString() : importo(classi[classe]), Stile(*this, stiliClassi[classe]));
        // The totals are updated before the balance cell is written, so the balance includes the
        // row it stands on.
        uscite = SommaImporti(uscite, classi[0]);
        entrate = SommaImporti(entrate, classi[1]);
        saldi = SommaImporti(saldi, classi[2]);
        interessi = SommaImporti(interessi, classi[3]);
        Griglia->AddCell(importo(SommaImporti(SommaImporti(entrate, uscite), SommaImporti(saldi, interessi))),
                         Stile(*this, "saldoprogressivo"));
        // Number and date of the document share a cell, on two lines when both exist; either can
        // be missing without leaving an empty line.
        std::string fattura;
        const clsString numeroDocumento = GetFieldAsString(riga, "NumeroDocumento");
        if (!numeroDocumento.IsEmpty())
            fattura = "N. " + numeroDocumento.ToStdString();
        const std::string dataDocumento = condavero::TestoDataBreve(GiornoCampo(riga, "DataDocumento"));
        if (!dataDocumento.empty())
            fattura += (fattura.empty() ? "" : "\n") + dataDocumento;
        Griglia->AddCell(clsString::FromStdString(fattura), Stile(*this, "voci"));
        Griglia->AddCell(pagatoRiga.Val != 0 && !IsFieldNull(riga, "DataPagamento")
                             ? clsString::FromStdString(condavero::TestoDataBreve(pagamento))
                             : clsString(),
                         Stile(*this, "date"));
        // Paid and still to pay are printed, and added to their totals, only for counted entries
        // of a chapter marked bStampaDaPagare and of a type outside the list. The other branch
        // must still add two cells, or the columns that follow would shift to the left.
        if (!noRiparto && tipo != 0 && !TipoTra(tipo, "VPBRAOSFZ") && GetFieldAsBool(riga, "bStampaDaPagare") &&
            !divisa) {
            Griglia->AddCell(importo(pagatoRiga), Stile(*this, "importi"));
            Griglia->AddCell(importo(daPagareRiga), Stile(*this, "importi"));
            pagato = SommaImporti(pagato, pagatoRiga);
            daPagare = SommaImporti(daPagare, daPagareRiga);
        } else {
            Griglia->AddCells(2, Stile(*this, "importi"), clsString());
        }
        Griglia->AddCell(importo(nettoRiga), Stile(*this, "importi"));
        Griglia->AddCell(importo(ritenuta), Stile(*this, "importi"));
        Griglia->AddCell(importo(ritenutaDaPagare), Stile(*this, "importi"));
        // Net and withholding are totalled over each printed row, including those outside the four
        // classes, so the net total need not agree with the balance.
        netto = SommaImporti(netto, nettoRiga);
        ritenute = SommaImporti(ritenute, ritenuta);
        ritenuteDaPagare = SommaImporti(ritenuteDaPagare, ritenutaDaPagare);
        Griglia->AddCell(GetFieldAsString(riga, "NoteBrevi"), Stile(*this, "voci"));
        Griglia->SelectNextRow();
        // The amounts go to every open level at once. Closing a group therefore passes nothing to
        // the level above; doing so would count its entries twice.
        for (int livello = 0; livello < Livelli; ++livello) {
            RotturaCodice& r = RottureCodice[livello];
            r.Uscite = SommaImporti(r.Uscite, classi[0]);
            r.Entrate = SommaImporti(r.Entrate, classi[1]);
            r.Saldi = SommaImporti(r.Saldi, classi[2]);
            r.Interessi = SommaImporti(r.Interessi, classi[3]);
        }
        return true;
    });

    // Two rows close the list, labels and then values. The blank runs keep each figure under its
    // column: three cells before the amount, then three for the running balance, document data and
    // payment date.
    Griglia->AddCells(3, vuota, clsString());
    for (const char* etichetta : {"Saldo\nGestione", "Totale\nUscite", "Totale\nEntrate", "Totale\nSaldi",
                                  "Totale\nInteressi"})
        Griglia->AddCell(clsString(etichetta), Stile(*this, "etichette"));
    Griglia->AddCells(3, vuota, clsString());
    for (const char* etichetta : {"Totale\nPagato", "Totale\nDa pagare"})
        Griglia->AddCell(clsString(etichetta), Stile(*this, "etichette"));
    Griglia->AddCells(1, vuota, clsString());
    Griglia->SelectNextRow();
    Griglia->AddCells(3, vuota, clsString());
    // Equals the running balance of the last entry, and is zero when the query returns no records.
    const db::Currency saldoGestione = SommaImporti(SommaImporti(entrate, uscite), SommaImporti(saldi, interessi));
    for (db::Currency valore : {saldoGestione, uscite, entrate, saldi, interessi})
        Griglia->AddCell(importo(valore), Stile(*this, "totali"));
    Griglia->AddCells(3, vuota, clsString());
    for (db::Currency valore : {pagato, daPagare, netto, ritenute, ritenuteDaPagare})
        Griglia->AddCell(importo(valore), Stile(*this, "totali"));
    Griglia->AddCells(1, vuota, clsString());
    AvvisoFiltri(Anteprima, avviso);
    ImpostaTitoloAnteprima(titolo);
}
