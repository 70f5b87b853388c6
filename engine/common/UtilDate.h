#pragma once
// Dates taken apart, moved, written in the program's fixed forms and read back from text. A date of 0 is no date.
#include "engine/platform/db/DateTime.h"

#include <stdexcept>
#include <string>

namespace vornbase {
class clsDateTime;
}

namespace condavero {

using db::TDateTime;

// The class library's conversion error: an impossible date or an empty value.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int AnnoData(TDateTime date);
int MeseData(TDateTime date);
int GiornoData(TDateTime date);
// "Gennaio" to "Dicembre"; empty outside 1 to 12.
std::string NomeMese(int n);
TDateTime InizioAnno(TDateTime date);
TDateTime FineAnno(TDateTime date);
TDateTime InizioMese(TDateTime date);
TDateTime FineMese(TDateTime date);
// The last day of February stays the last day of February.
TDateTime AggiungiUnAnno(TDateTime date);
// The same day a month later, clipped to the new month's last day.
TDateTime AggiungiUnMese(TDateTime date);
// The day of `date` so many months later, clipped to the last day of that month only.
TDateTime AggiungiMesi(TDateTime date, int mesi);

// "dd/mm/yyyy"; with checkMinimum a date before 1 January 1901 gives "".
std::string TestoData(TDateTime date, bool checkMinimum = false);
std::string TestoDataBreve(TDateTime date, bool checkMinimum = false);
std::string TestoDataDdmmyy(TDateTime date);
std::string TestoDataYyyymmdd(TDateTime date);
std::string TestoDataOra(TDateTime date);
std::string TestoOra(TDateTime date);
// '2024-03-05T14:07:09' (quoted, with time and separator "T"); "null" for no date or a year outside 1800-9999.
std::string DataSql(TDateTime date, bool withTime, const std::string& separator, bool quoted);

vornbase::clsDateTime ValoreData(TDateTime date, bool withTime);
// Throws EConvertError for an empty value.
TDateTime TestoInData(const vornbase::clsDateTime& value, bool withTime);

// Every date read from text goes through the one reader (vornbase::LeggiDataOra): the whole text, years 1900 to
// 9999, a two-digit year as AnnoDaDueCifre takes it, a time of day after a blank; an empty text is 0.
// Day first ("5/3/24", "15.03.26", "05-03-2024 10.30") or "yyyy-mm-dd[Thh:mm:ss]", or the eight digits "yyyymmdd".
// Throws EConvertError saying what was written and why it is no date.
TDateTime LeggiDataAuto(const std::string& text);
// A print's variable read as a date (LeggiDataAuto); a text that is no date throws EConvertError naming the variable:
// "La variabile oggi: '31/12/202' non è una data valida: ...".
TDateTime DataVariabile(const std::string& nome, const std::string& text);
// The same as LeggiDataAuto; 0 for a text that is no date.
TDateTime TestoInDataAuto(const std::string& text);
// Day first as the cards read it: "5/3/24", "15.03.26", "05-03-2024 10.30". Throws EConvertError.
TDateTime TestoInDataItaliana(const std::string& text);
// Year first: "2024-03-05T14:07:09.5". Throws EConvertError.
TDateTime TestoInDataIso(const std::string& text);
// "yyyymmdd"; 0 for any other text or an impossible date.
TDateTime TestoInDataCompatta(const std::string& text);

}  // namespace condavero
