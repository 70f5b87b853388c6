/*
 * Builds instalment payment slips as placeholder pages filled from grouped database rows.
 * ImpostaStili declares the settings and their defaults, and CreaRighe reads them back, settles
 * which managements, instalments and persons to print, and runs one ordered query. The rows are
 * walked once: consecutive rows of the same group add up into one amount and one detail text, and
 * a change of group registers a slip, writes its placeholders into Variabili and fills a band of a
 * page. That walk depends on the query order, since a group is only recognised while its rows are
 * adjacent. A cancelled question leaves through Annullata, without reaching the preview.
 */
#include "screen/reports/instalments/clsStampaWordModuliBollettini.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/AmountWords.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/ScadenzeRate.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Bollettini.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornWord.h"
#include "screen/reports/instalments/StampeRate.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using vornbase::clsString;
using namespace condavero;
using namespace rate;

namespace {

// Two decimals rounded half away from zero, a decimal comma, '.' between thousands when asked, a plain '-'.
std::string DueDecimali(db::Currency importo, bool migliaia)
{
    const bool negativo = importo.Val < 0;
    // Adding 1 before negating and again after the cast keeps the most negative 64-bit value from
    // overflowing, as a plain -importo.Val would.
    const std::uint64_t modulo =
        negativo ? static_cast<std::uint64_t>(-(importo.Val + 1)) + 1 : static_cast<std::uint64_t>(importo.Val);
    // Val counts ten-thousandths, so adding 50 and dividing by 100 rounds to cents on the
    // magnitude: Val -12345678 becomes 123457 cents, and with thousands asked the text is
    // "-1.234,57".
    const std::uint64_t centesimi = (modulo + 50) / 100;
    std::string intera = std::to_string(centesimi / 100);
    if (migliaia)
        for (int i = static_cast<int>(intera.size()) - 3; i > 0; i -= 3)
            intera.insert(static_cast<std::size_t>(i), ".");
    // Adding 100 and dropping the first digit keeps the leading zero: 5 cents become 105, then
    // "05".
    const std::string decimali = std::to_string(centesimi % 100 + 100).substr(1);
    // The sign is tested after rounding, so Val -49 gives "0,00" and not "-0,00".
    return (negativo && centesimi != 0 ? "-" : "") + intera + "," + decimali;
}

// Whole cents, fractions dropped.
std::string Centesimi(db::Currency importo)
{
    // Integer division cuts toward zero, unlike the rounding in DueDecimali: Val 123456 gives
    // "1234" here and "12,35" there. A negative amount keeps its minus.
    return std::to_string(importo.Val / 100);
}

clsString Testo(const std::string& testo)
{
    return clsString::FromStdString(testo);
}

// Day 0 stands for a missing date and gives an empty text, so an absent date leaves its
// placeholder blank instead of showing the calendar's day zero.
std::string DataBreve(double giorno)
{
    return giorno == 0 ? std::string() : TestoDataBreve(db::TDateTime{giorno});
}

std::string DataLunga(double giorno)
{
    return giorno == 0 ? std::string() : TestoData(db::TDateTime{giorno});
}

// A cancelled question, or a refused query already said: the print ends with what it holds.
struct Annullata {};

// The movement a receipt or notice is printed for.
struct Movimento {
    // An id left at 0 means the movement does not settle that choice: CreaRighe then asks for the
    // management, instalment or person, and adds no condition for the unit.
    int idGestione = 0;
    int idPersona = 0;
    int idUnita = 0;
    int idRata = 0;
    db::Currency Importo;
    // Read only for the #pagato# and #data_pag# placeholders; without a movement they come out as
    // a zero amount and an empty date.
    db::Currency Pagato;
    double Data = 0;
    double DataPagamento = 0;
};

// Names added with empty values to the table that CreaRighe hands to PubblicaMacro. They are put
// in before the first row's person data, so that data is not blanked by them.
constexpr const char* kSegnapostiEditor[] = {
    "#dettaglio#",   "#id#",          "#nr#",          "#interni#",     "#ratanetta#",       "#ratanettacent#",
    "#ratanetta/99#", "#totrata#",    "#totrata/99#",  "#totratacent#", "#totratamille#",    "#codicebarre#",
    "#ok#",          "#dataoggi#",    "#numrata#",     "#numerorata#",  "#gestione#",        "#esercizio#",
    "#speseincasso#", "#datarata#",   "#causale#",     "#testorata#",   "#ricevo/rendo#",    "#pagato#",
    "#data_pag#",    "#progressivorata#", "#ese_inizio#", "#ese_fine#"};

}  // namespace

// The base settings come first, then the ones particular to slips. CreaRighe reads these variables
// by the same names, so a renamed key would silently fall back to the default given at the reading
// side.
void clsStampaWordModuliBollettini::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // The label is kept with a blank after it: trimmed here, so the line reads "Interno 12: ...".
    const std::string dettaglio =
        clsString(Gestione.InternoCondominio).Trim().ToStdString() + " #interno#: #ratainterno#\xA7";
    // The list holds a raw pointer into dettaglio, which is why that text is a named local that
    // outlives the call and not a temporary. The #interno# and #ratainterno# marks inside it are
    // replaced row by row in CreaRighe.
    DichiaraVariabili(*this, {{"speseincasso", "0"},
                              {"bandeperpagina", "1"},
                              {"altezzabanda", "0"},
                              {"maxrighedettaglio", "4"},
                              {"testodettaglio", dettaglio.c_str()},
                              {"testoextrarighe", "..."},
                              {"convaluta", "1"},
                              {"tipopagamento", "0"},
                              {"raggruppaunita", "1"},
                              {"raggruppascadenze", "0"},
                              {"SommaScadenze", "0"},
                              {"ratenegative", "0"},
                              {"ricevo", "SI RICEVE DA"},
                              {"rendo", "SI RENDE A"},
                              {"SceltaTipoPagamento", "0"},
                              {"copie", "0"},
                              {"copia_x", "0"},
                              {"copia_y", "0"},
                              {"copia_scelta", "0"}});
    for (const char* vecchia : {"copia", "numerorata", "titolosemplice"})
        Dispositivo->RemoveVar(clsString(vecchia));
}

// Runs in three stages: settings and choices, the query, then a single walk over the rows that
// prints each group when the next one begins. The old cells are destroyed before any question is
// asked, so cancelling leaves the document without them.
void clsStampaWordModuliBollettini::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    // Declared outside the try so that the handler for failures can close the query before it
    // touches the title.
    std::unique_ptr<db::TDataSet> righe;
    try {
        const int maxRighe = Documento->GetVarInt(clsString("maxrighedettaglio"), 4);
        const clsString extraRighe = Documento->GetVarStr(clsString("testoextrarighe"));
        const clsString testoDettaglio = Documento->GetVarStr(clsString("testodettaglio"));
        // A setting of zero or less counts as one band, which puts each slip on its own page.
        const int bande = std::max(1, Documento->GetVarInt(clsString("bandeperpagina"), 1));
        const int altezza = Documento->GetVarInt(clsString("altezzabanda"), 0);
        int tipoPagamento = Documento->GetVarInt(clsString("tipopagamento"), 0);
        // The sense is reversed here: with raggruppaunita on, units of one person share a slip;
        // with it off, a change of unit starts a new one.
        const bool perUnita = !Documento->GetVarBool(clsString("raggruppaunita"), true);
        const bool raggruppaScadenze = Documento->GetVarBool(clsString("raggruppascadenze"), false);
        const bool sommaScadenze = Documento->GetVarBool(clsString("SommaScadenze"), false);
        const bool conValuta = Documento->GetVarBool(clsString("convaluta"), true);
        const db::Currency spese = db::Currency::FromScaled(Documento->GetVarCurr(clsString("speseincasso"), 0));
        const bool rateNegative = Documento->GetVarBool(clsString("ratenegative"), false);
        const bool sceltaTipo = Documento->GetVarBool(clsString("SceltaTipoPagamento"), false);
        // Byte 0x80 is the euro sign in the Windows Western code page, the same single-byte
        // encoding as the accented letters in the messages below.
        const std::string valuta = conValuta ? "\x80" : "";
        const clsString ricevo = Documento->GetVarStr(clsString("ricevo"));
        const clsString rendo = Documento->GetVarStr(clsString("rendo"));

        if (sceltaTipo) {
            // The answer goes straight into the TipoPagamento condition of the query, and 0 adds
            // no condition, which fits "Tutti" at the head of the list. Reordering the entries
            // would change which kind is selected.
            tipoPagamento = ScegliDaElenco(
                nullptr, clsString(), vornbase::clsStrings::InitSplit(
                                          clsString("Tutti,Nessuno,Bollettino Postale,Bollettino Bancario,MAV / "
                                                    "Freccia,Bonifico,Contanti,Assegno"),
                                          ','),
                false, clsString("Scegli il tipo di pagamento"));
            // A list that failed has been told: no slip is printed for every kind in its place.
            if (tipoPagamento < 0)
                throw Annullata{};
        }

        Movimento m;
        if (Parametro != 0) {
            const auto movimento = ApriRighe(
                "select Movimenti.idGestione,Movimenti.idPersona,Movimenti.idUnita,Movimenti.Importo,"
                "Movimenti.Data,Movimenti.idRata,Movimenti.Pagato,Movimenti.DataPagamento from Movimenti left join "
                "Rate on Movimenti.idRata=Rate.idRata where Movimenti.idMovimento=" + std::to_string(Parametro));
            // A null result means the query was refused, which differs from an empty one: with no
            // row, m keeps its zeros and the questions below are asked.
            if (movimento == nullptr)
                throw Annullata{};
            if (!movimento->Eof()) {
                m.idGestione = GetFieldAsInt(movimento.get(), "idGestione");
                m.idPersona = GetFieldAsInt(movimento.get(), "idPersona");
                m.idUnita = GetFieldAsInt(movimento.get(), "idUnita");
                m.idRata = GetFieldAsInt(movimento.get(), "idRata");
                m.Importo = GetFieldAsCurrency(movimento.get(), "Importo");
                m.Pagato = GetFieldAsCurrency(movimento.get(), "Pagato");
                m.Data = Giorno(movimento.get(), "Data");
                m.DataPagamento = Giorno(movimento.get(), "DataPagamento");
            }
        }
        const bool conMovimento = Parametro != 0;

        vornbase::clsCInts gestioni;
        vornbase::clsCInts rate;
        vornbase::clsCInts persone;
        // The same pattern serves the three choices: an id taken from the movement is used alone,
        // otherwise the user is asked, and an answer of zero or less ends the print. The
        // management comes first because the instalment question receives the chosen managements.
        if (m.idGestione != 0)
            gestioni.AddCopies(m.idGestione, 1);
        else if (ScegliGestione(nullptr, &gestioni, clsString(), 0, nullptr) <= 0)
            throw Annullata{};
        if (m.idRata != 0)
            rate.AddCopies(m.idRata, 1);
        else if (ScegliRate(nullptr, &rate, &gestioni) <= 0)
            throw Annullata{};
        if (m.idPersona != 0)
            persone.AddCopies(m.idPersona, 1);
        else if (ScegliPersona(nullptr, &persone, nullptr, clsString("Scegli la Persona")) <= 0)
            throw Annullata{};

        // Loaded once for the chosen managements and instalments, then searched by idRata for each
        // row to find its number and text.
        ScadenzeRate scadenze;
        TestoScadenzeRate(Gestione, scadenze, gestioni, &rate);

        std::string sql =
            "select Gestioni.Descrizione as Gestione,Gestioni.Straordinaria,Esercizi.Descrizione as Esercizio,"
            "Esercizi.Inizio,Esercizi.Fine,RateTotali.idGestione,RateTotali.idPersona,RateTotali.Causale,"
            "RateTotali.idUnita,RateTotali.Rata,RateTotali.ProgressivoRata,Persone.Ordine,Persone.Nominativo,"
            "Persone.Titolo,Persone.Indirizzo,Persone.Indirizzo2,Persone.CAP,Persone.Comune,Persone.Provincia,"
            "Persone.Telefono,Persone.Telefono2,Persone.Telefono3,Persone.Fax,Persone.EMail,Persone.EMail2,"
            "Persone.PEC,Rate.idRata,Rate.Data,Unita.idCondominio,Unita.Interno,Unita.Ordine as OrdineUnita from "
            "RateTotali left join Gestioni on RateTotali.idGestione=Gestioni.idGestione left join Esercizi on "
            "Gestioni.idEsercizio=Esercizi.idEsercizio left join Persone on RateTotali.idPersona=Persone.idPersona "
            "left join Rate on RateTotali.idRata=Rate.idRata left join Unita on RateTotali.idUnita=Unita.idUnita "
            "where RateTotali.idGestione in(" + TestoIds(gestioni) + ")";
        if (rate.Count() > 0)
            sql += " and Rate.idRata in(" + TestoIds(rate) + ")";
        if (persone.Count() > 0)
            sql += " and RateTotali.idPersona in(" + TestoIds(persone) + ")";
        if (tipoPagamento != 0)
            sql += " and RateTotali.TipoPagamento=" + std::to_string(tipoPagamento);
        if (m.idUnita != 0)
            sql += " and RateTotali.idUnita=" + std::to_string(m.idUnita);
        if (m.idRata != 0)
            sql += " and Rate.idRata=" + std::to_string(m.idRata);
        // Persons without an Ordine come first, because "is not null" sorts 0 before 1. Ending the
        // person part with idPersona keeps two people with the same name apart, so their rows
        // cannot interleave and split a group.
        sql += " order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,Persone.idPersona,";
        // Due dates sort ahead of units when each date gets its own slip, making equal dates
        // adjacent. When dates are grouped they are left out, so the rows of one unit stay
        // together across dates.
        if (!raggruppaScadenze)
            sql += "Rate.Data,Rate.idRata,";
        sql += "Unita.Ordine,Unita.Interno,Unita.idUnita";
        righe = ApriRighe(sql);
        if (righe == nullptr)
            throw Annullata{};

        vornbase::clsStrings editor(Gestione.TabellaMacro);
        for (const char* chiave : kSegnapostiEditor)
            editor.Put(clsString(chiave), clsString());
        if (!righe->Eof())
            SegnapostiPersona(editor, righe.get());

        const CelleLetteUnaVolta celle(*this);
        // The group being gathered and the row it last took.
        db::Currency A;
        clsString dettaglio;
        clsString interni;
        int k = 0;
        // The value -1 marks that no row has been taken yet, so the first call finds a change of
        // group but prints nothing.
        int persona = -1;
        int unita = -1;
        double scadenza = -1;
        double dataBollettino = 0;
        int conteggio = 0;
        int pagina = 0;
        int banda = 0;
        struct Ultima {
            int idGestione = 0;
            int idUnita = 0;
            double Scadenza = 0;
            int Progressivo = 0;
            clsString Gestione, Esercizio, Nominativo;
            double Inizio = 0, Fine = 0;
        } ultima;
        std::string senzaUnita;

        // The callback is also run with fine set, after the rows are over, to print the last
        // group; the row must not be read then, hence the -1 values. It returns true to go on and
        // false at the end.
        ScorriRighe(righe.get(), [&](bool fine) {
            db::TDataSet* r = righe.get();
            const int p = fine ? -1 : GetFieldAsInt(r, "idPersona");
            const int u = fine ? -1 : GetFieldAsInt(r, "idUnita");
            const double d = fine ? -1 : Giorno(r, "Data");
            // The person must match, the unit counts only when slips are split by unit, and the
            // date counts only when neither date option is on. With the defaults, one person's
            // units 3 and 4 due on the same day share a slip, while another due date starts a new
            // one.
            const bool continua = !fine && p == persona && (!perUnita || u == unita) &&
                                  (sommaScadenze || raggruppaScadenze || d == scadenza);
            if (!continua) {
                // A slip for a movement shows the movement's own amount and date in place of the
                // sum and date gathered from the rows.
                if (conMovimento) {
                    A = m.Importo;
                    dataBollettino = m.Data;
                }
                // Without ratenegative a group whose total is zero or below prints nothing; with
                // it, both zero and negative totals are printed.
                if (persona != -1 && (A.Val > 0 || rateNegative)) {
                    clsBollettino b;
                    b.idCondominio = Gestione.idCondominio;
                    b.idGestione = ultima.idGestione;
                    b.idPersona = persona;
                    b.idUnita = ultima.idUnita;
                    b.Importo = A;
                    // The unit, due date and management come from the last row of the group, since
                    // a slip has room for one of each while its amount may cover several rows.
                    b.Scadenza = db::TDateTime{ultima.Scadenza};
                    const int n = RegistraBollettino(b);
                    // A result of 0 means no slip number was given: the name is kept for the
                    // message after the preview, and no band is used up, so the next slip takes
                    // its place on the page.
                    if (n == 0) {
                        senzaUnita += "\n" + ultima.Nominativo.ToStdString();
                    } else {
                        // A is the net amount of the group and T adds the collection charge once
                        // per slip, however many rows were summed: 100 plus a charge of 2 gives a
                        // total of 102.
                        const db::Currency T = db::Currency::FromScaled(A.Val + spese.Val);
                        // Variabili still holds the values of the group's last row, such as the
                        // reason and the person data. These puts add the group totals and replace
                        // the row-level management and year before the page is filled.
                        const auto metti = [this](const char* chiave, const clsString& valore) {
                            Variabili.Put(clsString(chiave), valore);
                        };
                        metti("#idPersona#", clsString().AssignNumber(persona));
                        metti("#dettaglio#", dettaglio);
                        metti("#interni#", interni);
                        metti("#progressivorata#", clsString().AssignNumber(ultima.Progressivo));
                        metti("#gestione#", ultima.Gestione);
                        metti("#esercizio#", ultima.Esercizio);
                        metti("#ese_inizio#", Testo(DataBreve(ultima.Inizio)));
                        metti("#ese_fine#", Testo(DataBreve(ultima.Fine)));
                        metti("#ratanetta#", Testo(DueDecimali(A, false) + valuta));
                        metti("#ratanettacent#", Testo(Centesimi(A)));
                        metti("#ratanetta/99#", vornbase::AmountInWords(A.ToDouble()));
                        metti("#totrata#", Testo(DueDecimali(T, false) + valuta));
                        metti("#totratamille#", Testo(DueDecimali(T, true)));
                        metti("#totratacent#", Testo(Centesimi(T)));
                        metti("#totrata/99#", vornbase::AmountInWords(T.ToDouble()));
                        metti("#codicebarre#", CodiceBarreBollettino(n, A, db::TDateTime{dataBollettino}));
                        metti("#id#", CodiceBollettino(n));
                        metti("#nr#", clsString().AssignNumber(n));
                        metti("#ricevo/rendo#", A.Val >= 0 ? ricevo : rendo);
                        metti("#pagato#", Testo(DueDecimali(m.Pagato, false) + valuta));
                        metti("#data_pag#", Testo(DataBreve(m.DataPagamento)));
                        metti("#ok#", clsString("OK"));
                        // Slips stack downwards by altezza: with three bands the tops lie at the
                        // margin plus 0, 1 and 2 heights, and the fourth slip opens the next page
                        // at band 0.
                        RiempiPaginaCorrente(pagina, Documento->PageLeftMargin,
                                             Documento->PageTopMargin + banda * altezza, 10000, 10000);
                        if (++banda >= bande) {
                            ++pagina;
                            banda = 0;
                        }
                    }
                }
                // The reset runs at each change of group, printed or not, so a skipped group
                // leaves no amount, detail text or placeholder to the next one.
                A = db::Currency();
                dettaglio = interni = clsString();
                Variabili.Clear(true);
                k = 0;
            }
            if (fine)
                return false;

            const int idRata = GetFieldAsInt(r, "idRata");
            // The schedule may not know the instalment, so s can be null. With number 2 the text
            // is "2a rata Ordinaria"; without an entry it is just "rata Ordinaria".
            const clsScadenzaRata* s = CercaScadenza(scadenze, idRata);
            const clsString genere(GetFieldAsInt(r, "Straordinaria") != 0 ? "Straordinaria" : "Ordinaria");
            const clsString numeroRata =
                s != nullptr ? clsString().AssignNumber(s->NumeroRata) + "a rata " + genere : clsString("rata ") + genere;
            Variabili.Put(clsString("#gestione#"), GetFieldAsString(r, "Gestione"));
            Variabili.Put(clsString("#esercizio#"), Gestione.DescrizioneEsercizio);
            Variabili.Merge(Gestione.TabellaMacro, true);
            SegnapostiPersona(Variabili, r);
            Variabili.Put(clsString("#speseincasso#"), condavero::TestoImportoEuro(spese, conValuta));
            Variabili.Put(clsString("#datarata#"), Testo(DataLunga(d)));
            Variabili.Put(clsString("#causale#"), GetFieldAsString(r, "Causale"));
            Variabili.Put(clsString("#numrata#"), s != nullptr ? clsString().AssignNumber(s->NumeroRata) : clsString());
            Variabili.Put(clsString("#numerorata#"), numeroRata);
            // Left blank when a slip may join several due dates, as the text of one instalment
            // would not describe the sum. Otherwise the schedule's text is used, or the generic
            // one when there is no entry.
            Variabili.Put(clsString("#testorata#"), raggruppaScadenze || sommaScadenze ? clsString()
                                                    : s != nullptr                      ? s->TestoRata
                                                                                        : numeroRata);
            Variabili.Put(clsString("#dataoggi#"), Testo(DataLunga(condavero::Oggi().Val)));
            dataBollettino = d;

            // Counts rows read, not slips printed, so the message about missing instalments
            // appears only when the query gave no rows.
            ++conteggio;
            const db::Currency rata = GetFieldAsCurrency(r, "Rata");
            // Summed before the limit on detail lines is applied, so rows hidden behind the extra
            // text still count in the amount.
            A.Val += rata.Val;
            const clsString interno = GetFieldAsString(r, "Interno");
            Variabili.Put(clsString("#interno#"), interno);
            Variabili.Put(clsString("#ratainterno#"), Testo(condavero::ImportoConValuta(rata, conValuta, "\x80")));
            // Zero instalments take no detail line. With a limit of 4 and six non-zero rows, the
            // first four are listed, the fifth adds the extra text once, and the sixth adds
            // nothing because k has passed the limit.
            if (rata.Val != 0 && k <= maxRighe) {
                if (k == maxRighe) {
                    dettaglio = dettaglio + extraRighe;
                    interni = interni + extraRighe;
                } else {
                    // Needs #interno# and #ratainterno# to be set for this row already; otherwise
                    // the line would not show this row's unit and amount.
                    dettaglio = dettaglio + testoDettaglio.ReplaceMap(Variabili);
                    // The comma goes in only between two filled labels, so a unit with an empty
                    // label does not leave a stray separator: "3", "" and "5" give "3,5".
                    if (!interni.IsEmpty() && !interno.IsEmpty())
                        interni = interni + ",";
                    interni = interni + interno;
                }
                ++k;
            }
            // Remembered last, once the row has been added, because the next call compares against
            // these values and prints from them when the group changes.
            persona = p;
            unita = u;
            scadenza = d;
            ultima.idGestione = GetFieldAsInt(r, "idGestione");
            ultima.idUnita = u;
            ultima.Scadenza = d;
            ultima.Progressivo = GetFieldAsInt(r, "ProgressivoRata");
            ultima.Gestione = GetFieldAsString(r, "Gestione");
            ultima.Esercizio = GetFieldAsString(r, "Esercizio");
            ultima.Nominativo = GetFieldAsString(r, "Nominativo");
            ultima.Inizio = Giorno(r, "Inizio");
            ultima.Fine = Giorno(r, "Fine");
            return true;
        });
        // The query is closed before the preview opens, as nothing after the walk reads from it.
        righe.reset();
        PubblicaMacro(editor);
        Documento->Preview();
        if (conteggio == 0)
            condavero::MostraMessaggio(
                clsString("Non ci sono rate da stampare, verifica che le Persone interessate abbiano Rate a "
                          "Preventivo.\n\nPuoi verificarlo dal men\xF9 Preventivo->Rate Totali"),
                true, false);
        else if (!senzaUnita.empty())
            condavero::MostraMessaggio(
                clsString("Non ho stampato i bollettini delle rate senza unit\xE0 di:") + Testo(senzaUnita), false,
                false);
    } catch (const Annullata&) {
        // The print ends with what the page document holds.
        vornbase::TracciaEccezione("clsStampaWordModuliBollettini::CreaRighe");
    } catch (const std::exception&) {
        // The query is closed and the normal title restored before the same exception goes on to
        // the caller; otherwise the window would keep saying that rows are being created.
        righe.reset();
        ImpostaTitoloAnteprima(clsString("Modulo Bollettino"));
        throw;
    }
    // Reached after a completed print and after a cancelled one, since the Annullata handler does
    // not rethrow.
    ImpostaTitoloAnteprima(clsString("Modulo Bollettino"));
}
