#include "Conti.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace strada::test {

namespace {

bool Bisestile(int anno)
{
    return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
}

int GiornoDellAnno(int anno, int mese, int giorno)
{
    static const int primi[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return primi[mese - 1] + giorno + (mese > 2 && Bisestile(anno) ? 1 : 0);
}

std::string Data(int giorno, int mese, int anno)
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d/%02d/%04d", giorno, mese, anno);
    return testo;
}

// Rounded half away from zero.
Centesimi Quoziente(Centesimi numeratore, Centesimi denominatore)
{
    const Centesimi q = numeratore / denominatore;
    const Centesimi r = numeratore % denominatore;
    return 2 * std::llabs(r) >= denominatore ? q + (numeratore < 0 ? -1 : 1) : q;
}

}  // namespace

std::string Spesa::ImportoTesto() const
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%lld,%02lld", Importo / 100, Importo % 100);
    return testo;
}

std::string Vendita::Data(int anno) const
{
    return test::Data(1, 7, anno);
}

int Vendita::GiorniVenditore(int anno) const
{
    return GiornoDellAnno(anno, 7, 1) - 1;
}

std::string DataPagamento(int anno)
{
    char testo[8];
    std::snprintf(testo, sizeof testo, "0502%02d", anno % 100);
    return testo;
}

int GiorniAnno(int anno)
{
    return Bisestile(anno) ? 366 : 365;
}

std::vector<Fornitore> Fornitori()
{
    return {{"Pulizie Lampo srl", "Imprese di pulizia"},
            {"Elettrica Nord snc", "Manutentori"},
            {"Assicurazioni Riva spa", "Assicurazioni"},
            {"Studio Tecnico Sole", "Professionisti (ritenuta 20%)"}};
}

std::vector<std::string> Persone()
{
    return {"Rossi Mario",  "Bianchi Anna", "Verdi Luca",    "Neri Paola",   "Gallo Piero",
            "Conti Sara",   "Costa Elena",  "Fontana Ugo",   "Greco Ida",    "Lombardi Ezio",
            "Marino Rita",  "Moretti Carlo", "Barbieri Nino", "Ferri Luisa", "Villa Marco", "Rossi Giulia"};
}

std::vector<Unita> UnitaFixture()
{
    return {{1, "1", "Scala A", "Rossi Mario", "", 95, 90},      {1, "2", "Scala A", "Bianchi Anna", "", 85, 85},
            {2, "3", "Scala A", "Verdi Luca", "Ferri Luisa", 80, 85}, {2, "4", "Scala A", "Neri Paola", "", 90, 80},
            {3, "5", "Scala A", "Gallo Piero", "", 75, 80},      {3, "6", "Scala A", "Conti Sara", "", 75, 80},
            {1, "7", "Scala B", "Costa Elena", "", 100, 90},     {1, "8", "Scala B", "Fontana Ugo", "", 85, 85},
            {2, "9", "Scala B", "Greco Ida", "Villa Marco", 80, 85}, {2, "10", "Scala B", "Lombardi Ezio", "", 90, 80},
            {3, "11", "Scala B", "Marino Rita", "", 75, 80},     {3, "12", "Scala B", "Moretti Carlo", "", 70, 80}};
}

std::vector<Capitolo> Capitoli()
{
    return {{"Amministrazione", true, 240000},
            {"Assicurazione fabbricato", true, 180000},
            {"Manutenzione ordinaria", true, 300000},
            {"Pulizia scale", false, 360000},
            {"Luce scale", false, 120000}};
}

std::vector<Spesa> SpeseAnno(int anno)
{
    const std::vector<Capitolo> capitoli = Capitoli();
    const std::vector<Fornitore> fornitori = Fornitori();
    std::vector<Spesa> spese;
    for (int i = 0; i < 40; ++i) {
        const Capitolo& capitolo = capitoli[i % capitoli.size()];
        const Fornitore& fornitore = fornitori[i % fornitori.size()];
        // Amounts with every kind of cent; dates from January to December.
        const Centesimi importo = 4567 + 1237 * i + (i % 7) * 11;
        spese.push_back({capitolo.Nome, fornitore.Ditta, Data(1 + (i * 7) % 28, 1 + i % 12, anno), importo});
    }
    return spese;
}

Centesimi Riparto::QuotaUnita(const std::vector<Unita>& unita, const std::string& interno) const
{
    for (std::size_t i = 0; i < unita.size(); ++i)
        if (unita[i].Interno == interno)
            return Quote[0][i] + Quote[1][i];
    return 0;
}

Riparto Ripartisci(const std::vector<Spesa>& spese, const std::vector<Unita>& unita)
{
    Riparto riparto;
    const std::vector<Capitolo> capitoli = Capitoli();
    for (int t = 0; t < 2; ++t)
        riparto.Quote[t].assign(unita.size(), 0);
    for (const Spesa& spesa : spese) {
        bool tabellaA = true;
        for (const Capitolo& capitolo : capitoli)
            if (capitolo.Nome == spesa.Capitolo)
                tabellaA = capitolo.TabellaA;
        const int t = tabellaA ? 0 : 1;
        riparto.PerTabella[t] += spesa.Importo;
        ++riparto.Spese[t];
        for (std::size_t i = 0; i < unita.size(); ++i)
            riparto.Quote[t][i] += spesa.Importo * (tabellaA ? unita[i].MillesimiA : unita[i].MillesimiB);
    }
    // The exact shares in thousandths of a cent, to the cent at the end.
    for (int t = 0; t < 2; ++t)
        for (Centesimi& quota : riparto.Quote[t])
            quota = Quoziente(quota, 1000);
    return riparto;
}

Centesimi QuotaPerGiorni(Centesimi importo, int giorni, int giorniTotali)
{
    return Quoziente(importo * giorni, giorniTotali);
}

std::string Euro(Centesimi importo)
{
    const Centesimi assoluto = std::llabs(importo);
    std::string intero = std::to_string(assoluto / 100);
    for (int i = static_cast<int>(intero.size()) - 3; i > 0; i -= 3)
        intero.insert(static_cast<std::size_t>(i), ".");
    char cent[8];
    std::snprintf(cent, sizeof cent, ",%02lld", assoluto % 100);
    return (importo < 0 ? "-" : "") + intero + cent;
}

Centesimi PreventivoTabella(bool tabellaA)
{
    Centesimi totale = 0;
    for (const Capitolo& capitolo : Capitoli())
        if (capitolo.TabellaA == tabellaA)
            totale += capitolo.Preventivo;
    return totale;
}

}  // namespace strada::test

namespace strada::test {

Centesimi PreventivoUnita(const Unita& unita)
{
    return Quoziente(PreventivoTabella(true) * unita.MillesimiA + PreventivoTabella(false) * unita.MillesimiB, 1000);
}

}  // namespace strada::test

namespace strada::test {

namespace {

constexpr std::size_t kRecord = 120;

long long Numero(const std::string& record, std::size_t posizione, std::size_t larghezza)
{
    return std::atoll(record.substr(posizione - 1, larghezza).c_str());
}

std::string Cifre(long long numero, std::size_t larghezza)
{
    std::string testo = std::to_string(numero);
    return std::string(larghezza > testo.size() ? larghezza - testo.size() : 0, '0') + testo;
}

std::vector<std::string> Record(const std::string& testo)
{
    std::vector<std::string> righe;
    std::istringstream in(testo);
    for (std::string riga; std::getline(in, riga);) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (!riga.empty())
            righe.push_back(riga);
    }
    return righe;
}

}  // namespace

std::map<std::string, Centesimi> PrimaRataPerPersona()
{
    std::map<std::string, Centesimi> dovuto;
    for (const Unita& u : UnitaFixture())
        dovuto[u.Proprietario == kCoobbligato.Titolare ? kCoobbligato.Persona : u.Proprietario] += PreventivoUnita(u) / 4;
    return dovuto;
}

FlussoLetto LeggiFlusso(const std::string& testo)
{
    FlussoLetto letto;
    for (const std::string& r : Record(testo)) {
        ++letto.Record;
        if (r.size() != kRecord)
            continue;
        if (r.compare(1, 2, "14") == 0)
            letto.PerDebitore[Numero(r, 98, 16)] += Numero(r, 34, 13);
        if (r.compare(1, 2, "EF") == 0) {
            letto.Disposizioni = static_cast<int>(Numero(r, 46, 7));
            letto.Totale = Numero(r, 53, 15) + Numero(r, 68, 15);
        }
    }
    return letto;
}

std::string EsitoBanca(const std::string& flusso, long long nonPagante, const std::string& giorno)
{
    std::vector<std::string> esito;
    int disposizioni = 0;
    Centesimi dare = 0;
    Centesimi avere = 0;
    bool saltata = false;
    for (std::string r : Record(flusso)) {
        if (r.size() != kRecord)
            return std::string();
        const std::string codice = r.substr(1, 2);
        if (codice == "IM") {
            esito.push_back(r);
            continue;
        }
        if (codice == "EF") {
            r.replace(45, 7, Cifre(disposizioni, 7));
            r.replace(52, 15, Cifre(dare, 15));
            r.replace(67, 15, Cifre(avere, 15));
            r.replace(82, 7, Cifre(static_cast<long long>(esito.size()) + 1, 7));
            esito.push_back(r);
            continue;
        }
        if (codice == "14") {
            saltata = Numero(r, 98, 16) == nonPagante;
            if (!saltata) {
                ++disposizioni;
                // Paid on the day, value the same day.
                r.replace(10, 6, giorno);
                r.replace(16, 6, giorno);
                (r[46] == '-' ? dare : avere) += Numero(r, 34, 13);
            }
        }
        if (saltata)
            continue;
        r.replace(3, 7, Cifre(disposizioni, 7));
        esito.push_back(r);
    }
    std::string testo;
    for (const std::string& r : esito)
        testo += r + "\r\n";
    return testo;
}

}  // namespace strada::test
