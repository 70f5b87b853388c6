// Text typed by the user reaches SQL only as a quoted literal: every single quote doubled, nothing else touched.
#include "engine/common/UtilText.h"
#include "engine/common/Utilitiescomuni.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LetteraliSql, EverySingleQuoteIsDoubledAndNothingElse)
{
    // Each row holds the input and the expected text without its enclosing quotes, so one row
    // serves all six checks below. A backslash gives a quote no protection: a\'b becomes a\''b.
    // The byte E8 and the line ending must come through unchanged.
    const struct {
        std::string testo;
        const char* raddoppiato;
    } casi[] = {
        {"", ""},
        {"'", "''"},
        {"''", "''''"},
        {"l'anno", "l''anno"},
        {"D'Amico e l'Orsa", "D''Amico e l''Orsa"},
        {"a\\'b", "a\\''b"},
        {"a\"b;--", "a\"b;--"},
        {"x' or '1'='1", "x'' or ''1''=''1"},
        {"\xE8'\r\n", "\xE8''\r\n"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(condavero::RaddoppiaApici(c.testo), c.raddoppiato) << c.testo;
        EXPECT_EQ(condavero::StringaSql(c.testo), "'" + std::string(c.raddoppiato) + "'") << c.testo;
        // Mode 1 puts a % at both ends and mode 2 only at the end: l'anno gives '%l''anno%' and
        // then 'l''anno%'. The wildcards stand inside the quotes.
        EXPECT_EQ(condavero::StringaSql(c.testo, 1), "'%" + std::string(c.raddoppiato) + "%'") << c.testo;
        EXPECT_EQ(condavero::StringaSql(c.testo, 2), "'" + std::string(c.raddoppiato) + "%'") << c.testo;
        EXPECT_EQ(condavero::StringaSqlSeparata(c.testo, true), "'" + std::string(c.raddoppiato) + "',")
            << c.testo;
        EXPECT_EQ(condavero::StringaSqlSeparata(c.testo, false), "'" + std::string(c.raddoppiato) + "'")
            << c.testo;
    }
}

TEST(LetteraliSql, ALikeConditionLowersTheTextDoublesItsQuotesAndTakesItsWildcardsLiterally)
{
    EXPECT_EQ(condavero::CondizioneLike("Nome", "Rossi"), "lower(Nome) like '%rossi%' escape '!'");
    EXPECT_EQ(condavero::CondizioneLike("Persone.Nominativo", "D'Amico"),
              "lower(Persone.Nominativo) like '%d''amico%' escape '!'");
    EXPECT_EQ(condavero::CondizioneLike("Nome", "'"), "lower(Nome) like '%''%' escape '!'");
    // The escape character is itself escaped, so 50%_! becomes 50!%!_!!. Left single, the last !
    // would join the closing % and turn that wildcard into a literal percent sign.
    EXPECT_EQ(condavero::CondizioneLike("Nome", "50%_!"), "lower(Nome) like '%50!%!_!!%' escape '!'");
}

}  // namespace
