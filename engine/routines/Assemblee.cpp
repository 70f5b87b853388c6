/*
 * Keeps the participants, vote weights and outcomes of condominium meetings in line with the
 * units' owners and their thousandths. Figures flow one way: a table's readings give the weight of
 * each participant and vote, the votes give a resolution's totals, and the totals set against the
 * quorum of its type give the approval. The internal steps return false at the first refusal, and
 * the public functions run them inside regole::InUnaTransazione. Thousandths travel as whole
 * ten-thousandths, and a sum beyond what the columns hold is told to the user and stops the work.
 * Tables open on screen are refreshed after the SQL has changed their rows.
 */
#include "engine/routines/Assemblee.h"

#include "engine/state/DataModuli.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Gruppi.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsString.h"

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using regole::Esegui;
using regole::Id;
using vornbase::clsString;

namespace {


// Ten-thousandths as decimal text with a point, trailing zeros dropped.
std::string DecimaleMillesimi(std::int64_t diecimillesimi)
{
    const bool negativo = diecimillesimi < 0;
    // Negated as unsigned, because the smallest 64-bit value has no positive counterpart and
    // negating it as signed would overflow.
    const std::uint64_t valore = negativo ? 0 - static_cast<std::uint64_t>(diecimillesimi)
                                          : static_cast<std::uint64_t>(diecimillesimi);
    std::string testo = std::to_string(valore / 10000);
    // Adding 10000 and dropping the first digit keeps the leading zeros: 1250500 gives 125 and
    // 500, then 10500, "0500", and after trimming "125.05".
    std::string decimali = std::to_string(valore % 10000 + 10000).substr(1);
    while (!decimali.empty() && decimali.back() == '0')
        decimali.pop_back();
    if (!decimali.empty())
        testo += "." + decimali;
    return (negativo ? "-" : "") + testo;
}

// The thousandths a meeting's columns keep, 12 digits of which 4 decimals: 99.999.999,9999 either side of zero.
constexpr std::int64_t kMillesimiMassimi = 999'999'999'999;
// The same limit as kMillesimiMassimi in the form shown to the user; the query in
// SommeEntroIlMassimo carries it a third time, so the three change together.
constexpr const char* kTestoMillesimiMassimi = "99.999.999,9999";

// The limits themselves are accepted: 999999999999 passes, one more does not.
bool OltreIlMassimo(std::int64_t diecimillesimi)
{
    return diecimillesimi > kMillesimiMassimi || diecimillesimi < -kMillesimiMassimi;
}

// For messages only, with thousands separators and four decimals; what goes into SQL is written by
// DecimaleMillesimi.
std::string TestoMillesimi(std::int64_t diecimillesimi)
{
    db::Currency millesimi;
    millesimi.Val = diecimillesimi;
    return db::formats::FormatCurrency("#,##0.0000", millesimi);
}

// Whether every sum the statement gives (Nome, Somma) stays within what the columns keep; the first past them is
// told the user with what it is, its name and its value, and nothing is written.
bool SommeEntroIlMassimo(const std::string& somme, const std::string& cosa)
{
    // The statement is wrapped as a derived table, so it has to name its columns Nome and Somma.
    // Only rows past the limit come back, which makes an empty result the good one.
    std::unique_ptr<db::TDataSet> oltre(DbQuery(
        "select Nome,Somma from (" + somme + ") Somme where Somma>99999999.9999 or Somma<-99999999.9999 order by Nome",
        true));
    // The query itself failed: false without the message about the limit, as there is no sum to
    // show.
    if (oltre == nullptr)
        return false;
    if (oltre->Eof())
        return true;
    condavero::MostraMessaggio(clsString::FromStdString(
                                   cosa + " " + GetFieldAsString(oltre.get(), "Nome").ToStdString() + ": " +
                                   TestoMillesimi(GetFieldAsCurrency(oltre.get(), "Somma").Val) +
                                   " millesimi, oltre il massimo di " + kTestoMillesimiMassimi +
                                   ". I millesimi dei voti non sono stati aggiornati."),
                               true, false);
    return false;
}

// Only a table already open is refreshed; a closed or absent one is left alone, and so is
// everything when the module does not exist.
void RiapriCursore(const char* nome)
{
    if (damCondominio == nullptr)
        return;
    if (db::TADOTable* tabella = damCondominio->FindComponent<db::TADOTable>(nome); tabella != nullptr &&
                                                                                     tabella->Active())
        RefreshDataSet(tabella);
}

// The weight of the votes of the resolutions that `delibere` selects: the actual readings in the resolution's
// table of the units their voter owns now, 0 when none; one statement per table, summed once per participant.
bool PesiVoti(const std::string& delibere, int idPersonaAssemblea)
{
    // With 0 all the participants are covered. The same text goes into the check and into the
    // update, so both look at the same rows.
    const std::string partecipante =
        idPersonaAssemblea != 0 ? " and PersoneAssemblea.idPersonaAssemblea=" + Id(idPersonaAssemblea) : "";
    // Resolutions that share a table are weighed together: five resolutions over two tables take
    // two rounds, each with one check and one update.
    for (int tabella : regole::LeggiIds("select distinct idTabella from DelibereAssemblea where idDeliberaAssemblea "
                                        "in(" + delibere + ")")) {
        const std::string delibereTabella = "select idDeliberaAssemblea from DelibereAssemblea where idTabella=" +
                                            Id(tabella) + " and idDeliberaAssemblea in(" + delibere + ")";
        // The check sums exactly what the update below will write, same joins and same rounding,
        // so a weight too large is found before this table's votes are touched. An owner of two
        // units reading 120.5 and 80.25 weighs 200.75.
        if (!SommeEntroIlMassimo("select Persone.Nominativo as Nome," +
                                     sqlEngine->SqlRound("coalesce(sum(Letture.Lettura),0)", 4) +
                                     " as Somma from PersoneAssemblea left join Persone on "
                                     "Persone.idPersona=PersoneAssemblea.idPersona left join Unita on "
                                     "PersoneAssemblea.idPersona=Unita.idProprietarioUni left join Letture on "
                                     "Unita.idUnita=Letture.idUnita and Letture.Tipo=1 and Letture.idTabella=" +
                                     Id(tabella) + " where PersoneAssemblea.idAssemblea in(select idAssemblea from "
                                     "DelibereAssemblea where idDeliberaAssemblea in(" + delibereTabella + "))" +
                                     partecipante + " group by PersoneAssemblea.idPersonaAssemblea,Persone.Nominativo",
                                 "Nella tabella " + SelectString("select Nome from Tabelle where idTabella=" +
                                                                 Id(tabella)) + ", il partecipante"))
            return false;
        // The left joins keep participants who own no unit now or have no reading, and coalesce
        // gives them 0, so a weight from an earlier ownership does not survive.
        if (!Esegui("update VotoDelibera set MillesimiVoto=Pesi.Somma from (select "
                    "PersoneAssemblea.idPersonaAssemblea as idPartecipante," +
                    sqlEngine->SqlRound("coalesce(sum(Letture.Lettura),0)", 4) +
                    " as Somma from PersoneAssemblea left join Unita on "
                    "PersoneAssemblea.idPersona=Unita.idProprietarioUni left join Letture on "
                    "Unita.idUnita=Letture.idUnita and Letture.Tipo=1 and Letture.idTabella=" + Id(tabella) +
                    " where PersoneAssemblea.idAssemblea in(select idAssemblea from DelibereAssemblea where "
                    "idDeliberaAssemblea in(" + delibereTabella + "))" + partecipante +
                    " group by PersoneAssemblea.idPersonaAssemblea) Pesi where "
                    "VotoDelibera.idPersonaAssemblea=Pesi.idPartecipante and VotoDelibera.idDeliberaAssemblea in(" +
                    delibereTabella + ")"))
            return false;
    }
    return true;
}

// Adds up the weights stored in VotoDelibera, so it has to follow PesiVoti. It takes in votes of
// every kind, counting as voters those with a weight other than 0; EsitiDelibere writes the same
// two columns from votes F and C alone.
bool TotaliDelibere(const std::string& delibere)
{
    if (!SommeEntroIlMassimo("select DelibereAssemblea.Ordine as Nome,sum(VotoDelibera.MillesimiVoto) as Somma "
                                 "from VotoDelibera inner join "
                                 "DelibereAssemblea on DelibereAssemblea.idDeliberaAssemblea="
                                 "VotoDelibera.idDeliberaAssemblea where VotoDelibera.idDeliberaAssemblea in(" +
                                 delibere + ") group by DelibereAssemblea.idDeliberaAssemblea,DelibereAssemblea.Ordine",
                             "La delibera n."))
        return false;
    const std::string voti = " from VotoDelibera where VotoDelibera.idDeliberaAssemblea="
                             "DelibereAssemblea.idDeliberaAssemblea";
    // A resolution without votes has a null sum, which coalesce turns into 0.
    return Esegui("update DelibereAssemblea set PersoneVotanti=(select count(*)" + voti +
                  " and VotoDelibera.MillesimiVoto<>0),MillesimiVotanti=coalesce((select " +
                  sqlEngine->SqlRound("sum(VotoDelibera.MillesimiVoto)", 4) + voti +
                  "),0) where idDeliberaAssemblea in(" + delibere + ")");
}

// Tallies of one resolution, in persons and in ten-thousandths. Voting means for plus against, so
// the thousandths against are the difference of the two sums.
struct ConteggioVoti {
    int PersoneFavorevoli = 0;
    int PersoneContrarie = 0;
    std::int64_t MillesimiFavorevoli = 0;
    std::int64_t MillesimiVotanti = 0;
};

// The fractions required of the thousandths and of the persons, each as numerator and divisor.
// While Trovato is false no resolution passes, whatever its votes.
struct QuorumTipo {
    bool Trovato = false;
    std::int64_t MilleVal = 0, MilleDiv = 0, PersVal = 0, PersDiv = 0;
    bool MaggioreUguale = false;
};

// Favourable against the fraction of the voting, compared exactly: a divisor of 0 asks only for more than 0. The
// products are taken in 128 bits, where no two 64-bit factors overflow (thousandths up to the largest a resolution
// holds times the largest divisor a kind stores pass 64 bits).
bool QuorumRaggiunto(std::int64_t favorevoli, std::int64_t votanti, std::int64_t numeratore, std::int64_t divisore,
                     bool maggioreUguale)
{
    if (divisore == 0)
        return favorevoli > 0;
    // Multiplying across avoids rounded thirds: for 2/3 of 1000, 667 gives 2001 against 2000 and
    // passes, 666 gives 1998 and fails. For 1/2 of 1000, exactly 500 gives 1000 on both sides and
    // passes only with maggioreUguale.
    const __int128 sinistra = static_cast<__int128>(favorevoli) * divisore;
    const __int128 destra = static_cast<__int128>(numeratore) * votanti;
    return maggioreUguale ? sinistra >= destra : sinistra > destra;
}

// Both majorities are needed, of persons and of thousandths, with at least one person in favour.
// With 1/2 required, 3 for and 2 against pass on persons (6 over 5), but 400 thousandths out of
// 1000 fail (800 under 1000), so the resolution is not approved.
bool DeliberaApprovata(const ConteggioVoti& c, const QuorumTipo& q)
{
    const int votanti = c.PersoneFavorevoli + c.PersoneContrarie;
    return q.Trovato && c.PersoneFavorevoli > 0 &&
           QuorumRaggiunto(c.PersoneFavorevoli, votanti, q.PersVal, q.PersDiv, q.MaggioreUguale) &&
           QuorumRaggiunto(c.MillesimiFavorevoli, c.MillesimiVotanti, q.MilleVal, q.MilleDiv, q.MaggioreUguale);
}

QuorumTipo LeggiQuorum(int idTipo, int convocazione)
{
    QuorumTipo q;
    // The convocation picks the set of columns: 0 and 1 read MilleVal and its companions, 2 reads
    // MilleVal2 and its companions. With another number the quorum stays not found.
    const char* suffisso = convocazione == 0 || convocazione == 1 ? "" : convocazione == 2 ? "2" : nullptr;
    if (suffisso == nullptr)
        return q;
    const std::string s = suffisso;
    std::unique_ptr<db::TDataSet> riga(DbQuery("select MilleVal" + s + " as MV,MilleDiv" + s + " as MD,PersVal" + s +
                                                   " as PV,PersDiv" + s +
                                                   " as PD,Confronto from TipoDelibere where idTipoDelibere=" +
                                                   Id(idTipo),
                                               true));
    // A failed read raises, while a type that does not exist returns a quorum not found. Treated
    // alike, a database error would be recorded as a rejected resolution.
    if (riga == nullptr)
        throw std::runtime_error("Lettura del tipo di delibera non riuscita");
    if (riga->Eof())
        return q;
    // Each term as wide as the column keeps it: some databases keep 64 bits in an integer column.
    const auto termine = [&riga](const char* nome) {
        const db::TField* campo = riga->FieldByName(nome);
        // A null term counts as 0, so a null divisor falls under the rule that asks only for more
        // than 0.
        return campo->IsNull() ? std::int64_t{0} : campo->AsLargeInt();
    };
    q.Trovato = true;
    q.MilleVal = termine("MV");
    q.MilleDiv = termine("MD");
    q.PersVal = termine("PV");
    q.PersDiv = termine("PD");
    // Confronto has no second-convocation column here: the same comparison serves both
    // convocations, for persons and thousandths alike.
    q.MaggioreUguale = GetFieldAsInt(riga.get(), "Confronto") == 1;
    return q;
}

// Reads the meeting, its resolutions and their votes into memory, closing each data set before the
// next is opened, then judges and writes the resolutions one by one.
bool EsitiDelibere(int idAssemblea)
{
    const std::string assemblea = Id(idAssemblea);
    int convocazione = 0;
    int tabellaAssemblea = 0;
    {
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select Convocazione,idTabella from Assemblee where idAssemblea=" + assemblea, true));
        if (riga == nullptr)
            return false;
        if (!riga->Eof()) {
            convocazione = GetFieldAsInt(riga.get(), "Convocazione");
            tabellaAssemblea = GetFieldAsInt(riga.get(), "idTabella");
        }
    }
    struct Delibera {
        int Id;
        int Tipo;
        ConteggioVoti Voti;
    };
    std::vector<Delibera> delibere;
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select idDeliberaAssemblea,idTabella,idTipoDelibera from DelibereAssemblea where idAssemblea=" + assemblea,
            true));
        if (righe == nullptr)
            return false;
        for (; !righe->Eof(); righe->Next()) {
            const int id = GetFieldAsInt(righe.get(), "idDeliberaAssemblea");
            // A resolution without a table of its own counts only when the meeting has one; with
            // neither it is left out and its stored outcome stays as it was.
            if (id != 0 && (GetFieldAsInt(righe.get(), "idTabella") != 0 || tabellaAssemblea != 0))
                delibere.push_back({id, GetFieldAsInt(righe.get(), "idTipoDelibera"), {}});
        }
    }
    {
        // Grouped by resolution, participant and vote, so a row stands for one person and can be
        // counted as such; the sum is that person's weight.
        std::unique_ptr<db::TDataSet> voti(DbQuery(
            "select VotoDelibera.idDeliberaAssemblea,VotoDelibera.Voto,sum(VotoDelibera.MillesimiVoto) as Millesimi "
            "from PersoneAssemblea inner join VotoDelibera on "
            "PersoneAssemblea.idPersonaAssemblea=VotoDelibera.idPersonaAssemblea where PersoneAssemblea.idAssemblea=" +
                assemblea +
                " group by VotoDelibera.idDeliberaAssemblea,VotoDelibera.idPersonaAssemblea,VotoDelibera.Voto",
            true));
        if (voti == nullptr)
            return false;
        for (; !voti->Eof(); voti->Next()) {
            const int id = GetFieldAsInt(voti.get(), "idDeliberaAssemblea");
            const std::string voto = GetFieldAsString(voti.get(), "Voto").ToStdString();
            const std::int64_t millesimi = GetFieldAsCurrency(voti.get(), "Millesimi").Val;
            // Votes on resolutions left out above find no match here and add nothing.
            for (Delibera& d : delibere)
                if (d.Id == id) {
                    // Only F and C count as voting. With 120 on F, 80 on C and 50 on "-", the
                    // favourable thousandths are 120 and the voting ones 200.
                    if (voto == "F") {
                        ++d.Voti.PersoneFavorevoli;
                        d.Voti.MillesimiFavorevoli += millesimi;
                        d.Voti.MillesimiVotanti += millesimi;
                    } else if (voto == "C") {
                        ++d.Voti.PersoneContrarie;
                        d.Voti.MillesimiVotanti += millesimi;
                    }
                }
        }
    }
    for (const Delibera& d : delibere) {
        const ConteggioVoti& c = d.Voti;
        // The total past what the columns keep is the one told: the voting, else the favourable.
        const bool votanti = OltreIlMassimo(c.MillesimiVotanti);
        // Tested before this resolution is written. Earlier ones in the loop may already be
        // updated; the false goes up to InUnaTransazione, inside which both callers run this
        // function.
        if (votanti || OltreIlMassimo(c.MillesimiFavorevoli)) {
            condavero::MostraMessaggio(
                clsString::FromStdString(
                    "La delibera n. " +
                    std::to_string(SelectInt("select Ordine from DelibereAssemblea where idDeliberaAssemblea=" +
                                             Id(d.Id))) +
                    ": " + TestoMillesimi(votanti ? c.MillesimiVotanti : c.MillesimiFavorevoli) +
                    (votanti ? " millesimi votanti" : " millesimi favorevoli") + ", oltre il massimo di " +
                    kTestoMillesimiMassimi + ". L'esito delle delibere non \xE8 stato aggiornato."),
                true, false);
            return false;
        }
        const bool approvata = DeliberaApprovata(c, LeggiQuorum(d.Tipo, convocazione));
        // Persons and thousandths voting are stored with the approval they led to, so the row
        // shows the figures the quorum was tested on.
        if (!Esegui("update DelibereAssemblea set Approvata=" +
                    (approvata ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse()) +
                    ",PersoneFavorevoli=" + Id(c.PersoneFavorevoli) +
                    ",PersoneVotanti=" + Id(c.PersoneFavorevoli + c.PersoneContrarie) +
                    ",MillesimiFavorevoli=" + DecimaleMillesimi(c.MillesimiFavorevoli) +
                    ",MillesimiVotanti=" + DecimaleMillesimi(c.MillesimiVotanti) +
                    " where idDeliberaAssemblea=" + Id(d.Id)))
            return false;
    }
    return true;
}

// Weighs the votes and then totals the resolutions. With 0 as meeting all the meetings are
// covered, with 0 as participant all the participants.
bool MillesimiVoti(int idAssemblea, int idPersonaAssemblea)
{
    condavero::MostraAvanzamento(clsString::FromStdString("Aggiorna millesimi #" + Id(idAssemblea)));
    // A select of ids, not a list: it is nested in the later statements, so its conditions are
    // evaluated again in each. Resolutions with a null or zero table are left out, having no
    // readings to weigh by.
    std::string delibere = "select idDeliberaAssemblea from DelibereAssemblea where coalesce(idTabella,0)<>0";
    if (idAssemblea != 0)
        delibere += " and idAssemblea=" + Id(idAssemblea);
    // For one participant only the resolutions holding a vote of theirs are taken. Those are then
    // totalled over all their votes, because one changed weight changes the whole sum.
    if (idPersonaAssemblea != 0)
        delibere += " and idDeliberaAssemblea in(select idDeliberaAssemblea from VotoDelibera where "
                    "idPersonaAssemblea=" + Id(idPersonaAssemblea) + ")";
    return PesiVoti(delibere, idPersonaAssemblea) && TotaliDelibere(delibere);
}

// True for Yes alone: No and Cancel give the same answer.
bool DomandaAssemblea(const std::string& testo)
{
    return condavero::MostraMessageBox(testo, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

struct ProprietarioAssemblea {
    int Persona;
    std::int64_t Millesimi;
    clsString Nome;
    int Ordine;
};

// The owners of the units (of the group's units, when given) with their readings in the table.
std::vector<ProprietarioAssemblea> ProprietariAssemblea(int idTabella, bool senzaZeri,
                                                        const std::vector<int>* unitaGruppo)
{
    // One row per owner, with the readings of all their units added up. The condition on
    // Letture.Tipo drops units without a reading in this table, in spite of the left join.
    std::string sql = "select idProprietarioUni,sum(Lettura) as Millesimi,Persone.Nominativo,Persone.Ordine from "
                      "Unita left join Letture on Unita.idUnita=Letture.idUnita left join Persone on "
                      "Unita.idProprietarioUni=Persone.idPersona where Letture.Tipo=1 and Letture.idTabella=" +
                      Id(idTabella);
    // Drops single readings of zero before the sum, not owners by their total: an owner with
    // readings 0 and 30 stays with 30, one with only zeros disappears.
    if (senzaZeri)
        sql += " and Letture.Lettura<>0";
    if (unitaGruppo != nullptr)
        sql += " and Unita.idUnita in(" + regole::Elenco(*unitaGruppo) + ")";
    sql += " group by idProprietarioUni,Persone.Ordine,Persone.Nominativo order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo";
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    // Raised and not returned as an empty list, which the caller would take for a table without
    // owners.
    if (righe == nullptr)
        throw std::runtime_error("Lettura dei proprietari non riuscita");
    std::vector<ProprietarioAssemblea> elenco;
    // Units with no owner are grouped under an empty id, read as 0, and are not participants.
    for (; !righe->Eof(); righe->Next())
        if (const int persona = GetFieldAsInt(righe.get(), "idProprietarioUni"); persona != 0)
            elenco.push_back({persona, GetFieldAsCurrency(righe.get(), "Millesimi").Val,
                              GetFieldAsString(righe.get(), "Nominativo"), GetFieldAsInt(righe.get(), "Ordine")});
    return elenco;
}

// Makes the participants match the owners given. With 1, 2 and 3 registered and 2, 3 and 4 as
// owners, 2 and 3 are updated, 4 is inserted, and 1 is deleted with their votes.
bool RicostruisciPartecipanti(int idAssemblea, const std::vector<ProprietarioAssemblea>& proprietari)
{
    const std::string assemblea = Id(idAssemblea);
    std::set<int> presenti;
    for (int persona : regole::LeggiIds("select idPersona from PersoneAssemblea where idAssemblea=" + assemblea))
        presenti.insert(persona);
    std::vector<int> tenuti;
    for (const ProprietarioAssemblea& p : proprietari) {
        // Checked before the row is written, and the message names the owner. The false is passed
        // on to the transaction of the caller.
        if (const std::string oltre = MillesimiOltreIlMassimo(p.Millesimi); !oltre.empty()) {
            condavero::MostraMessaggio(p.Nome + clsString::FromStdString(": " + oltre + "."), true, false);
            return false;
        }
        condavero::AvanzaProgresso();
        const std::string millesimi = DecimaleMillesimi(p.Millesimi);
        condavero::MostraAvanzamento(p.Nome + ": " + millesimi.c_str());
        tenuti.push_back(p.Persona);
        const std::string nome = DbString(p.Nome);
        // Those already registered are updated in place: their row keeps its id, to which their
        // votes refer, and their Presente is not touched. New ones are entered as present.
        const bool fatto =
            presenti.count(p.Persona) != 0
                ? Esegui("update PersoneAssemblea set Millesimi=" + millesimi + ", Ordine=" + Id(p.Ordine) +
                         ", Persona=" + nome + " where idAssemblea=" + assemblea + " and idPersona=" + Id(p.Persona))
                : Esegui("insert into PersoneAssemblea(idAssemblea,idPersona,Presente,Persona,Millesimi,Ordine) "
                         "values(" + assemblea + "," + Id(p.Persona) + ",1," + nome + "," + millesimi + "," +
                         Id(p.Ordine) + ")");
        if (!fatto)
            return false;
    }
    // With no owners nothing is deleted and the registered participants stay; an empty list would
    // also make "not in()" invalid.
    if (tenuti.empty())
        return true;
    // Shared by both deletions. The votes are found through the participants' rows, so those rows
    // have to be deleted second.
    const std::string altri =
        " where idAssemblea=" + assemblea + " and idPersona not in(" + regole::Elenco(tenuti) + ")";
    // The votes of the participants who go, then the participants.
    return Esegui("delete from VotoDelibera where idPersonaAssemblea in(select idPersonaAssemblea from "
                  "PersoneAssemblea" + altri + ")") &&
           Esegui("delete from PersoneAssemblea" + altri);
}

}  // namespace

// An empty text means within the limit, so callers test it and show it in one step; they add the
// name before it and the full stop after it.
std::string MillesimiOltreIlMassimo(std::int64_t diecimillesimi)
{
    return OltreIlMassimo(diecimillesimi) ? TestoMillesimi(diecimillesimi) + " millesimi, oltre il massimo di " +
                                                kTestoMillesimiMassimi
                                          : std::string();
}

// Pairs every resolution of the meeting with every participant and adds only the pairs missing, so
// votes already cast stay and a second run adds none. With 3 resolutions, 10 participants and 28
// votes, 2 are added. The participant given narrows the weighing, not the insertion.
bool CreaVotiMancanti(int idAssemblea, int idPersonaAssemblea)
{
    const std::string assemblea = Id(idAssemblea);
    return regole::InUnaTransazione([&] {
        // A new vote starts as "?" for a participant marked present and as "-" for one who is not,
        // a null Presente counting as absent.
        return Esegui("insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea) select "
                      "DelibereAssemblea.idDeliberaAssemblea,PersoneAssemblea.idPersonaAssemblea,case when "
                      "coalesce(PersoneAssemblea.Presente,0)<>0 then '?' else '-' end," + assemblea +
                      " from DelibereAssemblea inner join PersoneAssemblea on "
                      "PersoneAssemblea.idAssemblea=DelibereAssemblea.idAssemblea where "
                      "DelibereAssemblea.idAssemblea=" +
                      assemblea + " and not exists(select 1 from VotoDelibera where "
                      "VotoDelibera.idDeliberaAssemblea=DelibereAssemblea.idDeliberaAssemblea and "
                      "VotoDelibera.idPersonaAssemblea=PersoneAssemblea.idPersonaAssemblea)") &&
               MillesimiVoti(idAssemblea, idPersonaAssemblea);
    });
}

// Removes two sets of votes: those marked "-" on the one resolution given, and all the votes of
// absent participants on any resolution. The outcomes of the whole meeting are then worked out
// again in the same transaction.
bool RimuoviVotiAssenti(int idAssemblea, int idDeliberaAssemblea)
{
    const bool fatto = regole::InUnaTransazione([&] {
        return Esegui("delete from VotoDelibera where (idDeliberaAssemblea=" + Id(idDeliberaAssemblea) +
                      " and Voto='-') or idPersonaAssemblea in(select idPersonaAssemblea from PersoneAssemblea "
                      "where idAssemblea=" + Id(idAssemblea) + " and coalesce(Presente,0)=0)") &&
               EsitiDelibere(idAssemblea);
    });
    // Refreshed whatever the result, once the transaction is over, so the screen shows what the
    // database holds.
    RiapriCursore("tblDelibereAssemblea");
    RiapriCursore("tblVotiDelibera");
    return fatto;
}

// Runs the weighing as a transaction of its own; the functions here that already have one open
// call MillesimiVoti directly.
bool AggiornaMillesimiVoti(int idAssemblea, int idPersonaAssemblea)
{
    return regole::InUnaTransazione([&] { return MillesimiVoti(idAssemblea, idPersonaAssemblea); });
}

// Works from the weights stored with the votes and does not refresh them: after a change in the
// readings AggiornaMillesimiVoti has to come first.
bool VerificaApprovazioneDelibere(int idAssemblea)
{
    const bool fatto = regole::InUnaTransazione([&] { return EsitiDelibere(idAssemblea); });
    RiapriCursore("tblDelibereAssemblea");
    RiapriCursore("tblVotiDelibera");
    return fatto;
}

void AggiornaPartecipantiAssemblea(int idAssemblea)
{
    condavero::clsMouseWait attesa;
    // Comes first because the participants are taken from the owner stored on each unit, which has
    // to reflect the periods as of now.
    AggiornaSubentri(0, 0, 0);
    bool fatto = true;
    bool ricostruito = false;
    const std::string assemblea = Id(idAssemblea);
    int condominio = 0;
    int tabella = 0;
    int gruppo = 0;
    {
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select idCondominio,idTabella,idGruppo from Assemblee where idAssemblea=" + assemblea, true));
        // A meeting not found leaves the condominium at 0, so no question is asked and no
        // participant is changed.
        if (riga != nullptr && !riga->Eof()) {
            condominio = GetFieldAsInt(riga.get(), "idCondominio");
            tabella = GetFieldAsInt(riga.get(), "idTabella");
            gruppo = GetFieldAsInt(riga.get(), "idGruppo");
        }
    }
    if (condominio != 0 &&
        DomandaAssemblea("Verranno aggiornati i partecipanti ed i millesimi dell'Assemblea, rimuovendo tutti coloro "
                         "che non sono Proprietari ad oggi (indipendentemente dalla data dell'Assemblea stessa).\n\n"
                         "Non verranno annullate eventuali votazioni.\n\nConfermi?")) {
        // A meeting without a table gets one chosen by the user and stored on it, so the next run
        // does not ask. If none is chosen the participants stay and only the weights are refreshed
        // further down.
        if (tabella == 0) {
            tabella = ScegliTabella(nullptr, nullptr, clsString(" per l'Assemblea"));
            if (tabella > 0)
                fatto = Esegui("update Assemblee set idTabella=" + Id(tabella) + " where idAssemblea=" + assemblea);
        }
        if (fatto && tabella > 0) {
            std::vector<int> unitaGruppo;
            // A group without units ends the work here, before any participant is changed: its
            // empty list would leave the query on owners with nothing to select from.
            if (gruppo != 0 && UnitaDelRamoGruppo(gruppo, unitaGruppo) == 0) {
                condavero::MostraMessaggio(clsString("Il Gruppo scelto non ha Unit\xE0 Immobiliari!"), true, false);
                return;
            }
            // Any answer but Yes keeps the owners at zero among the participants.
            const bool senzaZeri = DomandaAssemblea("Vuoi escludere chi ha millesimi a zero?");
            // Participants and weights go in one transaction, in this order, since the weights are
            // summed per participant and need the new rows in place.
            fatto = regole::InUnaTransazione([&] {
                return RicostruisciPartecipanti(
                           idAssemblea,
                           ProprietariAssemblea(tabella, senzaZeri, gruppo != 0 ? &unitaGruppo : nullptr)) &&
                       MillesimiVoti(idAssemblea, 0);
            });
            ricostruito = true;
        }
    }
    RiapriCursore("tblPersoneAssemblea");
    RiapriCursore("tblVotiDelibera");
    // Reached with the participants unchanged, when the user declined or chose no table: the
    // weights are still brought up to date. After a rebuild they have just been computed, so they
    // are not done twice.
    if (fatto && !ricostruito)
        fatto = AggiornaMillesimiVoti(idAssemblea, 0);
    condavero::MostraEsito(fatto);
    condavero::MostraMessaggio(fatto ? clsString("Fatto!")
                                     : clsString("Non sono riuscito ad aggiornare i partecipanti e i millesimi: "
                                                 "l'Assemblea \xE8 rimasta com'era."),
                               !fatto, false);
}

// Lists, once each, the participants who hold a title the meeting is addressed to. A failed read
// raises, so an empty result means that nobody qualifies.
int PersoneDaConvocare(int idAssemblea, std::vector<int>& ids)
{
    ids.clear();
    const std::string assemblea = Id(idAssemblea);
    bool proprietari = false;
    bool affittuari = false;
    bool usufruttuari = false;
    {
        // Both the type of the meeting itself and the types of its resolutions are looked at; a
        // title flagged by any one of them is called.
        const std::unique_ptr<db::TDataSet> tipi(DbQuery(
            "select bInviaPro,bInviaAff,bInviaUsu from TipoDelibere where idTipoDelibere in(select idTipoDelibere "
            "from Assemblee where idAssemblea=" + assemblea + ") or idTipoDelibere in(select idTipoDelibera from "
            "DelibereAssemblea where idAssemblea=" + assemblea + ")",
            true));
        // Without this a failed read would look like no flags at all, and only the owners would be
        // called.
        if (tipi == nullptr)
            throw std::runtime_error(sqlEngine->LastError());
        for (; !tipi->Eof(); tipi->Next()) {
            proprietari = proprietari || GetFieldAsBool(tipi.get(), "bInviaPro");
            affittuari = affittuari || GetFieldAsBool(tipi.get(), "bInviaAff");
            usufruttuari = usufruttuari || GetFieldAsBool(tipi.get(), "bInviaUsu");
        }
    }
    std::string titoli;
    const auto aggiungi = [&titoli](const char* colonna) {
        titoli += (titoli.empty() ? "" : " or ") + std::string("Persone.idPersona=Unita.") + colonna;
    };
    // Owners are called when flagged or when no title is: a meeting flagged for tenants alone
    // calls only tenants, one without flags calls the owners. At least one term is therefore
    // added, and the parentheses in the join are not left empty.
    if (proprietari || (!affittuari && !usufruttuari))
        aggiungi("idProprietarioUni");
    if (affittuari)
        aggiungi("idAffittuarioUni");
    if (usufruttuari)
        aggiungi("idUsufruttuarioUni");
    // The inner joins keep only participants with such a title in a unit of the meeting's
    // condominium, and distinct reduces a holder of several units to one row. The id as last sort
    // key gives persons with the same order and name a fixed sequence.
    const std::unique_ptr<db::TDataSet> persone(DbQuery(
        "select distinct Persone.idPersona,Persone.Ordine,Persone.Nominativo from PersoneAssemblea inner join "
        "Persone on PersoneAssemblea.idPersona=Persone.idPersona inner join Assemblee on "
        "PersoneAssemblea.idAssemblea=Assemblee.idAssemblea inner join Unita on "
        "Unita.idCondominio=Assemblee.idCondominio and (" + titoli + ") where PersoneAssemblea.idAssemblea=" +
            assemblea + " order by " + sqlEngine->SqlNullsFirst("Persone.Ordine") + "," +
            sqlEngine->SqlNullsFirst("Persone.Nominativo") + ",Persone.idPersona",
        true));
    if (persone == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    for (; !persone->Eof(); persone->Next())
        ids.push_back(GetFieldAsInt(persone.get(), "idPersona"));
    return static_cast<int>(ids.size());
}
