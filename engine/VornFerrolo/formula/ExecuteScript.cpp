// Script queries: named queries of the archive, loops over their rows, assignments and output lines.
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsParserArchive.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace ferrolo {

namespace {

using vornbase::clsString;

// One named query of a running script: the query it loops over and reads, and a second one on the same select into
// which it writes. A negative id is a query that did not open.
class clsScriptQuery {
public:
    clsScriptQuery(clsParserArchive* archive, const clsString& select, bool second)
        : archive_(archive),
          main_(archive != nullptr ? archive->SqlQuery(select, false, clsString()) : -1),
          second_(second && archive != nullptr ? archive->SqlQuery(select, false, clsString()) : -1)
    {
    }
    clsScriptQuery(const clsScriptQuery&) = delete;
    clsScriptQuery& operator=(const clsScriptQuery&) = delete;
    ~clsScriptQuery()
    {
        if (archive_ != nullptr) {
            if (main_ >= 0)
                archive_->SqlClose(main_);
            if (second_ >= 0)
                archive_->SqlClose(second_);
        }
    }
    int Main() const { return main_; }
    int Second() const { return second_; }

private:
    clsParserArchive* archive_;
    int main_;
    int second_;
};

bool Uguale(const clsString& a, const char* b)
{
    return a.Compare(clsString(b), false) == 0;
}

// Names compared without regard to letter case; the first of equal names is found.
struct Nome {
    clsString testo;
    bool operator<(const Nome& o) const { return testo.Upper().Compare(o.testo.Upper()) < 0; }
};

}  // namespace

int clsParser::ExecuteScript(const vornbase::clsStrings& lines, vornbase::clsStrings& output)
{
    clsParserArchive* archive = archive_;
    std::multimap<Nome, std::unique_ptr<clsScriptQuery>> queries;
    std::map<Nome, int> loops;
    int result = 0;
    const auto trova = [&queries](const clsString& name) -> clsScriptQuery* {
        const auto it = queries.find(Nome{name});
        return it == queries.end() ? nullptr : it->second.get();
    };
    const auto pubblica = [archive](int query, const clsString& prefix) {
        if (archive != nullptr && query >= 0)
            archive->SqlAddVariables(query, prefix);
    };
    const auto calcola = [this, &result](const clsString& formula) {
        clsString value;
        result = Solve(formula, value, false, true);
        return value;
    };
    const int count = lines.Count();
    for (int index = 0; index < count; ++index) {
        clsString line = lines.GetValueAt(index).ReplaceChar('\t', ' ');
        line.Trim(' ');
        if (line.IsEmpty())
            continue;
        int position = 0;
        const clsString command = line.NextToken(' ', position, true, true, '\'');
        const clsString rest = position < line.Length() ? line.FromPosition(position) : clsString();
        if (Uguale(command, "query")) {
            int p = 0;
            const clsString name = rest.NextToken(' ', p, true, true, '\'');
            const clsString as = rest.NextToken(' ', p, true, true, '\'');
            clsString text = p < rest.Length() ? rest.FromPosition(p) : clsString();
            text.Trim(' ');
            const clsString select = SolveToString(text, false, true);
            if (!name.IsEmpty() && Uguale(as, "as") && !select.IsEmpty())
                queries.emplace(Nome{name}, std::make_unique<clsScriptQuery>(archive, select, true));
        } else if (Uguale(command, "close")) {
            clsString name = rest;
            name.Trim(' ');
            const auto it = queries.find(Nome{name});
            if (it != queries.end())
                queries.erase(it);
        } else if (Uguale(command, "loop")) {
            int p = 0;
            const clsString on = rest.NextToken(' ', p, true, true, '\'');
            clsString name = p < rest.Length() ? rest.FromPosition(p) : clsString();
            name.Trim(' ');
            clsScriptQuery* query = trova(name);
            if (Uguale(on, "on") && !name.IsEmpty() && query != nullptr) {
                if (archive != nullptr && query->Main() >= 0)
                    archive->SqlFirst(query->Main());
                pubblica(query->Main(), name);
                loops[Nome{name}] = index;
            }
        } else if (Uguale(command, "next") || Uguale(command, "seek")) {
            int p = 0;
            const clsString name = rest.NextToken(' ', p, true, true, '\'');
            clsString formula = p < rest.Length() ? rest.FromPosition(p) : clsString();
            formula.Trim(' ');
            const auto loop = loops.find(Nome{name});
            clsScriptQuery* query = trova(name);
            if (name.IsEmpty() || loop == loops.end() || query == nullptr)
                continue;
            if (!formula.IsEmpty()) {
                const clsString value = calcola(formula);
                const int row = value.IsEmpty() ? -1 : std::atoi(value.Text());
                if (row >= 0 && archive != nullptr && query->Main() >= 0)
                    archive->SqlSetCurrentRow(query->Main(), row);
            }
            if (Uguale(command, "seek")) {
                index = loop->second;
                pubblica(query->Main(), name);
            } else if (archive != nullptr && query->Main() >= 0 && archive->SqlNext(query->Main()) >= 0) {
                index = loop->second;
                pubblica(query->Main(), name);
            }
        } else if (Uguale(command, "copy") || Uguale(command, "update") || Uguale(command, "new")) {
            clsString name = rest;
            name.Trim(' ');
            clsScriptQuery* query = trova(name);
            if (query == nullptr || archive == nullptr || query->Main() < 0 || query->Second() < 0)
                continue;
            const int row = archive->SqlGetCurrentRow(query->Main());
            if (row < 0)
                continue;
            if (Uguale(command, "copy")) {
                pubblica(query->Main(), name + "$");
                const int copy =
                    archive->SqlDuplicateRow(query->Second(), archive->SqlGetCurrentRow(query->Second()), false);
                if (copy >= 0)
                    archive->SqlSetCurrentRow(query->Second(), copy);
                pubblica(query->Second(), name);
            } else if (Uguale(command, "update")) {
                archive->SqlSetCurrentRow(query->Second(), row);
            } else {
                pubblica(query->Second(), name + "$");
                archive->SqlNewDataRow(query->Second(), false);
                pubblica(query->Second(), name);
            }
        } else if (Uguale(command, "set")) {
            const int equal = rest.FindChar('=');
            if (equal < 0)
                continue;
            clsString target = rest.Left(equal);
            target.Trim(' ');
            clsString formula = rest.FromPosition(equal + 1);
            formula.Trim(' ');
            const int dot = target.FindChar('.');
            const clsString first = dot < 0 ? target : target.Left(dot);
            const clsString field = dot < 0 ? clsString() : target.FromPosition(dot + 1);
            if (first.IsEmpty())
                continue;
            const clsString value = calcola(formula);
            if (field.IsEmpty()) {
                SetTextVariable(first, value);
                output.AddEntry(first, value);
            } else {
                clsScriptQuery* query = trova(first);
                if (query != nullptr && archive != nullptr && query->Second() >= 0 && !archive->SqlEof(query->Second())) {
                    archive->SqlSetTextFieldByName(query->Second(), field, value, -1);
                    output.AddString(value);
                }
            }
        } else if (Uguale(command, "print") || Uguale(command, "printl")) {
            const clsString value = calcola(rest);
            if (Uguale(command, "printl") && output.Count() > 0)
                output.SetValueAt(output.Count() - 1, output.GetValueAt(output.Count() - 1) + value);
            else
                output.AddString(value);
        }
    }
    return result;
}

}  // namespace ferrolo
