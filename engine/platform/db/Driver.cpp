/*
 * Prepares SQL text, parameters and connection strings for the SQLite and PostgreSQL drivers.
 * ParseSqlParameters turns named parameters into numbered placeholders and lists the names;
 * MatchParameters then finds a value for each listed name, in the same order. A process-wide
 * registry, guarded by its own mutex, maps small-letter names back to their registered spelling.
 * OpenDriver splits the connection string, picks the driver by provider and, for PostgreSQL, has
 * the settings rewritten in libpq's form.
 */
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/ParameterMatch.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TextFold.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>

namespace db {

namespace {

bool IdentStart(char c)
{
    // The cast matters: a negative char passed to isalpha is undefined behaviour.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Trim(const std::string& s)
{
    // A text of blanks alone has no first character to keep, so it returns empty before the length
    // is computed.
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// libpq's quoting of a keyword value: single quotes, backslash before quote and backslash.
std::string ConnInfoValue(const std::string& v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

std::string AsciiLower(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Names maps the small-letter form to the spelling registered; Lock must be held for any access to
// it.
struct SpellingRegistry {
    std::mutex Lock;
    std::map<std::string, std::string> Names;
};

SpellingRegistry& Registry()
{
    // Built on first use, which C++ makes safe between threads and independent of the order of
    // static initialisation.
    static SpellingRegistry registry;
    return registry;
}

}  // namespace

// Skips dotted names and names that are not plain. When two names differ only in case, the one
// registered last stays.
void RegisterNameSpellings(const std::vector<std::string>& names)
{
    SpellingRegistry& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.Lock);
    for (const std::string& name : names)
        if (IsPlainSqlName(name) && name.find('.') == std::string::npos)
            registry.Names[AsciiLower(name)] = name;
}

// The name is looked up as it stands, so only an all-small-letter name can be found; any other
// comes back unchanged. The result is a copy because the lock ends with the call.
std::string NameSpelling(const std::string& name)
{
    SpellingRegistry& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.Lock);
    const auto found = registry.Names.find(name);
    return found != registry.Names.end() ? found->second : name;
}

// Pairs each word that has capitals with its small-letter form, leaving out quoted text and "--"
// comments. The first spelling met wins: "select Nome, NOME" gives only nome with Nome.
std::vector<std::pair<std::string, std::string>> SpellingsInText(const std::string& sql)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside a literal closes it and opens another at once, so the text
            // after it is still skipped. An unclosed quote runs to the end.
            const std::size_t end = sql.find(c, i + 1);
            i = end == std::string::npos ? sql.size() : end + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            // Parameter names are left out. In ":Nome" the colon rules out the N, and the test for
            // a preceding name character keeps "ome" from being taken as a word.
            i = end == std::string::npos ? sql.size() : end;
        } else if (IdentStart(c) && (i == 0 || (!IdentChar(sql[i - 1]) && sql[i - 1] != ':'))) {
            std::size_t end = i;
            while (end < sql.size() && IdentChar(sql[end]))
                ++end;
            std::string word = sql.substr(i, end - i);
            std::string lower = AsciiLower(word);
            if (lower != word && std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.first == lower; }))
                out.emplace_back(std::move(lower), std::move(word));
            i = end;
        } else {
            ++i;
        }
    }
    return out;
}

bool NamesDistinctNoCase(const std::vector<std::string>& names)
{
    std::vector<std::string> folded;
    folded.reserve(names.size());
    for (const std::string& name : names)
        folded.push_back(FoldText(name));
    // Sorting brings equal folded names together, so comparing neighbours is enough.
    std::sort(folded.begin(), folded.end());
    return std::adjacent_find(folded.begin(), folded.end()) == folded.end();
}

// Tells whether values can be taken by position. The sizes are compared first because std::equal
// is given no end for the second range.
bool ParametersInOrder(const std::vector<std::string>& names, bool distinct, const Params& params)
{
    return distinct && params.size() == names.size() &&
           std::equal(names.begin(), names.end(), params.begin(),
                      [](const std::string& name, const auto& param) { return name == param.first; });
}

// The pointers refer into params, which must outlive them unchanged. A name without a value keeps
// a null pointer, and when several parameters match by name the first one counts.
std::vector<const Value*> MatchParameters(const std::vector<std::string>& names, bool distinct, const Params& params)
{
    std::vector<const Value*> values(names.size(), nullptr);
    const bool inOrder = ParametersInOrder(names, distinct, params);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (inOrder) {
            values[i] = &params[i].second;
            continue;
        }
        // Names spelled as in the text are the common case: they skip the comparison without case.
        for (const auto& [name, v] : params)
            if (name == names[i] || CompareTextNoCase(name, names[i]) == 0) {
                values[i] = &v;
                break;
            }
    }
    return values;
}

// Repeated names share one number, whatever their case: "a = :X or b = :x or c = :Y" becomes "a =
// ?1 or b = ?1 or c = ?2" with the names X and Y, or $1, $1 and $2 in Dollar style. Quoted text
// and comments are copied whole, so a colon inside them starts no parameter.
ParsedSql ParseSqlParameters(const std::string& sql, Placeholder style)
{
    ParsedSql out;
    out.Text.reserve(sql.size());
    // The plain names met so far by their small-letter form: a statement of many rows has hundreds.
    std::unordered_map<std::string, std::size_t> ascii;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = sql.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
            out.Text.append(sql, i, stop - i);
            i = stop;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string::npos ? sql.size() : end;
            out.Text.append(sql, i, stop - i);
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            // An unclosed comment is copied to the end of the text.
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 2;
            out.Text.append(sql, i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // PostgreSQL's cast is copied as a pair; otherwise the second colon of "x::text" would
            // start a parameter named text.
            out.Text += "::";
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && IdentStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && IdentChar(sql[end]))
                ++end;
            const std::string name = sql.substr(i + 1, end - i - 1);
            std::size_t index = 0;
            if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                // A plain name equals another only in its ASCII letters' case: found by its small-letter form.
                index = ascii.try_emplace(AsciiLower(name), out.Names.size()).first->second;
            } else {
                // Other names are compared one by one without case, as lowering ASCII letters
                // alone would not match their accented ones.
                while (index < out.Names.size() && CompareTextNoCase(out.Names[index], name) != 0)
                    ++index;
            }
            // Both searches leave index at the size of Names for a new name, which therefore takes
            // the next number. Placeholders count from 1, Names from 0.
            if (index == out.Names.size())
                out.Names.push_back(name);
            out.Text += style == Placeholder::Dollar ? '$' : '?';
            out.Text += std::to_string(index + 1);
            i = end;
        } else {
            out.Text += c;
            ++i;
        }
    }
    return out;
}

// Splits "name=value" entries at semicolons and trims both sides, keeping their order and any
// duplicates. " Mode = Read ; x" gives Mode with Read and x with an empty value; blank entries are
// dropped.
std::vector<std::pair<std::string, std::string>> SplitConnectionString(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    // A start equal to the size is still a valid substr position: it yields the empty last entry,
    // and the next start ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        // Only the first equals sign separates, so a value may contain others.
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos)
            out.emplace_back(Trim(entry.substr(0, eq)), Trim(entry.substr(eq + 1)));
        else if (!Trim(entry).empty())
            out.emplace_back(Trim(entry), std::string());
        start = end + 1;
    }
    return out;
}

bool IsPlainSqlName(const std::string& name)
{
    if (name.empty() || !IdentStart(name[0]))
        return false;
    // Never reset, so one dot at most is accepted: "a.b" passes, while "a.b.c" and "a." do not.
    bool afterDot = false;
    for (char c : name) {
        if (c == '.') {
            if (afterDot)
                return false;
            afterDot = true;
        } else if (!IdentChar(c)) {
            return false;
        }
    }
    return name.back() != '.';
}

namespace {

// The libpq keyword of a connection string's name; empty for names libpq does not take.
std::string PostgresKeyword(const std::string& name)
{
    // Several names lead to one keyword: data source, server and host all give host. The left-hand
    // names are compared with a folded key, so they must be written in folded form.
    static const std::pair<const char*, const char*> names[] = {
        {"data source", "host"}, {"server", "host"}, {"initial catalog", "dbname"}, {"database", "dbname"},
        {"user id", "user"},     {"uid", "user"},    {"password", "password"},      {"pwd", "password"},
        {"port", "port"},        {"host", "host"},   {"dbname", "dbname"},          {"user", "user"},
        {"sslmode", "sslmode"},  {"connect_timeout", "connect_timeout"}, {"options", "options"}};
    const std::string key = FoldText(name);
    for (const auto& [from, to] : names)
        if (key == from)
            return to;
    return {};
}

}  // namespace

// Also true for a keyword given an empty value, which PostgresKeywordValue cannot tell from an
// absent one.
bool PostgresHasKeyword(const std::string& connectionString, const std::string& keyword)
{
    for (const auto& [name, value] : SplitConnectionString(connectionString))
        if (PostgresKeyword(name) == keyword)
            return true;
    return false;
}

std::string PostgresKeywordValue(const std::string& connectionString, const std::string& keyword)
{
    for (const auto& [name, value] : SplitConnectionString(connectionString))
        if (PostgresKeyword(name) == keyword)
            return value;
    return {};
}

// Names without a libpq keyword, such as provider, are dropped.
// "Provider=postgres;Server=db1;Port=5433" with defaults port 5432 and user app gives "host='db1'
// port='5433' user='app'".
std::string PostgresConnInfo(const std::string& connectionString, const ConnectionDefaults& defaults)
{
    std::string conninfo;
    const auto add = [&conninfo](const std::string& keyword, const std::string& value) {
        conninfo += std::string(conninfo.empty() ? "" : " ") + keyword + "=" + ConnInfoValue(value);
    };
    for (const auto& [name, value] : SplitConnectionString(connectionString))
        if (const std::string keyword = PostgresKeyword(name); !keyword.empty())
            add(keyword, value);
    // Presence is tested on the libpq keyword, not the name, so a default for host yields to a
    // Server entry.
    for (const auto& [name, value] : defaults)
        if (const std::string keyword = PostgresKeyword(name);
            !keyword.empty() && !PostgresHasKeyword(connectionString, keyword))
            add(keyword, value);
    return conninfo;
}

// Names, provider and mode are folded before comparison; the source keeps its spelling. Only
// SQLite uses source and readOnly here, as PostgreSQL receives its settings through
// PostgresConnInfo.
std::unique_ptr<Driver> OpenDriver(const std::string& connectionString, const ConnectionDefaults& defaults)
{
    std::string provider;
    std::string source;
    bool readOnly = false;
    for (const auto& [name, value] : SplitConnectionString(connectionString)) {
        const std::string key = FoldText(name);
        if (key == "provider")
            provider = FoldText(value);
        else if (key == "data source")
            source = value;
        else if (key == "mode")
            readOnly = FoldText(value) == "read";
    }
    // Without a data source SQLite opens a database in memory, which lasts only as long as its
    // connection.
    if (provider == "sqlite")
        return OpenSqliteDriver(source.empty() ? ":memory:" : source, readOnly);
    if (provider == "postgresql" || provider == "postgres")
        return OpenPostgresDriver(PostgresConnInfo(connectionString, defaults));
    // A connection string with no provider ends here too. DatabaseError does not return, so no
    // return statement follows.
    DatabaseError("Fornitore di database sconosciuto: '" + provider + "'");
}

}  // namespace db
