// The condominium registry of 200, 1,000 and 2,000 units (two holdings each, one unit in five held by a co-obligated
// group of two members) built into the grid device, against the plain way to print the same rows: the registry's
// statements (holdings joined to persons on each of their three keys) through raw sqlite3 read into strings, a row of
// cells per holding and per member. Warm, interleaved, wall and processor time, on an SQLite archive of its own.
#include "bench/support/PianoBench.h"
#include "bench/support/StampaBench.h"
#include "screen/reports/registry/clsStampaGridAnagrafe.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Measures the registry report against a plain reading of the same rows at growing archive sizes,
// and returns 1 when the cells differ at one of them. Popola extends a single archive; then
// bench::ConfrontaStampa runs clsStampaGridAnagrafe and RighePiane over it, and StesseCelle
// compares what the two produced. RighePiane opens the database file by its path, so the new rows
// must be committed before it reads. The report finds its condominium and year in the global
// Gestione, which main sets before the first run.
constexpr auto& Esegui = bench::EseguiOEsci;
using bench::Prepara;
using bench::Testo;

// These are running totals and must ascend, because main adds only the missing units: 1 to 200,
// then 201 to 1000, then 1001 to 2000.
constexpr int kUnita[] = {200, 1000, 2000};

// Units `da` to `a`, each sold in mid-2024: the seller's holding and the buyer's; one unit in five held by a group.
void Popola(int da, int a)
{
    // One transaction holds the whole range. Without it SQLite would commit, and sync, after each
    // insert.
    Esegui("begin");
    // The condominium and its year go in with the first range only; a later call, starting at 201
    // or 1001, would insert the same ids again.
    if (da == 1) {
        Esegui("insert into Condomini(idCondominio,Nome,Ordine) values(1,'Condominio Bench',1)");
        Esegui("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2024','2024-01-01',"
               "'2024-12-31')");
    }
    // Static, so numbering goes on across calls. The first 200 units use 480 persons (400 sellers
    // and buyers, 80 members), and the next call starts at 481.
    static int persona = 0;
    // The id also serves as Ordine, so the statements, which sort by Persone.Ordine, list persons
    // in the order they were created here.
    const auto nuovaPersona = [&](bool gruppo) {
        ++persona;
        const std::string id = std::to_string(persona);
        Esegui("insert into Persone(idPersona,idCondominio,Nominativo,CF,Ordine,Residente,Indirizzo,CAP,Comune,"
               "Provincia,bCoPersone) values(" + id + ",1,'Persona " + id + "','CF" + id + "'," + id +
               ",1,'Via " + id + "','10100','Torino','TO'," + (gruppo ? "1" : "0") + ")");
        return persona;
    };
    for (int u = da; u <= a; ++u) {
        const std::string unita = std::to_string(u);
        Esegui("insert into Unita(idUnita,idCondominio,Interno,Ordine) values(" + unita + ",1,'" + unita + "'," +
               unita + ")");
        Esegui("insert into Subalterni(idSubalterno,idCondominio,idUnita,Ordine,Foglio,Mappale,Subalterno,Categoria) "
               "values(" + unita + ",1," + unita + ",1,10,'" + unita + "'," + unita + ",'A/2')");
        const int venditore = nuovaPersona(false);
        // Units 5, 10, 15 and so on: 40 groups in 200 units, the same figure main prints as unita
        // / 5.
        const bool gruppo = u % 5 == 0;
        // A group is itself a row of Persone with bCoPersone 1, and the holding points to that
        // row. Its members are further persons with no Subentri of their own, so kRighe does not
        // return them and they come from kMembri.
        const int acquirente = nuovaPersona(gruppo);
        if (gruppo) {
            for (int membro = 0; membro < 2; ++membro)
                Esegui("insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1," +
                       std::to_string(acquirente) + "," + std::to_string(nuovaPersona(false)) + "," +
                       std::to_string(membro + 1) + ")");
        }
        // Unit u takes the ids 2u-1 and 2u (unit 3 has 5 and 6), so ranges added later cannot
        // collide. The seller's period ends on 30 June and the buyer's stays open from 1 July;
        // both touch 2024, so the report's date filter keeps two holdings a unit.
        Esegui("insert into Subentri(idSubentro,idUnita,UniDal,UniAl,idProprietario) values(" +
               std::to_string(2 * u - 1) + "," + unita + ",'2020-01-01','2024-06-30'," + std::to_string(venditore) +
               ")");
        Esegui("insert into Subentri(idSubentro,idUnita,UniDal,idProprietario) values(" + std::to_string(2 * u) + "," +
               unita + ",'2024-07-01'," + std::to_string(acquirente) + ")");
    }
    Esegui("commit");
}

// The registry's statements on SQLite, as the report sends them for 2024.
const char* kMinimo =
    "select min(UniDal) from Unita inner join Subentri on Unita.idUnita=Subentri.idUnita where Unita.idCondominio=1";
// RighePiane reads these columns by position: 0 is the group's id, 1 to 4 the member's name, code
// and share, 5 to 8 the address parts. A column put in the middle would shift them.
const char* kMembri =
    "select CoPersone.idPersonaMaster,Nominativo,CF,Valore,Somma,Persone.CAP,Persone.Comune,Persone.Provincia,"
    "Persone.Indirizzo,Persone.Indirizzo2 from CoPersone inner join Persone on "
    "CoPersone.idPersonaSlave=Persone.idPersona where CoPersone.idCondominio=1 order by CoPersone.idPersonaMaster,"
    "Persone.Ordine,Persone.Nominativo,Persone.idPersona";
// Read by position as well. The union drops duplicates, so a person who holds one Subentri row
// under two keys gets it once. The order keeps a person's holdings next to each other, which
// RighePiane needs to print the name just once.
const char* kRighe =
    "select Persone.Ordine,Persone.idPersona,Persone.Nominativo,Persone.CF,Persone.CAP,Persone.Comune,"
    "Persone.Provincia,Persone.Indirizzo,Persone.Indirizzo2,Persone.bCoPersone,Subentri.UniDal,Subentri.UniAl,"
    "Subentri.idProprietario,Subentri.idAffittuario,Subentri.idUsufruttuario,Unita.Ordine,Unita.Interno,"
    "Unita.idUnita,Subalterni.ComuneSub,Subalterni.SezioneAmministrativa,Subalterni.SezioneUrbana,Subalterni.Foglio,"
    "Subalterni.Mappale,Subalterni.Subalterno,Subalterni.SubalternoBarra,Subalterni.Vani,Subalterni.m2,"
    "Subalterni.Categoria,Subalterni.Rendita,Subalterni.DataDal,Subalterni.DataAl,Subalterni.Indirizzo as "
    "SubIndirizzo,Subalterni.Annotazioni from Persone inner join (select idSubentro,idProprietario as idTitolare "
    "from Subentri where idProprietario in (select idPersona from Persone where idCondominio=1) union select "
    "idSubentro,idAffittuario from Subentri where idAffittuario in (select idPersona from Persone where "
    "idCondominio=1) union select idSubentro,idUsufruttuario from Subentri where idUsufruttuario in (select idPersona "
    "from Persone where idCondominio=1)) Titoli on Titoli.idTitolare=Persone.idPersona inner join Subentri on "
    "Subentri.idSubentro=Titoli.idSubentro left join Unita on Subentri.idUnita=Unita.idUnita left join Subalterni on "
    "Subalterni.idUnita=Subentri.idUnita where Persone.idCondominio=1 and (Persone.Residente is null or "
    "Persone.Residente<>2) and (Subentri.UniDal is null or Subentri.UniDal<='2024-12-31') and (Subentri.UniAl is "
    "null or Subentri.UniAl>='2024-01-01') order by Persone.Ordine,Persone.Nominativo,Persone.idPersona,"
    "Unita.Ordine,Unita.Interno,Subentri.UniDal,Subentri.idSubentro,Subalterni.Ordine,Subalterni.idSubalterno";

using Riga = std::vector<std::string>;

// A stored date "2024-06-30" as the registry prints it: "30/06/24".
std::string DataBreve(const std::string& data)
{
    // "2024-06-30" gives "30" from 8, "06" from 5 and "24" from 2. Text under ten characters, the
    // empty one included, comes back as it is, so substr never starts past the end.
    return data.size() < 10 ? data : data.substr(8, 2) + "/" + data.substr(5, 2) + "/" + data.substr(2, 2);
}

// A stored whole number ("3.0" or "3") as the registry prints it: "3".
std::string Intero(const std::string& numero)
{
    // Only a final ".0" is cut: "3.0" becomes "3", while "2.5" and "10" stay whole.
    return numero.size() > 2 && numero.compare(numero.size() - 2, 2, ".0") == 0 ? numero.substr(0, numero.size() - 2)
                                                                                : numero;
}

// The registry's rows by raw sqlite3 on the archive file: a row a holding, then a row a member of its group.
std::vector<Riga> RighePiane(const std::string& file)
{
    std::vector<Riga> righe;
    sqlite3* db = bench::ApriInLettura(file);
    sqlite3_stmt* minimo = Prepara(db, kMinimo);
    sqlite3_step(minimo);
    // The earliest start of a holding in the condominium, 2020-01-01 with these data. It is read
    // before the finalize, because a column's text does not outlive its statement.
    const std::string primo = Testo(minimo, 0);
    sqlite3_finalize(minimo);
    // All members are loaded up front by group id, so the loop over the holdings needs no query of
    // its own for each group.
    std::map<std::int64_t, std::vector<Riga>> membri;
    sqlite3_stmt* gruppi = Prepara(db, kMembri);
    while (sqlite3_step(gruppi) == SQLITE_ROW)
        membri[sqlite3_column_int64(gruppi, 0)].push_back(
            {Testo(gruppi, 1) + "\xA7" + Testo(gruppi, 2), Testo(gruppi, 8) + "\xA7" + Testo(gruppi, 5) + " " +
                                                               Testo(gruppi, 6) + " (" + Testo(gruppi, 7) + ")",
             "Proprietario\xA7quota: " + Intero(Testo(gruppi, 3)) + "/" + Intero(Testo(gruppi, 4))});
    sqlite3_finalize(gruppi);
    sqlite3_stmt* riga = Prepara(db, kRighe);
    // Matches no person, since ids start at 1, so the first row prints its name and address.
    std::int64_t precedente = -1;
    while (sqlite3_step(riga) == SQLITE_ROW) {
        const std::int64_t persona = sqlite3_column_int64(riga, 1);
        Riga cella;
        // A further holding of the same person leaves the name and address cells blank.
        if (persona == precedente) {
            cella = {"", ""};
        } else {
            // A group's holding names the group, not its code.
            const std::string nome = Testo(riga, 9) == "1" ? "* coobbligati\xA7" + Testo(riga, 2)
                                                            : Testo(riga, 2) + "\xA7" + Testo(riga, 3);
            cella = {nome, Testo(riga, 7) + "\xA7" + Testo(riga, 4) + " " + Testo(riga, 5) + " (" + Testo(riga, 6) + ")"};
        }
        // The word can be fixed because Popola fills only idProprietario, though the statement
        // also looks at the other two keys.
        std::string periodo = "Proprietario";
        // ISO dates compare as text in date order. The seller's 2020-01-01 equals primo and prints
        // no start; the buyer's prints "dal 01/07/24". The literal is split after \xA7 because "d"
        // and "a" are hex digits and would be taken into the escape.
        if (Testo(riga, 10) > primo)
            periodo += "\xA7" "dal " + DataBreve(Testo(riga, 10));
        // An empty end means the holding is still open. The seller gets "al 30/06/24", the buyer
        // nothing.
        if (!Testo(riga, 11).empty())
            periodo += "\xA7" "al " + DataBreve(Testo(riga, 11));
        cella.push_back(periodo);
        cella.push_back(Testo(riga, 16) + "\xA7" + Testo(riga, 27));
        cella.push_back(Testo(riga, 18) + "\xA7" + Testo(riga, 19) + " " + Testo(riga, 20));
        cella.push_back(Testo(riga, 21) + "\xA7" + Testo(riga, 22));
        cella.push_back(Testo(riga, 23));
        cella.push_back(Testo(riga, 26) + Testo(riga, 28));
        // An empty cell keeps its place, so that the address after it falls in the tenth column.
        cella.push_back(std::string());
        cella.push_back(Testo(riga, 31));
        righe.push_back(std::move(cella));
        // Members follow each holding of their group, including one whose name cells were left
        // blank.
        const auto gruppo = membri.find(persona);
        if (gruppo != membri.end())
            for (const Riga& membro : gruppo->second)
                righe.push_back(membro);
        precedente = persona;
    }
    sqlite3_finalize(riga);
    sqlite3_close(db);
    return righe;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-anagrafe", [](bench::ArchivioBench& archivio) {
        // These ids are the ones Popola inserts, condominium 1 and year 2.
        Gestione.idCondominio = 1;
        Gestione.idEsercizio = 2;
        Gestione.Fine = 45657;
        const std::string file = archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString();
        bool tutte = true;
        int fatte = 0;
        for (const int unita : kUnita) {
            Popola(fatte + 1, unita);
            fatte = unita;
            const bench::Confronto c = bench::ConfrontaStampa<clsStampaGridAnagrafe>(1, bench::Periodo2024,
                                                                                   [&] { return RighePiane(file); });
            // Every holding and every member of a group, in order, each cell of its row the floor's.
            const bool uguali = bench::StesseCelle(c.Griglia, c.Piane);
            // A ratio above 1 means the registry took longer than the plain reading. The target is
            // only printed; time does not change the exit code.
            std::printf("units %d, groups %d; registry %.3f s (cpu %.3f s), %d grid rows; floor, the same statements "
                        "through raw sqlite3 read into rows of strings, %.3f s (cpu %.3f s), %zu rows; ratio %.2f (cpu "
                        "%.2f, target within 2)%s\n",
                        unita, unita / 5, c.Stampa.Muro, c.Stampa.Cpu, c.Righe, c.Piano.Muro, c.Piano.Cpu,
                        c.RighePiane, c.Stampa.Muro / c.Piano.Muro, c.Stampa.Cpu / c.Piano.Cpu,
                        uguali ? "" : "  FAILED");
            // One failed size stays failed, yet the larger sizes still run and print.
            tutte = uguali && tutte;
        }
        if (!tutte)
            return 1;
        return 0;
    });
}
