// The TAB lists of the postal bulletins: one line per notice, in the layout the printing service of each kind
// reads.
#include "screen/flows/MAV.h"

#include "engine/VornBase/clsCSV.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/FileSicuro.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/ItalianFormats.h"

#include <stdexcept>
#include <string>
#include <string_view>

using vornbase::clsString;

namespace {

// The names stand in the same order as the cells that EsportaRigheMAV builds for a notice, 23 in
// this layout and 10 in the other. A column added, dropped or moved here has to change there too,
// or the values slide under the wrong heading.
constexpr const char* kIntestazione8 =
    "RigaDestinatario1\tRigaDestinatario2\tRigaDestinatario3\tRigaDestinatario4\tEstero\tNOME1\tINDIRIZZO\tCAP\t"
    "DEST\tPROV\tIBAN\tDOM\tVAR011-VAR02D\tVAR01S-VAR08S\tCS1-12\tVAR01A-VAR40A\tNOTE01-NOTE20\tVCAMPOT\tXRATAT\t"
    "SCADET\tVCAMPO1-12\tXRATA1-12\tSCADE1-12";
constexpr const char* kIntestazioneS = "PROG\tDATA PAGAMENTO\tIMPORTO\tCAUSALE\tCODICE DEBITORE\tDESCRIZIONE "
                                       "DEBITORE\tINDIRIZZO DEBITORE\tCAP\tCOMUNE\tPROVINCIA";

// Cuts without padding: a text of n characters or fewer comes back whole.
clsString Primi(const clsString& testo, int n)
{
    return testo.Length() > n ? testo.Left(n) : testo;
}

// Cuts first and pads after, so a field that must hold its position in a line is neither too long
// nor too short.
clsString Riempito(const clsString& testo, int n)
{
    clsString t = Primi(testo, n);
    if (t.Length() < n)
        t.PadRight(' ', n);
    return t;
}

// The first cell opens the new line and the others follow on it. An empty cell must still be
// passed, since it holds the place of its column.
void AggiungiRiga(vornbase::clsCSV& tabella, std::initializer_list<clsString> celle)
{
    bool nuova = true;
    for (const clsString& cella : celle) {
        tabella.AddField(cella, nuova);
        nuova = false;
    }
}

void AggiungiIntestazione(vornbase::clsCSV& tabella, const char* intestazione)
{
    // The heading is read as a one-line TAB table and copied cell by cell, so it gets into the
    // list by the same way as the notices.
    vornbase::clsCSV righe(clsString(intestazione), '\t');
    bool nuova = true;
    for (int c = 0; c < righe.GetColumnCount(); ++c) {
        tabella.AddField(righe.GetCell(0, c), nuova);
        nuova = false;
    }
}

// Written under a temporary name and renamed into place, so that a failed write leaves no half list.
bool ScriviFileLista(const clsString& testo, const clsString& percorso)
{
    // The length is given outright, so the text is taken by its size and not up to a terminator.
    return vornbase::ScriviFileSicuro(percorso.SystemPath(),
                                      std::string_view(testo.Buffer(), static_cast<std::size_t>(testo.Length())));
}

}  // namespace

// Builds the whole list in memory and writes it in one go at the end, so an error raised halfway
// through the rows leaves no file and leaves the current flow as it was.
bool EsportaRigheMAV(clsFlussoMAV& flusso, int idMav, const clsString& cartella, char layout)
{
    const bool postale896 = layout == '8';
    vornbase::clsCSV tabella('\t');
    AggiungiIntestazione(tabella, postale896 ? kIntestazione8 : kIntestazioneS);
    // The left join keeps a notice whose person is not found: it still counts and goes out with
    // empty personal fields. The order by row id gives the same sequence, and the same progressive
    // numbers, at a new export of the same rows.
    clsSmartDataSet righe("select RigheMAV.idRigaMAV,RigheMAV.Scadenza,RigheMAV.Importo,RigheMAV.TestoRiga,"
                          "Persone.Titolo,Persone.Nominativo,Persone.NomePrivacy,Persone.CF,Persone.Indirizzo,"
                          "Persone.Indirizzo2,Persone.CAP,Persone.Comune,Persone.Provincia from RigheMAV left join "
                          "Persone on RigheMAV.idPersona=Persone.idPersona where RigheMAV.idMAV=" +
                              std::to_string(idMav) + " order by RigheMAV.idRigaMAV",
                          false);
    if (righe.GetDataSet() == nullptr)
        return false;
    db::Currency totale;
    int numero = 0;
    for (; !righe.Eof(); righe.Next()) {
        const db::Currency importo = righe.GetCurrency("Importo");
        // A notice of zero takes no line and no number: amounts of 10, 0 and 20 go out as numbers
        // 1 and 2.
        if (importo.Val == 0)
            continue;
        totale.Val += importo.Val;
        ++numero;
        const clsString nome =
            (flusso.UsaNomePrivacy ? righe.GetString("NomePrivacy") : righe.GetString("Nominativo")).Trim();
        const clsString importoTesto(db::formats::FormatCurrency("0.00", importo).c_str());
        clsString codice;
        // The code comes from the id of the notice's row and not from the person, so two notices
        // to the same person have different codes.
        codice.AssignInt64(righe.GetInt("idRigaMAV"), 10, 16);
        const vornbase::clsDateTime scadenza = righe.GetDateValue("Scadenza", 0);
        const clsString indirizzo = righe.GetString("Indirizzo").Trim();
        const clsString cap = righe.GetString("CAP").Trim();
        const clsString comune = righe.GetString("Comune").Trim();
        const clsString provincia = righe.GetString("Provincia").Trim();
        const clsString testo = righe.GetString("TestoRiga").Trim();
        if (postale896) {
            // Fixed positions: 41 characters for postcode and town, a blank and 2 for the province
            // make 44, the limit of the other address lines. With "00100 ROMA" the province still
            // starts at the 43rd character.
            const clsString destinatario4 =
                Riempito(cap + " " + comune, 41) + " " + Riempito(Primi(provincia, 2), 2);
            AggiungiRiga(tabella, {Primi(righe.GetString("Titolo").Trim(), 44), Primi(nome, 44), Primi(indirizzo, 44),
                                   destinatario4, clsString(), Primi(nome, 37), Primi(indirizzo, 44), Primi(cap, 5),
                                   Primi(comune, 30), Primi(provincia, 2), clsString("S"), clsString(), clsString(),
                                   clsString(), Primi(testo, 32), clsString(), clsString(), codice, importoTesto,
                                   scadenza.IsEmpty() ? clsString() : scadenza.FormatDateDMY(false), clsString(),
                                   clsString(), clsString()});
        } else {
            // This layout carries a due date with a two-digit year, so a date that would read back
            // as another one stops the whole list before a file exists.
            if (const std::string errore = ScadenzaNonScrivibile(nome, scadenza); !errore.empty())
                throw std::runtime_error(errore);
            // A missing due date becomes six zeros, which keeps the width of a ddmmyy date.
            AggiungiRiga(tabella, {clsString() + numero,
                                   scadenza.IsEmpty() ? clsString("000000") : scadenza.FormatDateDDMMYY(),
                                   importoTesto, Primi(testo, 110), codice, Primi(nome, 90), Primi(indirizzo, 30),
                                   Primi(cap, 5), Primi(comune, 23), Primi(provincia, 2)});
        }
    }
    // A list without notices would send the printing service nothing to print.
    if (numero == 0)
        return false;
    // Flow 12 in layout "8" gives CNDV_B896_8_12.txt. A new export of that flow in the same folder
    // and layout has the same name.
    const clsString percorso =
        clsString::JoinedPath(cartella, clsString("CNDV_B896_") + clsString().AssignChar(layout) + "_" + idMav + ".txt");
    if (!ScriviFileLista(tabella.ToText('\t'), percorso))
        return false;
    // The flow takes the new values after the file is in place; a failed write returns before this
    // point.
    cbi::clsFlussoCBI* corrente = flusso.currentFlow;
    corrente->filePath = percorso;
    // Currency counts ten-thousandths, so dividing by 100 gives cents: 150.25 is held as 1502500
    // and becomes 15025, which is then read back with two decimals.
    corrente->total = static_cast<int>(totale.Val / 100);
    corrente->dispositionCounter = numero;
    (void)corrente->totalAmount.SetScaled(corrente->total, 2);
    return true;
}
