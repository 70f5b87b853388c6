/*
 * Builds the rows of a test building as SQL text and runs them through DbExecute against tables
 * that must already exist. Statements pass through a queue that keeps their order and raises on a
 * failure, while readings, amounts and dates come from a generator with a fixed starting state.
 * Units, persons and ownership periods are written first, then the special cases, tables, chapters
 * and entries, and a last send empties the queue. Ids are computed, not read back, so later rows
 * reach earlier ones by arithmetic: with two groups, unit 7 has owner 1007 and group 11.
 */
#include "ArchivioGenerato.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"

#include <cstdint>
#include <stdexcept>

namespace recalc::test {

namespace {

// Queues statements and runs them in the order added. The destructor sends nothing, so what is
// still queued after the last automatic send is lost unless Invia is called.
class Righe {
public:
    void Aggiungi(const std::string& sql)
    {
        lista_.AddCopies(vornbase::clsString::FromStdString(sql), 1);
        if (lista_.Count() >= 500)
            Invia();
    }
    void Invia()
    {
        // A failure surfaces when the queue is sent, up to 499 statements after the failing one
        // was added, hence the SQL in the message. The throw skips Clear, so the queue stays full.
        for (int i = 0; i < lista_.Count(); ++i) {
            const std::string sql = lista_.GetItem(i)->ToStdString();
            if (DbExecute(sql) != 1)
                throw std::runtime_error(sqlEngine->LastError() + " [" + sql + "]");
        }
        lista_.Clear();
    }
    ~Righe() = default;

private:
    vornbase::clsCStrings lista_;
};

// A small fixed generator, so that every database gets the same rows.
class Casuale {
public:
    // Returns 0 to n-1; n must be positive. The shift leaves the top 31 bits of the state, which
    // fit an int. Every call moves the state, so adding or removing a draw changes the values
    // drawn after it.
    int Fino(int n)
    {
        stato_ = stato_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((stato_ >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t stato_ = 42;
};

std::string S(int v)
{
    return std::to_string(v);
}

// Takes a day counted from 0, up to 364; 365 would run past the table. Day 181 uses up January to
// June (181 days) and gives '2023-07-01', with the SQL quotes included.
std::string Giorno(int giornoAnno)
{
    static const int mesi[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 0;
    while (giornoAnno >= mesi[m]) {
        giornoAnno -= mesi[m];
        ++m;
    }
    char testo[32];
    std::snprintf(testo, sizeof testo, "'2023-%02d-%02d'", m + 1, giornoAnno + 1);
    return testo;
}

}  // namespace

void GeneraArchivio(const DimensioniArchivio& d)
{
    Casuale caso;
    Righe r;
    r.Aggiungi("insert into Condomini(idCondominio,Nome) values(1,'Generato')");
    r.Aggiungi("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2023',"
               "'2023-01-01','2023-12-31')");
    r.Aggiungi("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)");
    r.Aggiungi("insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(10,1,'0','Tutti',10)");
    for (int g = 1; g <= d.Gruppi; ++g)
        r.Aggiungi("insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(" + S(10 + g) + ",1,'0." + S(g) +
                   "','Scala " + S(g) + "',10)");
    int subentro = 0;
    for (int u = 1; u <= d.Unita; ++u) {
        const std::string U = S(u);
        // Owners start at 1001, tenants at 5001 and buyers at 9001. The ranges stay apart up to
        // 2000 units: the tenant of unit 2001 would take 7001, a co-person's id.
        const int proprietario = 1000 + u;
        r.Aggiungi("insert into Unita(idUnita,idCondominio,Sigla) values(" + U + ",1,'U" + U + "')");
        r.Aggiungi("insert into Persone(idPersona,idCondominio,Nominativo) values(" + S(proprietario) + ",1,'P" + U + "')");
        const bool inquilino = u % 4 == 1;
        if (inquilino)
            r.Aggiungi("insert into Persone(idPersona,idCondominio,Nominativo) values(" + S(5000 + u) + ",1,'I" + U + "')");
        const std::string aff = inquilino ? S(5000 + u) : "null";
        // Venduta is a divisor and must not be 0. A sold unit takes two consecutive idSubentro
        // values, so these ids stop matching the unit numbers after the first sale.
        if (u % d.Venduta == 0) {
            r.Aggiungi("insert into Persone(idPersona,idCondominio,Nominativo) values(" + S(9000 + u) + ",1,'N" + U + "')");
            r.Aggiungi("insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal,UniAl) values(" +
                       S(++subentro) + "," + U + "," + S(proprietario) + "," + aff + ",'2023-01-01','2023-06-30')");
            r.Aggiungi("insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal,UniAl) values(" +
                       S(++subentro) + "," + U + "," + S(9000 + u) + "," + aff + ",'2023-07-01','2023-12-31')");
        } else {
            r.Aggiungi("insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal,UniAl) values(" +
                       S(++subentro) + "," + U + "," + S(proprietario) + "," + aff + ",'2022-01-01','2024-12-31')");
        }
        // Units take the groups in turn: with two groups, units 1, 2, 3 go to 11, 12, 11. The
        // expanded table also lists every unit under the root group 10.
        const int gruppo = 11 + (u - 1) % d.Gruppi;
        r.Aggiungi("insert into GruppiUnita(idGruppo,idUnita) values(" + S(gruppo) + "," + U + ")");
        r.Aggiungi("insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1," + S(gruppo) + "," + U + ")");
        r.Aggiungi("insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10," + U + ")");
        // Readings run from 5.0 to 99.9, so no group with units has readings that sum to zero.
        for (int t = 0; t < d.Tabelle; ++t)
            for (int tipo = 0; tipo < 2; ++tipo)
                r.Aggiungi("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2," + S(20 + t) + "," +
                           U + "," + S(tipo) + "," + S(5 + caso.Fino(95)) + "." + S(caso.Fino(10)) + ")");
    }
    // Co-persons of the owner of unit 3, an exception on unit 2 (tenant's share to the owner for the first table),
    // an exemption of half the owner of unit 4 from 1 July.
    r.Aggiungi("update Persone set bCoPersone=1 where idPersona=1003");
    r.Aggiungi("insert into Persone(idPersona,idCondominio,Nominativo) values(7001,1,'C1')");
    r.Aggiungi("insert into Persone(idPersona,idCondominio,Nominativo) values(7002,1,'C2')");
    r.Aggiungi("insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,1003,7001,1)");
    r.Aggiungi("insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,1003,7002,2)");
    // Ownership row 1 is the first written, that of unit 1, which has a tenant because 1 % 4 is 1.
    r.Aggiungi("insert into Eccezioni(idEsercizio,idSubentro,idTabella,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,"
               "UsuPro,UsuAff,UsuUsu) values(2,1,20,1,0,0,1,1,0,0,0,1)");
    r.Aggiungi("insert into EsenzioniRiparto(idEsercizio,idPersona,EszDal,EszQuota,Ordine) values(2,1004,"
               "'2023-07-01',50,1)");
    for (int t = 0; t < d.Tabelle; ++t)
        r.Aggiungi("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(" + S(20 + t) +
                   ",2,'Tabella " + S(t) + "','M',0)");
    static const char* quote[3] = {"100,0,0", "60,40,0", "50,30,20"};
    for (int c = 0; c < d.Capitoli; ++c) {
        // With two groups, chapters 0, 1, 2, 3 get groups 10, 11, 12, 10. Income first appears at
        // the seventh chapter (c = 6), so the default five are all expenses.
        const int gruppo = c % (d.Gruppi + 1) == 0 ? 10 : 10 + c % (d.Gruppi + 1);
        r.Aggiungi("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,"
                   "Segno) values(" + S(100 + c) + ",2,'Capitolo " + S(c) + "','" + (c % 7 == 6 ? "E" : "U") + "'," +
                   S(20 + c % d.Tabelle) + "," + S(gruppo) + "," + quote[c % 3] + "," + (c % 7 == 6 ? "1" : "-1") +
                   ")");
    }
    // A personal chapter: entries charged to a unit and its owner. Expenses ('U') carry the sign -1, income 1.
    r.Aggiungi("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,ValPro,ValAff,ValUsu,Segno) values("
               "99,2,'Personali','U',20,0,0,0,-1)");
    for (int m = 1; m <= d.Movimenti; ++m) {
        const int tipo = m % 3 == 0 ? 0 : 1;
        // Cents run from 10 to 99, so they always have two digits; a bare 5 would read as 50
        // cents. The limit 1000 gives 1.10 to 999.99.
        const std::string importo = S(1 + caso.Fino(d.ImportoMassimo - 1)) + "." + S(10 + caso.Fino(90));
        std::string competenza = "null,null";
        if (caso.Fino(4) == 0) {
            // The end day is at most dal + (365 - dal - 1) = 364, so the period never leaves the
            // year.
            const int dal = caso.Fino(300);
            competenza = Giorno(dal) + "," + Giorno(dal + caso.Fino(365 - dal));
        }
        if (d.Personali != 0 && m % d.Personali == 0) {
            const int u = 1 + caso.Fino(d.Unita);
            r.Aggiungi("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
                       "idPersona) values(2,3," + S(tipo) + "," + S(m) + ",0,99," + importo + "," + S(u) + "," +
                       S(1000 + u) + ")");
            continue;
        }
        r.Aggiungi("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,"
                   "MovDataAl) values(2,3," + S(tipo) + "," + S(m) + ",0," + S(100 + caso.Fino(d.Capitoli)) + "," +
                   importo + "," + competenza + ")");
    }
    // Sends the remainder, normally fewer than 500 statements.
    r.Invia();
}

}  // namespace recalc::test
