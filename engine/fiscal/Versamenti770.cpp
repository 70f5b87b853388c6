/*
 * Turns the stored text of a 770 flow back into a readable list of payments.
 * ElencoVersamentiFlusso reads the stored files from DatiFlusso, takes their "D" lines and passes
 * each to LeggiCampiST, which splits the coded fields into rows and columns. The list is then
 * built from those rows, a few columns being reformatted and given a fixed place in the output
 * line. The field codes are the only link between the two steps, so the column numbers used in the
 * second must match the digits read in the first.
 */
#include "engine/fiscal/Versamenti770.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"

#include <array>
#include <memory>

using vornbase::clsString;

namespace {

// Offset from zero of the first coded field, which is column 90 of the record. It equals the
// length of the fixed part that clsCU::ApriRecordD writes: 1+16+8+3+25+20+16 = 89.
constexpr int kInizioCampi = 89;
// A field is 8 characters of code and 16 of value. In "ST002001" the digits after the two letters
// give row 2 and column 1.
constexpr int kCampo = 24;
constexpr int kCodice = 8;

// The value of the digits (blanks around them allowed); 0 for anything else.
int NumeroCampo(const clsString& testo)
{
    // "002" gives 2 and "12A" gives 0. Callers take 0 as "not a field", which works because rows
    // and columns count from 1.
    clsString cifre(testo);
    cifre.Trim();
    if (cifre.IsEmpty() || !cifre.ContainsOnly(clsString("0123456789")))
        return 0;
    return cifre.ToIntBase(10);
}

// The separator inserted after each of the given lengths, when the value is long enough.
clsString ConSeparatori(const clsString& valore, std::initializer_list<int> dopo, char separatore)
{
    // The lengths refer to the original value and must be ascending; inserite shifts them by the
    // separators already put in. "16022024" with 2 and 4 becomes "16/022024" and then
    // "16/02/2024". A value of one character comes back unchanged.
    clsString testo(valore);
    int inserite = 0;
    for (int posizione : dopo) {
        if (posizione + inserite > testo.Length())
            break;
        testo.InsertChar(posizione + inserite, separatore);
        ++inserite;
    }
    return testo;
}

}  // namespace

// Adds to righe without emptying it, so the caller passes a fresh collection for each record. A
// record whose first coded field is not of section ST adds nothing and returns 0.
int LeggiCampiST(const clsString& record, RigheST& righe)
{
    const clsString parte = record.FromPosition(kInizioCampi);
    if (!parte.StartsWith(clsString("ST")))
        return 0;
    int aggiunti = 0;
    for (int inizio = 0; inizio < parte.Length(); inizio += kCampo) {
        const clsString codice = parte.Mid(inizio, kCodice);
        clsString valore = parte.Mid(inizio + kCodice, kCampo - kCodice);
        valore.Trim();
        const int riga = NumeroCampo(codice.Mid(2, 3));
        const int colonna = NumeroCampo(codice.Mid(5, 3));
        // Also skips the blank padding and the end of the record: in a line of 1898 characters, 75
        // fields take 1800 after the first 89, and the last piece is 8 blanks and the "A", whose
        // code gives row 0.
        if (riga == 0 || colonna == 0)
            continue;
        vornbase::clsStrings* campi = righe.Get(&riga);
        if (campi == nullptr) {
            auto nuova = std::make_unique<vornbase::clsStrings>();
            campi = nuova.get();
            // The new row belongs to nuova until Add accepts it, and only then is it released to
            // the collection. If Add refuses it, the row is freed and the field skipped.
            if (righe.Add(&riga, campi) < 0)
                continue;
            nuova.release();
        }
        // The column is stored as a plain number, "001" becoming "1", and ElencoVersamentiFlusso
        // reads it back with NumeroCampo.
        campi->AddEntry(clsString() + colonna, valore);
        ++aggiunti;
    }
    return aggiunti;
}

int ElencoVersamentiFlusso(int idFlusso, vornbase::clsPCollection<clsString>& linee)
{
    if (idFlusso == 0)
        return linee.Count();
    clsSmartDataSet dati("select idCondominio,idDatiFlusso,Righe from DatiFlusso where idFlusso=" +
                             sqlEngine->SqlInt(idFlusso) + " order by idCondominio,idDatiFlusso",
                         false);
    for (; dati.GetDataSet() != nullptr && !dati.Eof(); dati.Next()) {
        const clsString testo = dati.GetString("Righe");
        if (testo.IsEmpty())
            continue;
        const clsString idCondominio = clsString("") + dati.GetInt("idCondominio");
        // Added before the records are looked at, so a stored file without payments still gives
        // its header line.
        linee.Add(new clsString(
            "\"CF Condominio\";\"periodo\";\"Ritenute\";\"Versato\";\"Tributo\";\"Data Vers.\";\"idCondominio\""));
        const vornbase::clsCStrings righeTesto = vornbase::clsCStrings::InitLines(testo);
        for (int i = 0; i < righeTesto.Count(); ++i) {
            const clsString* riga = righeTesto.GetItem(i);
            if (riga == nullptr || riga->FirstChar() != 'D')
                continue;
            RigheST campiST;
            LeggiCampiST(*riga, campiST);
            // The tax code in the fixed part of the record, right after the type letter, is the
            // default for its payments.
            clsString cf = riga->Mid(1, 16);
            for (int r = 0; r < campiST.Count(); ++r) {
                const int* numero = campiST.KeyAt(r);
                const vornbase::clsStrings* campi = campiST.GetAt(r);
                if (numero == nullptr || campi == nullptr)
                    continue;
                std::array<clsString, 7> valori;
                bool pieno = false;
                for (int c = 0; c < campi->Count(); ++c) {
                    const clsString* chiave = campi->KeyAt(c);
                    const int colonna = chiave == nullptr ? 0 : NumeroCampo(*chiave);
                    const clsString valore = campi->GetValueAt(c);
                    if (colonna == 0)
                        continue;
                    // Row 1 carries no payment. Its column 1 replaces the tax code for the rows
                    // visited after it in this record, and as pieno stays false the row gives no
                    // line of its own.
                    if (*numero == 1) {
                        if (colonna == 1)
                            cf = valore;
                        continue;
                    }
                    // Leaves rows 2 to 13, so one record gives at most 12 payment lines.
                    if (*numero > 13)
                        continue;
                    int posizione = -1;
                    clsString testoValore = valore;
                    // Places the columns in the order of the header: 1 period, 2 withholding, 7
                    // paid, 11 tax code, 14 payment date. A period "012024" is shown as "01-2024".
                    // Other columns keep position -1 and are dropped.
                    switch (colonna) {
                    case 1:
                        posizione = 1;
                        testoValore = ConSeparatori(valore, {2}, '-');
                        break;
                    case 2:
                        posizione = 2;
                        break;
                    case 7:
                        posizione = 3;
                        break;
                    case 11:
                        posizione = 4;
                        break;
                    case 14:
                        posizione = 5;
                        testoValore = ConSeparatori(valore, {2, 4}, '/');
                        break;
                    default:
                        break;
                    }
                    if (posizione < 0)
                        continue;
                    valori[static_cast<std::size_t>(posizione)] = testoValore.Quote('"');
                    pieno = true;
                }
                // A row with none of the listed columns gives no line. In a row that has some, the
                // missing ones stay empty between their semicolons, so the columns do not shift.
                if (!pieno)
                    continue;
                valori[0] = cf.Quote('"');
                valori[6] = idCondominio.Quote('"');
                clsString linea;
                for (std::size_t p = 0; p < valori.size(); ++p) {
                    if (p > 0)
                        linea.Append(clsString(";"));
                    linea.Append(valori[p]);
                }
                linee.Add(new clsString(linea));
            }
        }
    }
    return linee.Count();
}
