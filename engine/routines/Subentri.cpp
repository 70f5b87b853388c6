/*
 * Keeps data derived from ownership periods and from the trees of groups, sections and chapters in
 * step with its sources. AggiornaSubentri reads the periods newest first within each unit, and
 * sets from them the unit's holders and label, then the persons' roles. AggiornaGruppi writes the
 * tree paths first, because both the search for a main group's tree and the expanded membership
 * table compare Path, and it ends with VerificaGruppi. The functions that write group and section
 * paths and those that just calculate them share the same condition and order constants, so both
 * ask for the same rows in the same sequence.
 */
#include "engine/routines/Subentri.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/TreePaths.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using regole::Esegui;
using regole::Id;
using vornbase::clsString;

namespace {

void Stato(const char* testo)
{
    condavero::MostraAvanzamento(clsString(testo));
}

// An id of 0 stands for no holder or no unit, so it is kept out of the lists that later select the
// rows to update.
void Aggiungi(std::vector<int>& elenco, int valore)
{
    if (valore != 0)
        AggiungiSeAssente(elenco, valore);
}

// Removes one occurrence per value of b, which is a full set difference only while a holds no
// duplicates. The lists passed here meet that, being built through AggiungiSeAssente.
std::vector<int> Meno(std::vector<int> a, const std::vector<int>& b)
{
    for (int v : b)
        if (auto at = std::find(a.begin(), a.end(), v); at != a.end())
            a.erase(at);
    return a;
}

std::vector<int> Unione(std::vector<int> a, const std::vector<int>& b)
{
    for (int v : b)
        AggiungiSeAssente(a, v);
    return a;
}

// The order in which the groups and the sections take their paths.
constexpr const char* kOrdineGruppi = "Ordine,Nome,idGruppo";
constexpr const char* kOrdineSezioni = "Ordine,Sezione,idSezione";

// Gives the bare condition without "where", and an empty text for 0, which the path functions
// receive as no restriction.
std::string DelCondominio(int idCondominio)
{
    return idCondominio != 0 ? "idCondominio=" + Id(idCondominio) : std::string();
}

// The path writers all pass through here. The callback advances the progress bar and shows the
// text with its count, such as "3/40". The result is true whenever AggiornaPercorsi returns, so a
// failure can reach the caller just as an exception.
bool Percorsi(const char* stato, const char* tabella, const char* id, const char* padre, const char* percorso,
              const std::string& condizione, const char* ordine)
{
    Stato(stato);
    AggiornaPercorsi(tabella, id, padre, percorso, condizione, ordine,
                     [](const clsString& testo, int n, int totale, int, int) {
                         condavero::AvanzaProgresso();
                         condavero::MostraAvanzamento(testo + " " + std::to_string(n).c_str() + "/" +
                                                      std::to_string(totale).c_str());
                     });
    return true;
}

}  // namespace

// The search is linear and keeps the order of first appearance, so a caller can use the returned
// index for a parallel list. With 4 and 9 in the list, adding 9 returns 1 and adding 7 returns 2.
int AggiungiSeAssente(std::vector<int>& elenco, int valore)
{
    const auto at = std::find(elenco.begin(), elenco.end(), valore);
    if (at != elenco.end())
        return static_cast<int>(at - elenco.begin());
    elenco.push_back(valore);
    return static_cast<int>(elenco.size()) - 1;
}

std::string ComponiSiglaUnita(const std::string& interno, const std::string& proprietario,
                              const std::string& affittuario, const std::string& usufruttuario)
{
    // The colon after the unit number is written even when the owner is empty. Number 12 with
    // owner A, tenant B and usufructuary C gives "12:A:C/B"; without C it is "12:A/B", and with no
    // holder at all "12:".
    std::string sigla = interno + ":" + proprietario;
    if (!usufruttuario.empty())
        sigla += ":" + usufruttuario;
    if (!affittuario.empty())
        sigla += "/" + affittuario;
    return sigla.substr(0, 60);
}

void AggiornaSubentri(int idCondominio, int idPersona, int idUnita)
{
    condavero::clsMouseWait attesa;
    Stato("Aggiornamento subentri...");
    // A failure drops what was not yet written; the final status says which.
    condavero::MostraEsito(regole::Tenta([&] {
        Stato("elenca le persone...");
        std::map<int, std::string> nomi;
        {
            std::unique_ptr<db::TDataSet> persone(
                DbQuery("select idPersona,Nominativo from Persone" +
                            (idCondominio != 0 ? " where idCondominio=" + Id(idCondominio) : std::string()) +
                            " order by idPersona",
                        true));
            for (; persone != nullptr && !persone->Eof(); persone->Next())
                nomi[GetFieldAsInt(persone.get(), "idPersona")] =
                    GetFieldAsString(persone.get(), "Nominativo").ToStdString();
        }
        // An id of 0 or one not among the persons loaded gives an empty name, so ComponiSiglaUnita
        // omits that tenant or usufructuary instead of failing. The persons loaded are those of
        // the requested condominium, or all of them for 0.
        const auto nome = [&nomi](int id) {
            const auto trovato = nomi.find(id);
            return id == 0 || trovato == nomi.end() ? std::string() : trovato->second;
        };
        Stato("aggiorna le unit\xE0...");
        // A period that ends before it starts is shortened to its first day before the periods are
        // read. Of the three parameters, idUnita alone narrows this update. A null date makes the
        // comparison unknown, so open periods are left as they are.
        std::string repara = "update Subentri set UniAl=UniDal where UniDal>UniAl";
        if (idUnita != 0)
            repara += " and idUnita=" + Id(idUnita);
        EsitoObbligato(EseguiSql(repara));
        std::string sql =
            "select Subentri.idUnita as idUnitaSub,Subentri.idProprietario as idProprietarioSub,Subentri.idAffittuario "
            "as idAffittuarioSub,Subentri.idUsufruttuario as idUsufruttuarioSub,Subentri.UniDal,Unita.Sigla,"
            "Unita.Interno,Unita.idProprietarioUni,Unita.idAffittuarioUni,Unita.idUsufruttuarioUni,"
            "Unita.DataSubentro from Subentri inner join Unita on Subentri.idUnita=Unita.idUnita";
        // These conditions extend the "on" clause of the inner join, where they restrict rows just
        // as a "where" would. That lets each be appended with "and" whether or not the others are
        // present; the person filter, added last, brings the one "where".
        if (idUnita != 0)
            sql += " and Unita.idUnita=" + Id(idUnita);
        if (idCondominio != 0)
            sql += " and Unita.idCondominio=" + Id(idCondominio);
        if (idPersona != 0)
            // Every period of the units the person holds or held, so that each unit is set from its own latest.
            sql += " where Subentri.idUnita in(select idUnita from Subentri where idProprietario=" + Id(idPersona) +
                   " or idAffittuario=" + Id(idPersona) + " or idUsufruttuario=" + Id(idPersona) + ")";
        // The descending date makes the first row of each unit its latest period, which is what
        // the loop below relies on when it ignores the unit's later rows.
        sql += " order by Subentri.idUnita,Subentri.UniDal desc";
        std::vector<int> proprietari;
        std::vector<int> affittuari;
        std::vector<int> usufruttuari;
        std::vector<std::string> comandi;
        {
            std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
            int ultima = 0;
            for (; righe != nullptr && !righe->Eof(); righe->Next()) {
                db::TDataSet* r = righe.get();
                const int proprietario = GetFieldAsInt(r, "idProprietarioSub");
                const int affittuario = GetFieldAsInt(r, "idAffittuarioSub");
                const int usufruttuario = GetFieldAsInt(r, "idUsufruttuarioSub");
                // Holders are collected before the check that skips older periods, so past holders
                // in the rows read also count towards the roles assigned further down.
                Aggiungi(proprietari, proprietario);
                Aggiungi(affittuari, affittuario);
                Aggiungi(usufruttuari, usufruttuario);
                const int unita = GetFieldAsInt(r, "idUnitaSub");
                if (unita <= 0 || unita == ultima)
                    continue;
                ultima = unita;
                const std::string sigla = ComponiSiglaUnita(GetFieldAsString(r, "Interno").ToStdString(),
                                                            nome(proprietario), nome(affittuario), nome(usufruttuario));
                // Both dates lose their time of day, so a difference in hours alone does not cause
                // an update, and the date written back is a whole day.
                const double dal = std::floor(regole::DataCampo(r, "UniDal"));
                const double data = std::floor(regole::DataCampo(r, "DataSubentro"));
                // The unit is written just when a holder, the date or the label differs. A null
                // Sigla is replaced by a marker character for the comparison, so it counts as a
                // change and the label is filled in.
                if (proprietario != GetFieldAsInt(r, "idProprietarioUni") ||
                    affittuario != GetFieldAsInt(r, "idAffittuarioUni") ||
                    usufruttuario != GetFieldAsInt(r, "idUsufruttuarioUni") || dal != data ||
                    sigla !=
                        (IsFieldNull(r, "Sigla") ? std::string("\x01") : GetFieldAsString(r, "Sigla").ToStdString()))
                    comandi.push_back("update Unita set idProprietarioUni=" + Id(proprietario) + ",idAffittuarioUni=" +
                                      Id(affittuario) + ",idUsufruttuarioUni=" + Id(usufruttuario) +
                                      ",DataSubentro=" + DbDateOrNull(db::TDateTime{dal}, false) +
                                      ",Sigla=" + condavero::StringaSql(sigla) + " where idUnita=" + Id(unita));
            }
        }
        // The updates were collected during the reading and run once that data set is closed, so
        // they do not alter the tables under the open query.
        for (const std::string& comando : comandi)
            EsitoObbligato(EseguiSql(comando));
        // Units without any period are not reached by the join above, so one that still has no
        // label takes its plain Interno. Labels already present are kept.
        if (idCondominio != 0)
            EsitoObbligato(EseguiSql("update Unita set Sigla=Interno where idCondominio=" + Id(idCondominio) +
                                     " and Sigla is null"));
        // Each person falls in exactly one of four lists: holders of a single role, or mixed.
        // Owners 1 and 2, tenants 2 and 3 and usufructuary 4 give owner only 1, tenant only 3,
        // usufructuary only 4 and mixed 2.
        const std::vector<int> soloProprietari = Meno(Meno(proprietari, affittuari), usufruttuari);
        const std::vector<int> soloAffittuari = Meno(Meno(affittuari, proprietari), usufruttuari);
        const std::vector<int> soloUsufruttuari = Meno(Meno(usufruttuari, proprietari), affittuari);
        const std::vector<int> misti =
            Meno(Meno(Meno(Unione(Unione(proprietari, affittuari), usufruttuari), soloProprietari), soloAffittuari),
                 soloUsufruttuari);
        // The pairs hold pointers so that the lists are not copied. Type 3 is the mixed role and 4
        // the usufructuary alone, so the numbers do not follow the order of the lists.
        for (const auto& [tipo, elenco] : {std::pair{1, &soloProprietari}, std::pair{2, &soloAffittuari},
                                           std::pair{4, &soloUsufruttuari}, std::pair{3, &misti}}) {
            regole::EseguiPerIds("update Persone set Tipo=" + Id(tipo) + " where idPersona in(#ids#)", *elenco);
            condavero::AvanzaProgresso();
        }
        if (idCondominio != 0) {
            const std::vector<int> master =
                regole::LeggiIds("select idPersonaMaster from CoPersone where idCondominio=" + Id(idCondominio));
            // The check for an empty list is needed because "in()" is not valid SQL. This step
            // sets the flag and does not clear it; AggiornaFlagCoPersone is the function that
            // writes both values, one person at a time.
            if (!master.empty())
                Esegui("update Persone set bCoPersone=" + sqlEngine->SqlTrue() + " where idPersona in(" +
                       regole::Elenco(master) + ")");
        }
    }));
}

void AggiornaFlagCoPersone(int idPersona)
{
    if (idPersona == 0)
        return;
    const int n = SelectInt("select count(*) from CoPersone where idPersonaMaster=" + Id(idPersona));
    const std::string flag = n >= 1 ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse();
    // A flag never written (null) is written too.
    EsitoObbligato(EseguiSql("update Persone set bCoPersone=" + flag + " where idPersona=" + Id(idPersona) +
                             " and (bCoPersone<>" + flag + " or bCoPersone is null)"));
}

// Ends by showing "Ok" itself, while the functions for groups and sections leave the last progress
// text in place for their caller to replace.
int AggiornaPercorsiCapitoli(int idEsercizio)
{
    Percorsi("Aggiornamento collegamenti tra Capitoli...", "Capitoli", "idCapitolo", "idSottocontoDi", "CapPath",
             idEsercizio != 0 ? "idEsercizio=" + Id(idEsercizio) : std::string(), "Ordine,Nome,idCapitolo");
    Stato("Ok");
    return 1;
}

int AggiornaPercorsiGruppi(int idCondominio)
{
    Percorsi("Aggiornamento collegamenti tra Gruppi...", "Gruppi", "idGruppo", "idBase", "Path",
             DelCondominio(idCondominio), kOrdineGruppi);
    return 1;
}

int AggiornaPercorsiSezioni(int idCondominio)
{
    Percorsi("Aggiornamento collegamenti tra Sezioni...", "Sezioni", "idSezione", "idBase", "Path",
             DelCondominio(idCondominio), kOrdineSezioni);
    return 1;
}

// Gives the paths without touching the table, so a caller can compare them with the stored ones.
// The arguments must stay equal to those of AggiornaPercorsiGruppi, or the two results would drift
// apart.
std::unordered_map<int, std::string> PercorsiGruppi(int idCondominio)
{
    return CalcolaPercorsi("Gruppi", "idGruppo", "idBase", "Path", DelCondominio(idCondominio), kOrdineGruppi);
}

std::unordered_map<int, std::string> PercorsiSezioni(int idCondominio)
{
    return CalcolaPercorsi("Sezioni", "idSezione", "idBase", "Path", DelCondominio(idCondominio), kOrdineSezioni);
}

int AggiornaGruppi(int idCondominio)
{
    condavero::clsMouseWait attesa;
    ScriviLogRicalcolo(clsString("Aggiornamento gruppi..."));
    try {
        AggiornaPercorsiGruppi(idCondominio);
        const std::string condizione = idCondominio != 0 ? " where idCondominio=" + Id(idCondominio) : std::string();
        // The derived mark is cleared first and set again below for the tree of each main group,
        // so a group that has left the tree does not keep it.
        EsitoObbligato(EseguiSql("update Gruppi set bDerivatoPrincipale=" + sqlEngine->SqlFalse() + condizione));
        struct Principale {
            int Gruppo;
            int Condominio;
            std::string Percorso;
        };
        std::vector<Principale> principali;
        {
            std::unique_ptr<db::TDataSet> righe(DbQuery(
                "select idGruppo,idBase,idCondominio,Path from Gruppi where bPrincipale=" + sqlEngine->SqlTrue() +
                    (idCondominio != 0 ? " and idCondominio=" + Id(idCondominio) : "") +
                    " order by idCondominio,idBase,idGruppo",
                false));
            if (righe == nullptr)
                return -1;
            // NULL parents first, as the original database orders them.
            std::vector<std::pair<int, Principale>> ordinati;
            for (righe->First(); !righe->Eof(); righe->Next())
                ordinati.push_back({IsFieldNull(righe.get(), "idBase") ? 0 : 1,
                                    {GetFieldAsInt(righe.get(), "idGruppo"), GetFieldAsInt(righe.get(), "idCondominio"),
                                     GetFieldAsString(righe.get(), "Path").ToStdString()}});
            // Within a condominium a main group without a parent goes before one with a parent,
            // whatever their ids: group 7 with a null idBase precedes group 3 under base 5. The
            // sort must be stable, so that equals keep the idBase and idGruppo order of the query.
            std::stable_sort(ordinati.begin(), ordinati.end(), [](const auto& a, const auto& b) {
                return a.second.Condominio != b.second.Condominio ? a.second.Condominio < b.second.Condominio
                                                                  : a.first < b.first;
            });
            for (auto& [nullo, p] : ordinati)
                principali.push_back(p);
        }
        // Without a main group the function stops here: paths are updated and the derived marks
        // cleared, but GruppiUnitaExp is left untouched and VerificaGruppi is not called.
        if (principali.empty())
            return 0;
        std::vector<int> senzaMarchio;
        int ultimo = 0;
        for (const Principale& p : principali) {
            // The list is sorted by condominium, so the first main group met for each one is kept.
            // A further one in the same condominium is set aside to lose its mark after the loop.
            if (p.Condominio == ultimo) {
                senzaMarchio.push_back(p.Gruppo);
                continue;
            }
            ultimo = p.Condominio;
            // Takes the main group and its descendants. The dot before the wildcard matters: path
            // "0.1" takes in "0.1.3" but not "0.10". The left join keeps groups without units,
            // which belong to the tree all the same.
            std::unique_ptr<db::TDataSet> righe(DbQuery(
                "select Gruppi.idGruppo,GruppiUnita.idUnita from Gruppi left join GruppiUnita on "
                "Gruppi.idGruppo=GruppiUnita.idGruppo where Gruppi.idCondominio=" +
                    Id(p.Condominio) + " and (Gruppi.Path=" + condavero::StringaSql(p.Percorso) +
                    " or Gruppi.Path like " + condavero::StringaSql(p.Percorso + ".%") + ") order by Gruppi.idGruppo",
                true));
            std::vector<int> albero;
            std::vector<int> unita;
            int corrente = 0;
            // The end of the rows is handled as one more change of group, so the last group's
            // units are written too before the loop breaks. A unit belonging to several groups of
            // the tree ends up with the highest idGruppo, since the groups are written in
            // ascending order.
            for (;;) {
                const bool fine = righe == nullptr || righe->Eof();
                const int gruppo = fine ? 0 : GetFieldAsInt(righe.get(), "idGruppo");
                if (fine || gruppo != corrente) {
                    if (corrente != 0 && !unita.empty())
                        regole::EseguiPerIds(
                            "update Unita set idGruppoUni=" + Id(corrente) + " where idUnita in(#ids#)", unita);
                    unita.clear();
                    if (fine)
                        break;
                    corrente = gruppo;
                    AggiungiSeAssente(albero, gruppo);
                }
                // A group without units comes from the left join with a null idUnita, which
                // Aggiungi discards when it reads as 0. The group then issues no update of Unita
                // but is still marked as part of the tree.
                Aggiungi(unita, GetFieldAsInt(righe.get(), "idUnita"));
                righe->Next();
            }
            regole::EseguiPerIds(
                "update Gruppi set bDerivatoPrincipale=" + sqlEngine->SqlTrue() + " where idGruppo in(#ids#)", albero);
        }
        regole::EseguiPerIds("update Gruppi set bPrincipale=" + sqlEngine->SqlFalse() + " where idGruppo in(#ids#)",
                             senzaMarchio);
        // The deletion and the insertion below must cover the same condominium. The inserted
        // idCondominio comes from Unita, the column the insertion filters on, so the rows of other
        // condominiums are neither lost nor doubled.
        EsitoObbligato(EseguiSql("delete from GruppiUnitaExp" + condizione));
        // A group's ancestors are the groups of the same condominium whose path is its own or a whole dotted
        // prefix of it ("0.1" is not an ancestor of "0.10"). Rows go in by group and unit: the allocation gives
        // its rounding cents in this order, which must not depend on how the database reads the tables.
        EsitoObbligato(
            EseguiSql("insert into GruppiUnitaExp(idCondominio,idUnita,idGruppoExp) select Unita.idCondominio,"
                      "Unita.idUnita,Gruppi2.idGruppo from Unita inner join GruppiUnita on "
                      "Unita.idUnita=GruppiUnita.idUnita inner join Gruppi on GruppiUnita.idGruppo=Gruppi.idGruppo "
                      "inner join Gruppi as Gruppi2 on Gruppi2.idCondominio=Gruppi.idCondominio and "
                      "(Gruppi.Path=Gruppi2.Path or Gruppi.Path like Gruppi2.Path || '.%')" +
                      (idCondominio != 0 ? " where Unita.idCondominio=" + Id(idCondominio) : std::string()) +
                      " order by Gruppi2.idGruppo,Unita.idUnita"));
        // The check comes last because it has to see the paths, marks and memberships as just
        // rewritten. Its result becomes the result of the whole update.
        return VerificaGruppi(Gestione, idCondominio);
    }
    catch (const std::exception&) {
        vornbase::TracciaEccezione("AggiornaGruppi");
        condavero::MostraAvanzamento(clsString("errore"), 0, true);
        return -1;
    }
}

// A negative result from Execute means failure, so an update that matches no unit still returns
// true. With menoUno the membership about to go is still in the table: a unit with 3 rows gets 2.
bool AggiornaNumGruppi(int idUnita, bool menoUno)
{
    if (idUnita != 0)
        return sqlEngine->Execute("update Unita set NumGruppi=(select count(idGruppo)" +
                                  std::string(menoUno ? "-1" : "") + " from GruppiUnita where GruppiUnita.idUnita=" +
                                  Id(idUnita) + ") where idUnita=" + Id(idUnita)) >= 0;
    // Without a unit the condominium is the current one held in Gestione, not a parameter, and
    // menoUno has no effect on this branch.
    const std::string id = Gestione.TestoIdCondominio.ToStdString();
    return sqlEngine->Execute("update Unita set NumGruppi=(select count(idGruppo) from GruppiUnita  where "
                              "GruppiUnita.idUnita=Unita.idUnita and Unita.idCondominio=" +
                              id + ") where idCondominio=" + id) >= 0;
}
