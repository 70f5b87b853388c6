// The statement files read into the normalised text, and the titles of its columns.
#include "screen/flows/Estratti.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCSV.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/platform/db/ItalianFormats.h"

#include <algorithm>
#include <string>

using vornbase::clsString;

namespace {

// The field of the line from the column, trailing blanks dropped; shorter or empty past the line's end.
clsString CampoCBI(const clsString& riga, int& colonna, int larghezza)
{
    // A line shorter than the layout is no error: the missing part reads as empty. The column
    // still moves on by the full width, so the fields that follow keep their places.
    clsString campo = colonna < riga.Length() ? riga.Mid(colonna, larghezza) : clsString();
    colonna += larghezza;
    campo.TrimRight(' ');
    return campo;
}

// A date "ddmmyy"; an empty field is no date, anything else than a day that exists refuses the file at its place
// saying why.
vornbase::clsDateTime DataCBI(const clsString& campo, int riga, int colonna)
{
    const std::string testo = campo.ToStdString();
    if (testo.empty())
        return {};
    // Only six digits go on to LeggiData, with slashes put in: "150324" is read as "15/03/24".
    // "310224" passes this test, and it is then for LeggiData to refuse it, since that day does
    // not exist.
    const bool cifre =
        testo.size() == 6 && std::all_of(testo.begin(), testo.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::string giornoMeseAnno =
        cifre ? testo.substr(0, 2) + "/" + testo.substr(2, 2) + "/" + testo.substr(4, 2) : std::string();
    const auto data = cifre ? vornbase::LeggiData(giornoMeseAnno) : std::nullopt;
    if (!data)
        throw vornbase::ErroreLettura(vornbase::LuogoRiga(riga, colonna),
                                      vornbase::DataNonValida(testo) + " (ggmmaa): " +
                                          vornbase::MotivoDataCifre(testo, "ggmmaa"));
    return vornbase::clsDateTime::InitFromParts(data->anno, data->mese, data->giorno);
}

// An amount padded with zeros on the left ("000000001.234,50"), the comma as decimal mark; two decimals.
double ImportoCBI(const clsString& campo, int riga, int colonna)
{
    std::string testo = campo.ToStdString();
    const std::size_t cifre = testo.find_first_not_of('0');
    // The padding goes but one digit must stay before the comma: "000000001234,50" loses eight
    // zeros and becomes "1234,50", while "000000000000,50" loses eleven of its twelve and becomes
    // "0,50". A field of zeros alone is left as it is.
    if (cifre != std::string::npos && cifre > 0)
        testo.erase(0, testo[cifre] >= '0' && testo[cifre] <= '9' ? cifre : cifre - 1);
    const auto importo = vornbase::LeggiImporto(testo);
    if (!importo)
        throw vornbase::ErroreLettura(vornbase::LuogoRiga(riga, colonna),
                                      vornbase::ImportoNonValido(campo.ToStdString()));
    // LeggiImporto counts in ten-thousandths: "1234,50" comes back as 12345000 and leaves here as
    // 1234.5.
    return static_cast<double>(*importo) / 10000.0;
}

// A missing date still fills its place with an empty cell, so the columns after it do not shift.
clsString TestoData(const vornbase::clsDateTime& data)
{
    return data.IsEmpty() ? clsString() : data.FormatDateDMY(false);
}

// Only the blank itself is dropped, wherever it stands: "Data Valuta" becomes "DataValuta".
clsString SenzaSpazi(const clsString& testo)
{
    clsString risultato;
    for (int i = 0; i < testo.Length(); ++i)
        if (testo.Buffer()[i] != ' ')
            risultato.AppendChar(static_cast<unsigned char>(testo.Buffer()[i]));
    return risultato;
}

// An empty filter cell accepts any text, which lets FiltraRigheEstratto test all its columns
// alike.
bool Contiene(const clsString& testo, const clsString& parte)
{
    return parte.IsEmpty() || testo.Contains(parte, false);
}

}  // namespace

// Only the very start is looked at, so a text with an empty line before its first record is taken
// as delimited text.
bool EstrattoCBI(const clsString& testo)
{
    return testo.StartsWith(clsString(" RH"), false) || testo.StartsWith(clsString(" EC"), false);
}

// Reads line by line, keeping in `corrente` the movement that the next "63" records belong to. A
// bad date or amount throws out of here, and the movements added until then stay in `righe`.
int LeggiEstrattoCBI(const clsString& testo, vornbase::clsPCollection<clsRigaCBIEstratto>& righe)
{
    clsRigaCBIEstratto* corrente = nullptr;
    int letti = 0;
    int posizione = 0;
    int numeroRiga = 0;
    while (posizione >= 0 && posizione < testo.Length()) {
        clsString riga = testo.NextToken('\n', posizione, false, false, 0);
        // Skipped lines are counted too, so the line number in a refusal is the one seen in the
        // file.
        ++numeroRiga;
        // Without this the CR would end up in the last field, and an empty line would not be seen
        // as empty.
        if (riga.Length() > 0 && riga.Buffer()[riga.Length() - 1] == '\r')
            riga = riga.Left(riga.Length() - 1);
        // A line that does not begin with a blank is passed over without closing the movement: a
        // "63" after it still joins the same one.
        if (riga.IsEmpty() || riga.Buffer()[0] != ' ')
            continue;
        const clsString tipo = riga.Mid(1, 2);
        // The blank and the two-character type take offsets 0 to 2. Each CampoCBI call moves
        // `colonna` on, so the order of the calls below is the record's layout and cannot be
        // changed.
        int colonna = 3;
        if (tipo == clsString("62")) {
            auto* movimento = new clsRigaCBIEstratto();
            // When the collection does not take the movement it is freed here, and its "63"
            // records are dropped rather than added to the previous movement.
            if (righe.Add(movimento) < 0) {
                delete movimento;
                corrente = nullptr;
                continue;
            }
            corrente = movimento;
            ++letti;
            movimento->NumeroProgressivo = CampoCBI(riga, colonna, 7);
            movimento->NumeroMovimento = CampoCBI(riga, colonna, 3);
            // The place of a field is its first column, counted from 1.
            int inizio = colonna + 1;
            // The start is saved beforehand because CampoCBI moves `colonna` before DataCBI can
            // report it: this field begins at offset 3 + 7 + 3 = 13, reported as column 14.
            movimento->DataValuta = DataCBI(CampoCBI(riga, colonna, 6), numeroRiga, inizio);
            inizio = colonna + 1;
            movimento->DataContabile = DataCBI(CampoCBI(riga, colonna, 6), numeroRiga, inizio);
            movimento->Segno = CampoCBI(riga, colonna, 1);
            inizio = colonna + 1;
            movimento->Importo = ImportoCBI(CampoCBI(riga, colonna, 15), numeroRiga, inizio);
            movimento->CausaleCBI = CampoCBI(riga, colonna, 2);
            movimento->Causale2 = CampoCBI(riga, colonna, 2);
            movimento->Riferimento1 = CampoCBI(riga, colonna, 16);
            movimento->Riferimento2 = CampoCBI(riga, colonna, 16);
            movimento->Riferimento3 = CampoCBI(riga, colonna, 19);
            movimento->Testo34 = CampoCBI(riga, colonna, 34);
        } else if (tipo == clsString("63")) {
            if (corrente == nullptr)
                continue;
            // The number on a "63" replaces the one its "62" gave, even when it is empty.
            corrente->NumeroProgressivo = CampoCBI(riga, colonna, 7);
            // Called only to step over three columns, so that the description starts at offset 13.
            CampoCBI(riga, colonna, 3);
            // The width is worked out before the call moves the column: 120 - 13 = 107 characters.
            // The blank added at the end keeps the words of successive "63" records apart, since
            // CampoCBI cuts trailing blanks.
            corrente->Descrizione += CampoCBI(riga, colonna, 120 - colonna) + " ";
        } else {
            // Any other record type closes the movement, so a stray "63" after it is ignored.
            corrente = nullptr;
        }
    }
    return letti;
}

clsString TestoEstrattoCBI(const vornbase::clsPCollection<clsRigaCBIEstratto>& righe)
{
    clsString testo(kIntestazioneEstrattoCBI);
    testo += "\r\n";
    for (int i = 0; i < righe.Count(); ++i) {
        const clsRigaCBIEstratto* r = righe.GetItem(i);
        if (r == nullptr)
            continue;
        // The file's amount has its sign in a separate field: "D" with 100,50 becomes minus
        // 100,50. Any other sign, or none, leaves the amount as read.
        const bool dare = r->Segno.CompareText("D", false) == 0;
        const double importo = dare ? -r->Importo : r->Importo;
        // The cells must follow the order of kIntestazioneEstrattoCBI, as titles and cells are
        // paired by position alone.
        testo += TestoData(r->DataContabile) + "\t" + TestoData(r->DataValuta) + "\t" +
                 db::formats::FormatFloat("0.00", importo).c_str() + "\t" + r->CausaleCBI + "\t" + r->Descrizione +
                 "\t" + r->NumeroProgressivo + "\r\n";
    }
    return testo;
}

clsString NormalizzaEstratto(const clsString& file, clsString& intestazione)
{
    intestazione.Clear();
    if (EstrattoCBI(file)) {
        vornbase::clsPCollection<clsRigaCBIEstratto> righe(1);
        LeggiEstrattoCBI(file, righe);
        intestazione = kIntestazioneEstrattoCBI;
        return TestoEstrattoCBI(righe);
    }
    // Rows read as RFC 4180, each written back with tabs (a tab or line end inside a cell becomes a blank); a row
    // of empty cells is left out.
    clsString testo;
    for (std::vector<std::string>& riga :
         vornbase::LeggiCSV(std::string_view(file.Buffer(), static_cast<std::size_t>(file.Length())))) {
        bool vuota = true;
        std::string linea;
        for (std::size_t c = 0; c < riga.size(); ++c) {
            vuota = vuota && riga[c].empty();
            // Tabs and line ends separate cells and rows in the normalised text; left inside a
            // cell they would shift the columns after it or cut the row in two.
            std::replace_if(riga[c].begin(), riga[c].end(), [](char x) { return x == '\t' || x == '\r' || x == '\n'; },
                            ' ');
            linea += (c == 0 ? "" : "\t") + riga[c];
        }
        if (!vuota)
            testo += clsString::FromStdString(linea + "\r\n");
    }
    return testo;
}

std::vector<clsString> TitoliOfferti(const clsString& tipoEstratto)
{
    static const char* const standard[] = {"DataContabile", "DataValuta", "Importo", "Divisa", "Causale",
                                           "Descrizione", "Canale", "Dare", "Avere", "Note", "Fornitore",
                                           "NumeroDoc", "?"};
    static const char* const mav[] = {"Codice", "Nominativo", "Indirizzo", "Cap", "Localita", "Importo", "Abi",
                                      "Cab", "DataIncasso", "DataValuta", "DataScadenza", "DataContabile", "MavKey",
                                      "CausaleMAV50", "CausaleMAV51", "CausaleMAV59", "Provvisorio",
                                      "CodiceFiscale", "?"};
    std::vector<clsString> titoli;
    if (tipoEstratto.CompareText("M", false) == 0) {
        for (const char* t : mav)
            titoli.emplace_back(t);
    } else {
        for (const char* t : standard)
            titoli.emplace_back(t);
    }
    return titoli;
}

bool CompletaTitoli(std::vector<clsString>& titoli, const std::vector<clsString>& intestazione,
                    const clsString& tipoEstratto)
{
    const std::vector<clsString> offerti = TitoliOfferti(tipoEstratto);
    // Every header column gets a slot; titles beyond the header are kept.
    if (titoli.size() < intestazione.size())
        titoli.resize(intestazione.size());
    bool completati = false;
    for (std::size_t c = 0; c < intestazione.size(); ++c) {
        // A title already set is never replaced, whatever the file's header says.
        if (!titoli[c].IsEmpty())
            continue;
        const clsString candidato = SenzaSpazi(intestazione[c]);
        for (const clsString& offerto : offerti) {
            // A cell "data valuta" matches "DataValuta" and is stored in the offered spelling. Two
            // columns with the same header both take the title.
            if (!candidato.IsEmpty() && candidato.Compare(offerto, false) == 0) {
                titoli[c] = offerto;
                completati = true;
                break;
            }
        }
    }
    return completati;
}

clsString FiltraRigheEstratto(const clsString& dati, const std::vector<clsString>& filtri)
{
    bool attivo = false;
    for (const clsString& f : filtri)
        attivo = attivo || !f.IsEmpty();
    vornbase::clsCSV tabella(clsString(dati), '\t');
    // With no filter set the text still passes through clsCSV, so both ways out give text written
    // by ToText.
    if (!attivo)
        return tabella.ToText('\t');
    vornbase::clsCSV filtrata('\t');
    for (int r = 0; r < tabella.Count(); ++r) {
        bool tenuta = true;
        // Row 0 is the header and skips the test. A data row stays only if each filter is found in
        // the cell of the same column; the first miss ends the search.
        for (std::size_t c = 0; r > 0 && tenuta && c < filtri.size(); ++c)
            tenuta = Contiene(tabella.GetCell(r, static_cast<int>(c)), filtri[c]);
        if (!tenuta)
            continue;
        const vornbase::clsCStrings* celle = tabella.GetRow(r);
        // The flag is true for the first cell only, which starts the new row.
        for (int c = 0; celle != nullptr && c < celle->Count(); ++c)
            filtrata.AddField(*celle->GetItem(c), c == 0);
    }
    return filtrata.ToText('\t');
}
