/*
 * Holds what the withholding-tax reports share: a table that binds class names to constructors, a
 * table that binds style names to handle slots, the arithmetic and text of the nine amounts,
 * null-tolerant field readers and small date helpers. It also builds the default cells of three
 * tax-form modules as placeholders between "#" signs. AssicuraModuloFiscale writes those cells to
 * the database when the module row is not there yet, inside one transaction. The field readers
 * turn a missing row, a closed one, an absent field or a null into zero or empty text.
 */
#include "screen/reports/fiscal/StampeFiscali.h"

#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/Edizione.h"
#include "engine/fiscal/clsCU.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/PrintText.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/print/preview/ElencoStampe.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/fiscal/clsStampaGridRiepilogoRitenute.h"
#include "screen/reports/fiscal/clsStampaGridRiepilogoRitenuteOld.h"
#include "screen/reports/fiscal/clsStampaWord770.h"
#include "screen/reports/fiscal/clsStampaWordCertificazioneRitenute.h"
#include "screen/reports/fiscal/clsStampaWordF24.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

using vornbase::clsString;

namespace {

// The one list behind both CreaStampaFiscale and RegistraStampeFiscali: a report class added here
// is known to both, and the text must be the name under which the report is asked for.
constexpr VoceStampa kCostruite[] = {
    {"clsStampaGridRiepilogoRitenute", NuovaStampa<clsStampaGridRiepilogoRitenute>},
    {"clsStampaGridRiepilogoRitenuteDettagliata", NuovaStampa<clsStampaGridRiepilogoRitenuteDettagliata>},
    {"clsStampaGridRiepilogoRitenuteOld", NuovaStampa<clsStampaGridRiepilogoRitenuteOld>},
    {"clsStampaWordCertificazioneRitenute", NuovaStampa<clsStampaWordCertificazioneRitenute>},
    {"clsStampaWord770", NuovaStampa<clsStampaWord770>},
    {"clsStampaWordF24", NuovaStampa<clsStampaWordF24>},
    {"clsStampaWordF24Ritenute", NuovaStampa<clsStampaWordF24Ritenute>},
};

// Each name leads to the slot where the report keeps that style's handle. Two names given the same
// number would overwrite each other's handle.
constexpr SlotStile kSlotStili[] = {
    {"default", clsStampaBaseCondavero::StileDefault},
    {"testata", clsStampaBaseCondavero::StileTestata},
    {"piede", clsStampaBaseCondavero::StilePiede},
    {"righe", clsStampaBaseCondavero::StileRighe},
    {"colonne", clsStampaBaseCondavero::StileColonne},
    {"importi", clsStampaBaseCondavero::StileImporti},
    {"note", clsStampaBaseCondavero::StileNote},
    {"spazi", clsStampaBaseCondavero::StileSpazi},
    {"titoli", 5},
    {"nomi", 6},
    {"totali", 7},
    {"etichette", 8},
    {"cellevuote", 9},
    {"subtotali", 10},
    {"fornitori", 11},
    {"cf", 12},
    {"cf2", 13},
    {"cf3", 14},
    {"codtributo", 15},
    {"fornitore", 16},
    {"condomini", 17},
    {"mesi", 18},
    {"sfondo", 19},
    {"spaziato", 20},
    {"testo", 21},
    {"codici", 22},
    {"saldi", 23},
};

// One shipped cell of a tax-form module: its page (0 every page), place and size in tenths of a millimetre.
struct CellaSpedita {
    int Pagina;
    int x;
    int y;
    int w;
    int h;
    std::string Testo;
};

// Placeholders laid out in reading order, two columns of boxes from the top of the page down.
void Colonne(std::vector<CellaSpedita>& celle, int pagina, int inizio, const std::vector<std::string>& testi)
{
    // Even indexes go left and odd ones right. With inizio 250, index 5 gives row 2 and column 1,
    // so x is 150+950=1100 and y is 250+150=400. The steps of 950 and 75 exceed the box of 900 by
    // 65, leaving gaps of 50 and 10.
    for (std::size_t i = 0; i < testi.size(); ++i) {
        const int riga = static_cast<int>(i / 2);
        const int colonna = static_cast<int>(i % 2);
        celle.push_back({pagina, 150 + colonna * 950, inizio + riga * 75, 900, 65, "#" + testi[i] + "#"});
    }
}

std::string Tre(int n)
{
    char testo[8];
    std::snprintf(testo, sizeof testo, "%03d", n);
    return testo;
}

std::vector<CellaSpedita> CelleCertificazione()
{
    std::vector<CellaSpedita> celle;
    Colonne(celle, 1, 250,
            {"AnnoFiscale", "CondCF", "Condominio", "CondAttivit", "CondIndirizzo", "CondIndirizzo2", "CondCAP",
             "CondComune", "CondProvincia", "CondTelefono", "CondEMail", "ForCF", "ForCognome", "ForNome",
             "Fornitore", "ForSesso", "ForNascitaData", "ForDataNascitaG", "ForDataNascitaM", "ForDataNascitaA",
             "ForNascitaComune", "ForNascitaProvincia", "ForComune1", "ForProvincia1", "ForCodiceComune1",
             "ForComune2", "ForProvincia2", "ForCodiceComune2", "ForIndirizzo", "ForIndirizzo2", "ForCAP",
             "ForEMail", "ForPIVA", "ForCFEstero", "ForLuogoEstero", "ForViaEstero", "ForCodiceStatoEstero",
             "ForCFRappresentante", "giorno", "mese", "anno", "Firma"});
    // The order of this list is the reading order on page 2. Its 31 entries fill 16 rows, the last
    // one at y 250+15*75=1375.
    std::vector<std::string> punti = {"ForCF", "AnnoFiscale", "CU01", "CU02", "CU03", "Totale", "CU04", "CU05",
                                      "CU06"};
    // The zero in front keeps two digits: 7 gives "CU07" and 12 gives "CU12".
    for (int i = 7; i <= 23; ++i)
        punti.push_back("CU" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (const char* punto : {"Imponibile", "Esente", "IVA", "CU34", "CU35"})
        punti.emplace_back(punto);
    Colonne(celle, 2, 250, punti);
    return celle;
}

std::vector<CellaSpedita> Celle770()
{
    std::vector<CellaSpedita> celle;
    std::vector<std::string> testi = {"AnnoFiscale", "CondCF", "Condominio", "CondAttivit", "CondIndirizzo",
                                      "CondIndirizzo2", "CondCAP", "CondComune", "CondProvincia", "CondTelefono",
                                      "CondEMail", "Firma", "giorno", "mese", "anno", "CU01", "CU02", "CU03",
                                      "CU06", "Totale", "Esente", "Imponibile", "IVA", "CU04", "CU05"};
    for (int i = 7; i <= 23; ++i)
        testi.push_back("CU" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    testi.emplace_back("CU34");
    testi.emplace_back("CU35");
    Colonne(celle, 1, 250, testi);
    celle.push_back({2, 150, 250, 900, 65, "#CondCF#"});
    constexpr int kCampi[] = {1, 2, 7, 11, 14};
    constexpr int kLarghezze[] = {300, 380, 380, 300, 300};
    // The second page is a table of rows 2 to 13 and five columns. A name joins row and field
    // number, three digits each: the first cell is #ST002001# at y 400, the last #ST013014# at y
    // 400+11*90=1390.
    for (int riga = 2; riga <= 13; ++riga) {
        int x = 150;
        for (int i = 0; i < 5; ++i) {
            celle.push_back({2, x, 400 + (riga - 2) * 90, kLarghezze[i], 70, "#ST" + Tre(riga) + Tre(kCampi[i]) + "#"});
            x += kLarghezze[i] + 20;
        }
    }
    return celle;
}

std::vector<CellaSpedita> CelleF24()
{
    std::vector<CellaSpedita> celle;
    Colonne(celle, 0, 250,
            {"intestazione", "banca", "agenzia", "prov", "CF", "cognome", "via", "comune2", "prov2", "abi", "cab",
             "cc"});
    constexpr const char* kRighe[] = {"codicetrib", "rateazione", "annorif", "impdeb", "impcred"};
    constexpr int kLarghezze[] = {250, 250, 250, 450, 450};
    // Row 7 has only the two amount columns, but x advances for the skipped columns too, so
    // impdeb7 and impcred7 stay under the amounts of the rows above, at x 960 and 1430.
    for (int riga = 1; riga <= 7; ++riga) {
        int x = 150;
        for (int i = 0; i < 5; ++i) {
            if (riga < 7 || i >= 3)
                celle.push_back({0, x, 800 + (riga - 1) * 80, kLarghezze[i], 65,
                                 std::string("#") + kRighe[i] + std::to_string(riga) + "#"});
            x += kLarghezze[i] + 20;
        }
    }
    celle.push_back({0, 150, 1400, 120, 65, "#+1#"});
    // Four balances to a line: saldo 4 stands at x 150+3*470=1560, y 1480, and saldo 5 starts the
    // second line at x 150, y 1560.
    for (int saldo = 1; saldo <= 7; ++saldo)
        celle.push_back({0, 150 + ((saldo - 1) % 4) * 470, 1480 + ((saldo - 1) / 4) * 80, 400, 65,
                         "#saldo" + std::to_string(saldo) + "#"});
    return celle;
}

}  // namespace

std::unique_ptr<clsStampaBaseCondavero> CreaStampaFiscale(const clsString& classe, TfrmAnteprima* anteprima, int id)
{
    return CreaDaElenco(kCostruite, classe, anteprima, id);
}

void RegistraStampeFiscali()
{
    RegistraElenco(kCostruite);
}

namespace fiscali {

int IndiceStile(const char* nome)
{
    // The global qualifier picks the shared lookup, which takes the table, and not this wrapper of
    // the same name.
    return ::IndiceStile(kSlotStili, nome);
}

void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice)
{
    ::ChiediStili(stampa, kSlotStili, nomi, cornice);
}

int Stile(const clsStampaBaseCondavero& stampa, const char* nome)
{
    return ::Stile(stampa, kSlotStili, nome);
}

Importi ImportiRitenuta(db::Currency ritenuta, db::Currency pagatoRit, db::Currency imponibile, db::Currency esente,
                        db::Currency iva, db::Currency importo, db::Currency pagato)
{
    // The positions are a contract with CelleImporti and the column headings. With 200 withheld,
    // 50 of it paid, a total of 1220 and 500 paid to the supplier, v[2] is 150, v[6] is 1020 and
    // v[8] is 520. The differences are taken on the scaled values, and v[8] needs v[6] first.
    Importi v{};
    v[0] = ritenuta;
    v[1] = pagatoRit;
    v[2] = db::Currency::FromScaled(ritenuta.Val - pagatoRit.Val);
    v[3] = imponibile;
    v[4] = esente;
    v[5] = iva;
    v[6] = db::Currency::FromScaled(importo.Val - ritenuta.Val);
    v[7] = pagato;
    v[8] = db::Currency::FromScaled(v[6].Val - pagato.Val);
    return v;
}

void Somma(Importi& totale, const Importi& voce)
{
    // The derived amounts can be added like the others, because the sum of the differences equals
    // the difference of the sums.
    for (std::size_t i = 0; i < totale.size(); ++i)
        totale[i].Val += voce[i].Val;
}

namespace {

// An amount with two decimals and the euro sign; a zero, the commonest, is written once.
std::string TestoEuro(db::Currency importo)
{
    static const std::string zero = condavero::ImportoConValuta(db::Currency(), true, "\x80");
    return importo.Val == 0 ? zero : condavero::ImportoConValuta(importo, true, "\x80");
}

}  // namespace

std::vector<clsString> CelleImporti(const Importi& importi, bool espanso)
{
    std::vector<clsString> celle;
    if (espanso) {
        celle.reserve(importi.size());
        for (const db::Currency& importo : importi)
            celle.push_back(clsString::FromStdString(TestoEuro(importo)));
        return celle;
    }
    celle.reserve(3);
    // Group 0 takes amounts 0 to 2, group 1 takes 3 to 5 and group 2 takes 6 to 8, so reordering
    // Importi would put figures under the wrong heading.
    for (std::size_t gruppo = 0; gruppo < 3; ++gruppo) {
        std::string testo;
        for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0)
                testo += '\xA7';
            testo += TestoEuro(importi[gruppo * 3 + i]);
        }
        celle.push_back(clsString::FromStdString(testo));
    }
    return celle;
}

clsString ImportoModulo(double importo)
{
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.2f", importo);
    std::string risultato = testo;
    // The decimal point becomes a comma only after formatting. A tiny negative such as -0.004
    // rounds to "-0,00", and the test below removes its sign.
    for (char& c : risultato)
        if (c == '.')
            c = ',';
    if (risultato == "-0,00")
        risultato = "0,00";
    return clsString::FromStdString(risultato);
}

double ImportoCampo(db::TDataSet* riga, const char* campo)
{
    const db::TField* f = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

clsString CampoMaiuscolo(db::TDataSet* riga, const char* campo)
{
    const db::TField* f = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    if (f == nullptr || f->IsNull())
        return clsString();
    // Conversion from UTF-8 comes first, so trimming and capitals work on the converted text and
    // not on its raw bytes.
    clsString testo = clsString::FromStdString(f->AsString()).FromUtf8();
    testo.Trim();
    return condavero::UpperText(testo);
}

double GiornoCampo(db::TDataSet* riga, const char* campo)
{
    const db::TField* f = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    if (f == nullptr || f->IsNull())
        return 0;
    try {
        // The whole part is the day: 45000.75 becomes 45000. A value that cannot be read as a date
        // counts as no date.
        return std::floor(f->AsDateTime().Val);
    } catch (const std::exception&) {
        return 0;
    }
}

clsString Cifre(long long numero, int cifre)
{
    char testo[32];
    // The width is a minimum and counts the sign: 7 with three digits gives "007", 1234 stays
    // "1234" and -7 gives "-07".
    std::snprintf(testo, sizeof testo, "%0*lld", cifre, numero);
    return clsString(testo);
}

db::TDateTime Oggi()
{
    const vornbase::clsDateTime oggi = fiscale::Oggi();
    return db::EncodeDateTime({oggi.GetYear(), oggi.GetMonth(), oggi.GetDay()});
}

std::pair<int, int> AnnoMesePrecedente(db::TDateTime oggi)
{
    // No month is longer than 31 days, so this always leaves the current month, and it never goes
    // back past the previous one: 30 April gives 30 March, 28 February gives 28 January, and 31
    // January gives 31 December of the year before.
    const db::TDateTime giorno{condavero::FineMese(oggi).Val - 31};
    return {condavero::AnnoData(giorno), condavero::MeseData(giorno)};
}

std::pair<db::TDateTime, db::TDateTime> PeriodoMese(int anno, int mese)
{
    if (mese >= 1 && mese <= 12) {
        const db::TDateTime inizio = db::EncodeDateTime({anno, mese, 1});
        return {inizio, condavero::FineMese(inizio)};
    }
    return {db::EncodeDateTime({anno, 1, 1}), db::EncodeDateTime({anno, 12, 31})};
}

std::string CampoDataAmmesso(const std::string& testo)
{
    // The comparison ignores case but the result is the list's own spelling: "datapagamento"
    // returns "DataPagamento".
    for (const char* campo : {"Data", "DataPagamento", "DataDocumento"})
        if (strcasecmp(campo, testo.c_str()) == 0)
            return campo;
    return std::string();
}

int AssicuraModuloFiscale(const clsString& nome)
{
    const std::string letterale = DbString(nome);
    const std::string cerca = "select idModulo from Moduli where Nome=" + letterale;
    int id = SelectInt(cerca);
    // A module already stored is returned as it is and its cells are not rewritten, so changes
    // made to them stay.
    if (id != 0 || sqlEngine == nullptr)
        return id;
    // A name that matches none of the three forms leaves the list empty: the module row is then
    // written without cells.
    std::vector<CellaSpedita> celle;
    if (nome == clsString(fiscale::kModuloCertificazione))
        celle = CelleCertificazione();
    else if (nome == clsString(fiscale::kModulo770))
        celle = Celle770();
    else if (nome == clsString(kModuloF24))
        celle = CelleF24();
    // The module row and its cells belong together, so both are written under one transaction. An
    // insert that fails returns 0 before Commit is reached.
    clsTransaction scope(*sqlEngine);
    if (DbExecute("insert into Moduli(Nome,Sistema) values(" + letterale + "," + sqlEngine->SqlTrue() + ")") < 0)
        return 0;
    // The new row's id is read back by name with the same query used for the first search.
    id = SelectInt(cerca);
    int ordine = 0;
    for (const CellaSpedita& c : celle)
        if (DbExecute("insert into CelleModulo(idModulo,Pagina,Copia,x,y,w,h,Stile,Testo,Ordine) values(" +
                      std::to_string(id) + "," + std::to_string(c.Pagina) + ",0," + std::to_string(c.x) + "," +
                      std::to_string(c.y) + "," + std::to_string(c.w) + "," + std::to_string(c.h) + ",'campi'," +
                      DbString(clsString::FromStdString(c.Testo)) + "," + std::to_string(++ordine) + ")") < 0)
            return 0;
    return scope.Commit() ? id : 0;
}

}  // namespace fiscali
