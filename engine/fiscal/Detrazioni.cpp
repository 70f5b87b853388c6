// The building-works deductions of a flow: each person's share of every work's cost paid in the period, and what
// the person paid towards it, rebuilt into Detrazioni from the allocation balances and the account registrations.
#include "engine/fiscal/clsCU.h"
#include "engine/fiscal/clsDetrazione.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsCurrency;
using vornbase::clsString;

namespace {

// Amounts are integers in ten-thousandths of a euro throughout the calculation: 12.50 is 125000.
constexpr std::int64_t kUnita = 10000;

std::int64_t Val(const clsCurrency& importo)
{
    return importo.Value();
}

clsCurrency ValutaDetrazione(std::int64_t diecimillesimi)
{
    clsCurrency importo;
    (void)importo.SetScaled(diecimillesimi, 4);
    return importo;
}

// Adds on the scaled integers, so long sums gather no binary rounding error.
void AggiungiImporto(clsCurrency& importo, std::int64_t diecimillesimi)
{
    importo = ValutaDetrazione(importo.Value() + diecimillesimi);
}

// a times b, both in ten-thousandths, truncated toward zero.
std::int64_t ProdottoTroncato(std::int64_t a, std::int64_t b)
{
    // The product needs 128 bits: two amounts of a million euros are 10^10 each, and 10^20 no
    // longer fits in 64. For example 2.5 by 1.5 is 25000 * 15000 / 10000 = 37500, that is 3.75.
    return static_cast<std::int64_t>(static_cast<__int128>(a) * b / kUnita);
}

// a divided by b, both in ten-thousandths, truncated toward zero; b is not 0.
std::int64_t QuozienteTroncato(std::int64_t a, std::int64_t b)
{
    // Scaling a up before the division keeps four decimals: 1 divided by 3 is 10000 * 10000 /
    // 30000 = 3333, that is 0.3333.
    return static_cast<std::int64_t>(static_cast<__int128>(a) * kUnita / b);
}

// Whole euros, a half going up: 12.50 gives 13, -2.50 gives -2.
std::int64_t EuroArrotondati(std::int64_t v)
{
    // Integer division drops the fraction, so the negative branch adds one unit less than a half:
    // for -2.50, (25000 + 4999) / 10000 is 2 and gives -2, while for -2.51, (25100 + 4999) / 10000
    // is 3 and gives -3.
    return v >= 0 ? (v + kUnita / 2) / kUnita : -((-v + kUnita / 2 - 1) / kUnita);
}

// To cents, halves away from zero, as a column of two decimals stores the amount.
db::Currency CentesimiDetrazione(std::int64_t v)
{
    // Half a cent is 50: 0.0050 gives (50 + 50) / 100 = 1 cent, and -0.0050 gives -1. The cents
    // are then multiplied by 100, as FromScaled is given ten-thousandths.
    const std::int64_t c = v >= 0 ? (v + 50) / 100 : -((-v + 50) / 100);
    return db::Currency::FromScaled(c * 100);
}

clsString SenzaTrattini(clsString testo)
{
    testo.Trim('_');
    return testo;
}

// Rows written by one insert: a few hundred parameters, well within what either database accepts.
constexpr std::size_t kRighePerInserimento = 32;
// The values of a row, one parameter each: Riparto takes the quota as Quota does (the allocated share serves only
// the quotas), and so does RipartoArr.
constexpr int kValoriPerRiga = 15;

// The name of the parameter of a row's value: its letter and the row's number within the insert.
std::string NomeValore(std::size_t riga, int valore)
{
    // Value 0 of row 3 is "a3", and with 15 values the letters run from a to o. More than 26
    // values in a row would run out of letters.
    return static_cast<char>('a' + valore) + std::to_string(riga);
}

// The insert of that many rows, every value a parameter of its own, named in the order of the text.
std::string Inserimento(std::size_t righe)
{
    // The columns must match valoriRiga in CalcolaDetrazioni in number and order, and their number
    // must be kValoriPerRiga: the values are tied to the columns by position alone.
    std::string sql = "insert into Detrazioni(idFlusso,idLavoro,idPersona,idUnita,RigaFlusso,Pagato,Riparto,Quota,"
                      "Versato,PagatoArr,RipartoArr,QuotaArr,VersatoArr,SuperBonus,CessioneCredito) values";
    for (std::size_t riga = 0; riga < righe; ++riga) {
        sql += riga == 0 ? "(" : ",(";
        for (int valore = 0; valore < kValoriPerRiga; ++valore)
            sql += (valore == 0 ? ":" : ",:") + NomeValore(riga, valore);
        sql += ")";
    }
    return sql;
}

// The tabs keep the ids apart: without them 1 and 23 would give the same text as 12 and 3.
std::string Chiave(int idLavoro, int idPersona, int idUnita)
{
    return std::to_string(idLavoro) + "\t" + std::to_string(idPersona) + "\t" + std::to_string(idUnita);
}

// Work, person and unit of an entry.
struct ChiaveVoce {
    // Person and unit both 0 mark the entry that holds the totals of the work.
    int idLavoro;
    int idPersona;
    int idUnita;
    bool operator==(const ChiaveVoce&) const = default;
};

// The table takes the low bits of the hash as the slot, and ids are often consecutive or share
// those bits. The mixing spreads a difference in any of the three ids over all the bits.
struct HashChiaveVoce {
    static std::uint64_t Mescola(std::uint64_t x) noexcept
    {
        // A shift with xor and a multiplication by an odd number can both be undone, so two
        // different inputs never give the same result here.
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }
    std::size_t operator()(const ChiaveVoce& chiave) const noexcept
    {
        // The cast to 32 bits without sign comes first: a negative person id widened directly
        // would fill the upper half and cover the work.
        const std::uint64_t lavoroPersona = static_cast<std::uint64_t>(static_cast<std::uint32_t>(chiave.idLavoro))
                                                << 32 |
                                            static_cast<std::uint32_t>(chiave.idPersona);
        return static_cast<std::size_t>(Mescola(Mescola(lavoroPersona) ^ static_cast<std::uint32_t>(chiave.idUnita)));
    }
};

// The entries in the order they were made, found by key.
class Detrazioni {
public:
    // Gives null when the key is missing. The search walks from the slot of the hash to the first
    // empty one, which exists because Nuova keeps the table at most half full. Before the first
    // entry there is no table, and size() - 1 would wrap around.
    clsDetrazione* Trova(int idLavoro, int idPersona, int idUnita) const
    {
        if (indice_.empty())
            return nullptr;
        const ChiaveVoce chiave{idLavoro, idPersona, idUnita};
        const std::size_t maschera = indice_.size() - 1;
        for (std::size_t i = HashChiaveVoce{}(chiave) & maschera; indice_[i].second != nullptr; i = (i + 1) & maschera)
            if (indice_[i].first == chiave)
                return indice_[i].second;
        return nullptr;
    }
    // Does not look for an existing entry, so call Trova first: a second entry with the same key
    // would be listed in Voci but never found. The reference stays valid while more entries are
    // added.
    clsDetrazione& Nuova(int idLavoro, int idPersona, int idUnita)
    {
        clsDetrazione& voce = archivio_.emplace_back();
        voce.idLavoro = idLavoro;
        voce.idPersona = idPersona;
        voce.idUnita = idUnita;
        voci_.push_back(&voce);
        // The new entry is already in voci_, so rebuilding the table covers it too. The first
        // entry makes 64 slots; the 33rd, as 66 exceeds 64, makes 128.
        if (2 * voci_.size() > indice_.size()) {
            // At most half full: the table doubles and takes every entry again.
            indice_.assign(std::max<std::size_t>(64, 2 * indice_.size()), {ChiaveVoce{}, nullptr});
            for (clsDetrazione* presente : voci_)
                Indicizza(*presente);
        } else {
            Indicizza(voce);
        }
        return voce;
    }
    const std::vector<clsDetrazione*>& Voci() const { return voci_; }

private:
    // Takes the first free slot from that of the hash onwards. It does not enlarge the table, and
    // without a free slot the loop would not end; Nuova sees to the room.
    void Indicizza(clsDetrazione& voce)
    {
        const ChiaveVoce chiave{voce.idLavoro, voce.idPersona, voce.idUnita};
        const std::size_t maschera = indice_.size() - 1;
        std::size_t i = HashChiaveVoce{}(chiave) & maschera;
        while (indice_[i].second != nullptr)
            i = (i + 1) & maschera;
        indice_[i] = {chiave, &voce};
    }

    // The entries themselves, which never move, and their order.
    std::deque<clsDetrazione> archivio_;
    std::vector<clsDetrazione*> voci_;
    // Open addressing over a power of two; an empty slot has no entry.
    std::vector<std::pair<ChiaveVoce, clsDetrazione*>> indice_;
};

// A column of a select, found once and read on each row as clsSmartDataSet reads it (null gives 0).
class Colonna {
public:
    // Keeps a pointer to a field of the set, so a Colonna must not outlive it. In
    // CalcolaDetrazioni both live in the same block.
    Colonna(clsSmartDataSet& righe, const char* nome) : campo_(righe.FieldByName(nome)) {}
    int Intero() const { return campo_->IsNull() ? 0 : campo_->AsInteger(); }
    // Ten-thousandths.
    std::int64_t Importo() const
    {
        // The amount passes through a double, which may land just under the exact number of
        // ten-thousandths; llround restores it where a plain cast would lose one.
        return campo_->IsNull() ? 0 : static_cast<std::int64_t>(std::llround(campo_->AsCurrency().ToDouble() * 10000.0));
    }

private:
    const db::TField* campo_;
};

}  // namespace

clsCurrency clsDetrazione::Zero()
{
    return ValutaDetrazione(0);
}

// The leading :: reaches the free function, which the method's own name would otherwise hide.
clsString clsDetrazione::Chiave() const
{
    return clsString::FromStdString(::Chiave(idLavoro, idPersona, idUnita));
}

// Rebuilds the rows of the flow in one transaction. The entries come first from the works and then
// from the allocation balances; payments are added just to entries that exist, then the shares are
// worked out and the rows written. The order matters, as each step uses the totals of the one
// before. Returns false after a failure, with the rollback done and the reason in Errori.
bool clsCU::CalcolaDetrazioni()
{
    condavero::clsMouseWait attesa;
    const std::string flusso = sqlEngine->SqlInt(idFlusso);
    // Opened before the delete, so that a failure in any later step also brings back the rows
    // deleted.
    clsTransaction transazione(*sqlEngine);
    // Reads LastError before the rollback, so that the message tells of the step that failed. It
    // returns false, and the callers can return its result directly.
    const auto fallito = [&](const char* passo) {
        clsString messaggio = clsString("Calcolo delle detrazioni non riuscito (") + passo + "): le detrazioni del " +
                              "flusso restano come erano.";
        if (!sqlEngine->LastError().empty())
            messaggio += clsString(" ") + clsString::FromStdString(sqlEngine->LastError());
        transazione.Rollback();
        Errori.AddEntry(clsString("ERRORE"), messaggio);
        condavero::MostraEsito(false);
        return false;
    };

    condavero::MostraAvanzamento(clsString("1/5: inizializzazione..."));
    // Just a negative result is a failure; 0 rows is normal the first time a flow is calculated.
    if (DbExecute("delete from Detrazioni where idFlusso=" + flusso) < 0)
        return fallito("cancellazione");
    Detrazioni voci;
    std::string lavori;
    {
        clsSmartDataSet righe("select LavoriFlusso.idLavoro,Lavori.TipoBonus,Lavori.TipoCessione from LavoriFlusso "
                              "left join Lavori on LavoriFlusso.idLavoro=Lavori.idLavoro where LavoriFlusso.idFlusso=" +
                                  flusso,
                              false);
        if (righe.GetDataSet() == nullptr)
            return fallito("lavori del flusso");
        for (; !righe.Eof(); righe.Next()) {
            const int idLavoro = righe.GetInt("idLavoro");
            // A work without an id is passed over, and one listed twice in the flow gets a single
            // entry, so its totals are not split.
            if (idLavoro == 0 || voci.Trova(idLavoro, 0, 0) != nullptr)
                continue;
            lavori += (lavori.empty() ? "" : ",") + sqlEngine->SqlInt(idLavoro);
            // The entry of the work, with person and unit 0, gathers the totals that the shares
            // are later measured against.
            clsDetrazione& lavoro = voci.Nuova(idLavoro, 0, 0);
            lavoro.TipoBonus = SenzaTrattini(righe.GetString("TipoBonus"));
            lavoro.TipoCessione = SenzaTrattini(righe.GetString("TipoCessione"));
        }
    }
    // An empty list would make the "in ()" of the next selects invalid. With no works the result
    // is correct as it is: the old rows are deleted and that is confirmed.
    if (lavori.empty())
        return transazione.Commit() || fallito("conferma");

    // Grouped in the order the rows are wanted, so one sort serves both; the last three terms follow from the
    // person and the unit and change neither the groups nor their order.
    const std::string o1 = "coalesce(Persone.Ordine,0),Persone.Nominativo,coalesce(Unita.idPertinenzaDi,0),"
                           "SaldiTabelle.idLavoro,SaldiTabelle.idPersona,SaldiTabelle.idUnita,Persone.Ordine,Persone.CF,"
                           "Unita.idPertinenzaDi";
    {
        // One row per work, person and unit, with the sum of the balances. Tables of type C count
        // just when their TipoCalcolo is S. A balance whose table is not found drops out, since
        // the conditions on Tabelle.Tipo are not true for a null.
        clsSmartDataSet righe(
            "select SaldiTabelle.idLavoro,SaldiTabelle.idPersona,SaldiTabelle.idUnita,Persone.Ordine,Persone.CF,"
            "Persone.Nominativo,Unita.idPertinenzaDi," +
                sqlEngine->SqlRound("sum(Saldo)", 4) +
                " as Riparto from SaldiTabelle left join Persone on SaldiTabelle.idPersona=Persone.idPersona left join "
                "Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella left join Unita on "
                "SaldiTabelle.idUnita=Unita.idUnita where SaldiTabelle.Tipo=1 and SaldiTabelle.idLavoro in (" +
                lavori +
                ") and Tabelle.Tipo not in('S','R','A','O','I') and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') "
                "group by " +
                o1 + " order by " + o1,
            false);
        if (righe.GetDataSet() == nullptr)
            return fallito("ripartizione");
        const Colonna colLavoro(righe, "idLavoro");
        const Colonna colPersona(righe, "idPersona");
        const Colonna colUnita(righe, "idUnita");
        const Colonna colPrincipale(righe, "idPertinenzaDi");
        const Colonna colRiparto(righe, "Riparto");
        for (; !righe.Eof(); righe.Next()) {
            const int idLavoro = colLavoro.Intero();
            const int idPersona = colPersona.Intero();
            const int principale = colPrincipale.Intero();
            // An appurtenance's share joins its main unit.
            const int idUnita = principale != 0 ? principale : colUnita.Intero();
            // The work's total takes in every row, including those without a person, because it is
            // the divisor of the shares.
            clsDetrazione* lavoro = voci.Trova(idLavoro, 0, 0);
            if (lavoro == nullptr)
                continue;
            clsDetrazione* voce = voci.Trova(idLavoro, idPersona, idUnita);
            if (voce == nullptr) {
                // The name follows from the person, the same on every row of the entry.
                voce = &voci.Nuova(idLavoro, idPersona, idUnita);
                voce->DetrazioneLavoro = lavoro;
                voce->Nominativo = righe.GetString("Nominativo");
            }
            // The sign is turned, so a balance of -1200 adds 1200 to the share.
            const std::int64_t v = -colRiparto.Importo();
            AggiungiImporto(lavoro->Riparto, v);
            // A row without person and unit finds the entry of the work itself, and adding there
            // again would double the amount.
            if (voce != lavoro)
                AggiungiImporto(voce->Riparto, v);
        }
    }

    condavero::MostraAvanzamento(clsString("2/5: ricerca pagamenti; pu\xF2 richiedere molto tempo..."));
    const std::string f2 = "Movimenti.idLavoro,Movimenti.idPersona,Movimenti.idUnita,Movimenti.idMovimentoBase,"
                           "Movimenti.Importo,Movimenti.ImportoBase,Capitoli.Tipo,Capitoli.Segno";
    {
        // The period stands in the join and not in the where clause, so a movement with no
        // registration in it still comes, with Registro null and read as 0. Movements alike in all
        // the grouped columns make one row with their registrations summed: two shares of 50 on a
        // base of 100, paid in full, give a Registro of 200, and 200 * 50 / 100 is the 100 they
        // are worth together.
        clsSmartDataSet righe(
            "select " + f2 + "," + sqlEngine->SqlRound("sum(MovCC.Importo*Causali.Segno)", 4) +
                " as Registro from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join "
                "MovCC on (Movimenti.idMovimento=MovCC.idMovimento or Movimenti.idMovimentoBase=MovCC.idMovimento) "
                "and MovCC.Data" +
                CondizionePeriodo() + " left join Causali on MovCC.idCausale=Causali.idCausale" +
                " where Movimenti.idLavoro in(" + lavori + ")" + " group by " + f2 + " order by " + f2,
            false);
        if (righe.GetDataSet() == nullptr)
            return fallito("pagamenti");
        const Colonna colLavoro(righe, "idLavoro");
        const Colonna colPersona(righe, "idPersona");
        const Colonna colUnita(righe, "idUnita");
        const Colonna colImporto(righe, "Importo");
        const Colonna colSegno(righe, "Segno");
        const Colonna colRegistro(righe, "Registro");
        const Colonna colBase(righe, "idMovimentoBase");
        const Colonna colImportoBase(righe, "ImportoBase");
        for (; !righe.Eof(); righe.Next()) {
            const int idLavoro = colLavoro.Intero();
            clsDetrazione* lavoro = voci.Trova(idLavoro, 0, 0);
            clsDetrazione* voce =
                lavoro == nullptr ? nullptr : voci.Trova(idLavoro, colPersona.Intero(), colUnita.Intero());
            // A movement of a person and unit with no allocation in the work has no entry and is
            // not counted.
            if (voce == nullptr)
                continue;
            const std::int64_t imp = colImporto.Importo() * colSegno.Intero();
            std::int64_t reg = colRegistro.Importo();
            const bool derivato = colBase.Intero() != 0;
            if (derivato) {
                // Paid on the base movement: this share's part of it.
                const std::int64_t base = colImportoBase.Importo();
                // With 600 registered on a base of 1000, a share of 250 gets 600 * 250 / 1000 =
                // 150. The product comes before the division to lose fewer decimals, and a base of
                // 0 gives 0 instead of a division by zero.
                reg = base == 0 ? 0 : QuozienteTroncato(ProdottoTroncato(reg, imp), base);
            }
            const clsString tipo = righe.GetString("Tipo");
            // An empty type becomes '0', which no case takes, so the movement is ignored.
            switch (tipo.IsEmpty() ? '0' : tipo.FirstChar()) {
            // Money paid in by the persons: it goes to the entry and to the total of the work, but
            // just once when the two are the same.
            case 'A':
            case 'O':
            case 'R':
                AggiungiImporto(voce->Versato, reg);
                if (voce != lavoro)
                    AggiungiImporto(lavoro->Versato, reg);
                break;
            // Costs, with the sign turned so that money going out raises Pagato. The registrations
            // of a movement with a base belong to that base, and adding them here could count them
            // twice. The shares use the Pagato of the work's entry, which is reached by movements
            // without person and unit.
            case 'C':
            case 'D':
            case 'E':
            case 'M':
            case 'U':
                if (!derivato)
                    AggiungiImporto(voce->Pagato, -reg);
                break;
            default:
                break;
            }
        }
    }

    condavero::MostraAvanzamento(clsString("3/5: calcolo delle detrazioni..."));
    for (const auto& voce : voci.Voci()) {
        clsDetrazione* lavoro = voce->DetrazioneLavoro;
        if (voce->idPersona == 0 || lavoro == nullptr)
            continue;
        const std::int64_t riparto = Val(lavoro->Riparto);
        // The share of the cost follows the share of the allocation: 250 out of 1000 allocated,
        // with 800 paid, gives 250 * 800 / 1000 = 200. A work with nothing allocated gives 0.
        const std::int64_t quota = riparto == 0 ? 0 : QuozienteTroncato(ProdottoTroncato(Val(voce->Riparto), Val(lavoro->Pagato)), riparto);
        voce->Quota = ValutaDetrazione(quota);
        AggiungiImporto(lavoro->Quota, quota);
    }

    condavero::MostraAvanzamento(clsString("4/5: verifica CF"));
    for (const auto& voce : voci.Voci()) {
        const clsDetrazione* lavoro = voce->DetrazioneLavoro;
        if (voce->idPersona == 0 || lavoro == nullptr)
            continue;
        // From here on the Pagato of a person is the cost of the whole work. CreaFileDetrazioni
        // expects this when it counts the amount once per work.
        voce->Pagato = lavoro->Pagato;
        voce->TipoBonus = lavoro->TipoBonus;
        voce->TipoCessione = lavoro->TipoCessione;
        // A payment without a share leaves the entry out of the table and adds a warning, but does
        // not make the calculation fail.
        if (Val(voce->Quota) == 0 && Val(voce->Versato) > 0) {
            voce->bIncludi = false;
            Errori.AddEntry(clsString("Avviso"),
                            voce->Nominativo + " ha versato importi pur non avendo una quota detraibile.");
        }
    }

    condavero::MostraAvanzamento(clsString("5/5 salvataggio"));
    // Prepared inserts of several rows each, with parameters.
    db::TADOConnection* connessione = sqlEngine->GetConnection();
    if (connessione == nullptr)
        return fallito("salvataggio");
    const auto euro = [](const clsCurrency& importo) {
        // Rounded to whole euros and then scaled back, as FromScaled wants ten-thousandths: 12.50
        // becomes 13 and then 130000.
        return db::Value(db::Currency::FromScaled(EuroArrotondati(importo.Value()) * kUnita));
    };
    const auto importo = [](const clsCurrency& valore) { return db::Value(CentesimiDetrazione(valore.Value())); };
    // An id of 0 is stored as null. This is how SqlDetrazioni tells the totals of a work from the
    // rows of persons.
    const auto id = [](int valore) { return valore == 0 ? db::Value() : db::Value(valore); };
    std::vector<const clsDetrazione*> daScrivere;
    // The entries of the works go through the same test as those of the persons. The pointers stay
    // valid because no entry is added after this.
    for (const auto& voce : voci.Voci())
        if (Val(voce->Quota) > 0 && voce->bIncludi && voce->idLavoro != 0)
            daScrivere.push_back(voce);
    try {
        // The text of a full group is built once and used again; a shorter last group gets its
        // own. With 70 entries the groups are 32, 32 and 6.
        const std::string pieno = Inserimento(kRighePerInserimento);
        db::Params valori;
        for (std::size_t inizio = 0; inizio < daScrivere.size(); inizio += kRighePerInserimento) {
            const std::size_t righe = std::min(kRighePerInserimento, daScrivere.size() - inizio);
            valori.clear();
            valori.reserve(righe * kValoriPerRiga);
            for (std::size_t riga = 0; riga < righe; ++riga) {
                const clsDetrazione& voce = *daScrivere[inizio + riga];
                condavero::AvanzaProgresso();
                // In the order of the columns in Inserimento. TipoBonus goes into the column
                // SuperBonus and TipoCessione into CessioneCredito. RigaFlusso is set to the line
                // of the record later, by CreaFileDetrazioni.
                const db::Value valoriRiga[kValoriPerRiga] = {db::Value(idFlusso),
                                                              db::Value(voce.idLavoro),
                                                              id(voce.idPersona),
                                                              id(voce.idUnita),
                                                              db::Value(voce.RigaFlusso),
                                                              importo(voce.Pagato),
                                                              importo(voce.Quota),
                                                              importo(voce.Quota),
                                                              importo(voce.Versato),
                                                              euro(voce.Pagato),
                                                              euro(voce.Quota),
                                                              euro(voce.Quota),
                                                              euro(voce.Versato),
                                                              db::Value(voce.TipoBonus.ToUtf8().ToStdString()),
                                                              db::Value(voce.TipoCessione.ToUtf8().ToStdString())};
                for (int valore = 0; valore < kValoriPerRiga; ++valore)
                    valori.emplace_back(NomeValore(riga, valore), valoriRiga[valore]);
            }
            connessione->Execute(righe == kRighePerInserimento ? pieno : Inserimento(righe), valori);
        }
    } catch (const std::exception& errore) {
        // Adds the text of the exception as an entry of its own, ahead of the general message that
        // fallito adds before undoing the groups already inserted.
        Errori.AddEntry(clsString("ERRORE"), clsString::FromStdString(errore.what()).FromUtf8());
        return fallito("salvataggio");
    }
    if (!transazione.Commit())
        return fallito("conferma");
    condavero::MostraEsito(true);
    return true;
}
