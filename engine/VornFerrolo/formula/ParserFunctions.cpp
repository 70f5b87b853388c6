/*
 * Maps function names to numeric codes and routes each code to the method that carries it out.
 * ComputeIn calls FindFunction when a token stands before an opening parenthesis and stores the
 * code with the pending entry. Once the arguments are on the stack, ApplyEntry passes that entry
 * to ApplyFunction, which picks the family method. The codes tie the two steps together, so a new
 * function needs both a table row and a route that covers its code.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

namespace {

// The order of rows does not matter, because lookups use a sorted copy, but names must be unique
// for a lookup to be certain of its code. Codes must stay at 256 or above, since ApplyEntry treats
// smaller ones as symbol operators. AND, OR, NOT and NEG here are the call forms, such as
// AND(a,b); the infix words use codes 352 to 355 and have no row.
constexpr clsParser::Function functions[] = {
    {"FT", 257},        {"FTY", 258},       {"FMIN", 259},      {"FMAX", 260},      {"FINTER", 261},
    {"FP", 262},        {"FN", 263},        {"FE", 264},        {"FQ", 265},        {"FS", 266},
    {"FSS", 267},       {"FGET", 268},      {"FGETX", 269},     {"FGETF", 270},     {"FGETV", 271},
    {"FLIST", 272},     {"FSORT", 273},     {"FSEARCH", 274},   {"FTSEARCH", 275},  {"FSUBST", 277},
    {"FMID", 278},      {"FMUL", 279},      {"FSUM", 280},      {"FNOREP", 281},    {"FANY", 282},
    {"FONLYONE", 283},  {"FMIX", 284},      {"FTRIM", 285},     {"FTRIML", 286},    {"FTRIMR", 287},
    {"IF", 288},        {"AND", 289},       {"OR", 290},        {"NOT", 291},       {"NEG", 292},
    {"MIN", 293},       {"MAX", 294},       {"AVG", 295},       {"FLEN", 296},      {"FCASE", 297},
    {"FTEXT", 298},     {"FCHAR", 299},     {"FMD5", 300},      {"FHEX", 301},      {"FBIN", 302},
    {"F64", 303},       {"FREVERSE", 304},  {"FNOTA", 305},     {"FV", 306},        {"FVAR", 307},
    {"FVARN", 308},     {"FVARNAMES", 309}, {"FVAROK", 310},    {"FVARKO", 311},    {"FSET", 312},
    {"FSETVARS", 313},  {"FSWAP", 314},     {"FSETOPT", 315},   {"FGETOPT", 316},   {"FPARSE", 317},
    {"FINSTR", 318},    {"FNE", 319},       {"FSELECT", 320},   {"FVALIDATE", 321}, {"FEQ", 322},
    {"FTOKEN", 323},    {"FTOKENL", 324},   {"FTOKENR", 325},   {"FTOKENLW", 326},  {"FTOKENRW", 327},
    {"FABS", 328},      {"FSIN", 329},      {"FCOS", 330},      {"FTAN", 331},      {"FASIN", 332},
    {"FACOS", 333},     {"FATAN", 334},     {"FRAD", 335},      {"FDEG", 336},      {"FSQR", 337},
    {"FINT", 338},      {"FMOD", 339},      {"FROUND", 340},    {"FDIST", 341},     {"FFILL", 342},
    {"FMACRO", 343},    {"FMACROGET", 344}, {"FMACROADD", 345}, {"FMACRODEL", 346}, {"FMACROCLEAR", 347},
    {"FEXECUTE", 348},  {"FSCRIPT", 349},   {"FDPIC", 350},     {"FCURR", 351},     {"FRADD", 356},
    {"FRADDM", 357},    {"FRADDM2", 358},   {"FRMAX", 359},     {"FRMIN", 360},     {"FRMED", 361},
    {"FRCOUNT", 362},   {"FRNOZERO", 363},  {"FRZERO", 364},    {"SUM", 366},       {"ROUND", 367},
    {"ROUNDUP", 368},   {"ROUNDDOWN", 369},
};

int NameLength(const char* name)
{
    return static_cast<int>(std::char_traits<char>::length(name));
}

// The table in name order, built once.
const std::vector<clsParser::Function>& SortedFunctions()
{
    // Sorting must use the same CompareNames order as the search in FindFunction, or the binary
    // search could miss names that are present.
    static const std::vector<clsParser::Function> sorted = [] {
        std::vector<clsParser::Function> table(std::begin(functions), std::end(functions));
        std::sort(table.begin(), table.end(), [](const clsParser::Function& a, const clsParser::Function& b) {
            return CompareNames(a.name, NameLength(a.name), b.name, NameLength(b.name)) < 0;
        });
        return table;
    }();
    return sorted;
}

} // namespace

int clsParser::FunctionCount()
{
    return static_cast<int>(std::size(functions));
}

int clsParser::FindFunction(const char* name, int length)
{
    const std::vector<Function>& table = SortedFunctions();
    // The searched name comes from the captured pointer and length, so the 0 passed as the value
    // is only a placeholder for the comparison's unused parameter.
    const auto found = std::lower_bound(table.begin(), table.end(), 0, [&](const Function& f, int) {
        return CompareNames(f.name, NameLength(f.name), name, length) < 0;
    });
    // The search returns the first row not below the name, which may be a different function or
    // the end of the table, so equality is checked. A miss gives -1, which ComputeIn reports as
    // code 3.
    if (found != table.end() && CompareNames(found->name, NameLength(found->name), name, length) == 0) {
        return found->code;
    }
    return -1;
}

int clsParser::ApplyFunction(clsExpressionState& state, const OperatorEntry& entry, int& n, bool substitute)
{
    const int code = entry.code;
    const int position = entry.position;
    // Call forms and infix words share one method: AND(a,b) arrives as 289 and a AND b as 352.
    if ((code >= 288 && code <= 295) || (code >= 352 && code <= 355)) {
        return LogicFunction(state, code, n, position);
    }
    // Codes 350 and 351 are listed singly because their neighbours 348 and 349 are macro functions
    // and 352 onward are word operators.
    if ((code >= 328 && code <= 341) || code == 350 || code == 351 || (code >= 367 && code <= 369)) {
        return MathFunction(state, code, n, position);
    }
    if (code >= 305 && code <= 316) {
        return VariableFunction(state, code, n, position);
    }
    switch (code) {
    case 257:
    case 258:
    case 259:
    case 260:
    case 268:
    case 269:
    case 270:
    case 271:
    case 272:
        return LookupFunction(state, code, n, position);
    case 261:
    case 274:
    case 275:
        return SearchFunction(state, code, n, position);
    case 273:
    case 279:
    case 280:
    case 281:
    case 282:
    case 284:
        return ListFunction(state, code, n, position, substitute);
    case 321:
    case 343:
    case 344:
    case 345:
    case 346:
    case 347:
    case 348:
    case 349:
        return MacroFunction(state, code, n, position, substitute);
    default:
        break;
    }
    if (code >= 356 && code <= 366) {
        return RangeFunction(state, code, n, position);
    }
    // Codes that no test above claims end up here, such as 262 for FP or 323 for FTOKEN, so a new
    // code without a route is also treated as a text function.
    return TextFunction(state, code, n, position);
}

} // namespace ferrolo
