// Late-payment interest: instalments due and paid weighed by their days to the end of the management account, one
// actual entry per unit and person on the interest chapter.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <cmath>
#include <stdexcept>
#include <vector>

using vornbase::clsString;

namespace {

// The account's own start date has precedence, and 0 counts as not set, which falls back to
// Inizio. FineGestione follows the same rule for the end.
double InizioGestione(const clsGestione& g)
{
    return g.InizioGes != 0 ? g.InizioGes : g.Inizio;
}

double FineGestione(const clsGestione& g)
{
    return g.FineGes != 0 ? g.FineGes : g.Fine;
}

// A row of the Interessi table held in memory. Versamento tells payments from instalments due, and
// Importo is in ten-thousandths.
struct RigaInteresse {
    int id = 0;
    bool Versamento = false;
    int idUnita = 0;
    int idPersona = 0;
    std::int64_t Importo = 0;
    double Data = 0;
};

}  // namespace

// The sum is amount times days, so the interest is sum x rate / (100 x days of the year). With
// 1000.00 for 73 days at 5% over 365 days: somma is 730000000, t1 3650000000, t2 365000000, and
// the result 100000, that is 10.00.
std::int64_t CalcolaInteresse(clsGestione& g, std::int64_t somma)
{
    // Both end days count, hence the + 1.
    const double anno = g.FineInteressi - InizioGestione(g) + 1;
    const auto t2 = static_cast<std::int64_t>(std::nearbyint(anno * 100 * 10000));
    // A year of no days (or a negative one) gives no interest rather than a division by zero.
    if (t2 <= 0)
        return 0;
    // The products are formed in 128 bits because amount, days and rate multiplied together can
    // exceed 64.
    const __int128 t1 = static_cast<__int128>(somma) * g.Interessi.Val / 10000;
    const auto interesse = static_cast<std::int64_t>(t1 * 10000 / t2);
    // The exemption is a threshold and not a deduction: with a limit of 5.00, an interest of 5.00
    // gives 0 while 5.01 is charged in full.
    return interesse <= g.FrancImp.Val ? 0 : interesse;
}

// Returns 1 when the entry is written and 0 on failure. Exceptions are logged here and go no
// further, so the caller must test the result.
int RegistraInteresse(clsGestione& g, int idCapitolo, int idUnita, int idPersona, std::int64_t interesse, double data)
{
    try {
        const std::string G = std::to_string(g.idGestione);
        const std::string importo = sqlEngine->SqlCurrency(db::Currency::FromScaled(interesse));
        // Looks for the entry of an earlier run with the same account, unit, person and chapter,
        // so that a recalculation updates it instead of adding a second one.
        const int id = recalc::SelezionaIntero("select idMovimento from Movimenti where idGestione=" + G +
                                               " and idUnita=" + std::to_string(idUnita) + " and idPersona=" +
                                               std::to_string(idPersona) + " and idCapitolo=" +
                                               std::to_string(idCapitolo));
        if (id != 0) {
            // Only the amount changes; the number, date and note of the existing entry stay as
            // they are.
            recalc::Esegui("update Movimenti set Importo=" + importo + " where idMovimento=" + std::to_string(id));
            return 1;
        }
        const std::string F = sqlEngine->SqlFalse();
        // A number is asked for only when a new entry is really needed, after the search has found
        // none.
        const int numero = g.ProssimoNumeroMovimento(1, g.idCondominio, g.idEsercizio, g.idGestione);
        recalc::Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idUnita,"
                       "idPersona,Data,Importo,Pagato,PagatoRit,Ritenuta,Note,bNonRipartire,bIgnora,bNoCC,bNoStato,"
                       "bNoAC,bForzaCertificazione)"
                       " values(" + std::to_string(g.idEsercizio) + "," + G + ",1," + std::to_string(numero) +
                       ",0," + std::to_string(idCapitolo) + "," + sqlEngine->SqlId(idUnita) + "," +
                       sqlEngine->SqlId(idPersona) + "," + DbDateOrNull(db::TDateTime{data}, false) + "," +
                       importo + ",0,0,0,'# movimento generato automaticamente dal programma " + kNomeProdotto + "'," +
                       F + "," + F + "," + F + "," + F + "," + F + "," + F + ")");
        return 1;
    } catch (const std::exception& e) {
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Errore durante la Registrazione Interessi di Mora"));
        g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
        return 0;
    }
}

int CalcolaInteressiMora(clsGestione& g)
{
    return recalc::EseguiPasso(g, "Errore nel calcolo degli Interessi di Mora", [&g] {
        const std::string G = std::to_string(g.idGestione);
        // The working rows are rebuilt from scratch at each run; without this the inserts below
        // would add to those of the previous one.
        recalc::Esegui("delete from Interessi where idGestione=" + G);
        if (!g.CalcolaInteressi) {
            // Interest switched off: the entries of earlier runs no longer stand.
            if (const int capitolo = g.CapitoloInteressi(); capitolo != 0)
                recalc::Esegui("update Movimenti set Importo=0 where idGestione=" + G +
                               " and idCapitolo=" + std::to_string(capitolo));
            return 1;
        }
        ScriviLogRicalcolo(clsString("Calcolo Interessi di Mora"));
        const int capitolo = g.CapitoloInteressi();
        // The missing chapter is an error only here, with interest switched on, because there
        // would be nowhere to register the result.
        if (capitolo == 0) {
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Manca il Capitolo per la registrazione degli Interessi di Mora"));
            return 0;
        }
        // Clears the amounts before computing, so a unit and person with no rows in this run end
        // at 0 and not at an old figure. The others are filled in again by RegistraInteresse.
        recalc::Esegui("update Movimenti set Importo=0 where idGestione=" + G +
                       " and idCapitolo=" + std::to_string(capitolo));
        // Placed after the clearing, so a zero rate leaves the earlier entries at 0 and still
        // counts as success.
        if (g.Interessi.Val <= 0)
            return 1;
        // The earliest instalment date is the starting reference of each group, for payments that
        // come before any instalment of theirs.
        double primaScadenza = 0;
        {
            recalc::Righe r("select Data from Rate where idGestione=" + G + " order by Data");
            if (!r.Eof())
                primaScadenza = r.GetDate("Data", 0);
        }
        recalc::Esegui("insert into Interessi(idGestione,TipoRiga,idPersona,idUnita,Importo,Data) select "
                       "Movimenti.idGestione,'V',Movimenti.idPersona,Movimenti.idUnita,Movimenti.Importo,"
                       "Movimenti.DataPagamento from Movimenti inner join Capitoli on "
                       "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione=" + G +
                       " and Movimenti.Tipo=1 and Capitoli.Tipo='R'");
        // The coalesce keeps instalments whose type is null, which a plain comparison with 3 would
        // drop.
        recalc::Esegui("insert into Interessi(idGestione,TipoRiga,idPersona,idUnita,Importo,Data) select "
                       "Rate.idGestione,'R',RateTotali.idPersona,RateTotali.idUnita,RateTotali.Rata,Rate.Data "
                       "from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where Rate.idGestione=" +
                       G + " and coalesce(Rate.TipoRata,0)<>3");
        condavero::AvanzaProgresso();
        std::vector<RigaInteresse> righe;
        {
            // The loop below depends on this order: a change of unit or person closes a group, and
            // dates must rise within a group for ultima to be the latest due date.
            recalc::Righe r("select * from Interessi where idGestione=" + G + " order by idUnita,idPersona,Data");
            for (; !r.Eof(); r.Next())
                righe.push_back({r.GetInt("idInteresse"), r.GetChar("TipoRiga") == 'V', r.GetInt("idUnita"),
                                 r.GetInt("idPersona"), r.GetCurrency("Importo").Val, r.GetDate("Data", 0)});
        }
        const double fine = FineGestione(g);
        // FrancGiorni is stored in ten-thousandths too, so 30000 means 3 days of grace.
        const double grazia = g.FrancGiorni.Val / 10000.0;
        bool aperto = false;
        int unita = 0;
        int persona = 0;
        std::int64_t somma = 0;
        double ultima = primaScadenza;
        // Registers the group just ended. It reads the running variables by reference, so it must
        // be called before they are reset. With no open group, or a unit of 0 or less, it writes
        // nothing and reports success.
        const auto chiudi = [&]() {
            if (!aperto || unita <= 0)
                return true;
            return RegistraInteresse(g, capitolo, unita, persona, CalcolaInteresse(g, somma), fine) == 1;
        };
        for (const RigaInteresse& riga : righe) {
            // A missing date, or one after the end, is taken as the end of the account, which
            // gives the row no days of its own.
            double data = riga.Data == 0 || riga.Data > fine ? fine : riga.Data;
            if (!aperto || riga.idUnita != unita || riga.idPersona != persona) {
                if (!chiudi())
                    return 0;
                aperto = true;
                unita = riga.idUnita;
                persona = riga.idPersona;
                somma = 0;
                ultima = primaScadenza;
            }
            // Only instalments move the reference date; payments are measured against the last one
            // due.
            if (!riga.Versamento)
                ultima = data;
            double giorni = fine - data;
            std::int64_t importo = riga.Importo;
            if (riga.Versamento) {
                importo = -importo;
                // A payment within the grace, or ahead of the due date, counts from the due date.
                // With the end at day 365, an instalment due on day 100 and 3 days of grace,
                // payment on day 102 weighs 265 days and cancels the instalment. On day 110 it
                // weighs 255, leaving 10 days of interest.
                if (data - ultima <= grazia)
                    giorni = fine - ultima;
            }
            // The stored days are rounded to whole ones for the record, while the sum below uses
            // the days to four decimals. The payment's amount is stored with its sign reversed.
            recalc::Esegui("update Interessi set Giorni=" + std::to_string(std::llround(giorni)) + ",Importo=" +
                           sqlEngine->SqlCurrency(db::Currency::FromScaled(importo)) +
                           " where idInteresse=" + std::to_string(riga.id));
            // Adds amount times days, with the product in 128 bits: 1000.00 for 265 days adds
            // 10000000 x 265 = 2650000000.
            somma += static_cast<std::int64_t>(static_cast<__int128>(importo) *
                                               std::llround(giorni * 10000) / 10000);
        }
        // The last group has no following row to close it, so it is registered here.
        return chiudi() ? 1 : 0;
    });
}
