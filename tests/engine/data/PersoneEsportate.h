#pragma once
// The small table of persons that the export tests write out: one row with blanks, a separator and a quote in its
// texts and a true boolean.
#include "DbFixture.h"

#include "engine/VornBase/clsString.h"

#include <string>

namespace db::test {

inline std::string Std(const vornbase::clsString& testo)
{
    return testo.IsEmpty() ? std::string() : std::string(testo.Buffer(), static_cast<std::size_t>(testo.Length()));
}

class PersoneEsportateTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // A true boolean column on both databases, so that its field is a boolean one.
        Ddl(std::string("create table Persone (idPersona %ID%, Nome varchar(40), Citta varchar(40), Anni integer, "
                        "bAttivo ") + (IsPostgres() ? "boolean" : "%BOOL%") + ", Nascita %DATE%)");
        Connection.Execute("insert into Persone (Nome, Citta, Anni, bAttivo) values (' Rossi ', 'Milano;\"', 40, :b)",
                           {{"b", Value(true)}});
        Persone.SetConnection(&Connection);
        Persone.SetSQL("select * from Persone order by idPersona");
        Persone.Open();
    }
    TADOQuery Persone;
};

}  // namespace db::test
