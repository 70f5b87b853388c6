/*
 * Reads and checks the small values that the fiscal records are built from: a sex, a leading
 * number, bare digits, an agency text, a tax code, a payment period. The functions are independent
 * of one another and keep no state, and unreadable input gives an empty text, 0 or false.
 */
#include "engine/fiscal/CampiFiscali.h"

#include "engine/data/Edizione.h"

#include "engine/VornBase/cbi/clsCBI.h"

using vornbase::clsString;

namespace fiscale {

const char* const kCodiciTributo770 = "104E|105E|112E|1019|1020|1038|1039|1040|1049|1052";

clsString TestoADE(const clsString& testo)
{
    return cbi::BankText(testo).Upper();
}

clsString Sesso(const clsString& codiceFiscale)
{
    static const char kOmocodia[] = "LMNPQRSTUV";
    const clsString giorno = codiceFiscale.Mid(9, 2);
    int valore = 0;
    bool cifre = false;
    for (int i = 0; i < giorno.Length(); ++i) {
        char c = giorno.Text()[i];
        // A letter's place in kOmocodia is its digit, so "QM" reads as 41 and gives "F", while
        // "15" gives "M".
        for (int d = 0; d < 10; ++d)
            if (c == kOmocodia[d])
                c = static_cast<char>('0' + d);
        if (c < '0' || c > '9')
            break;
        valore = valore * 10 + (c - '0');
        cifre = true;
    }
    if (!cifre || valore == 0)
        return clsString();
    return clsString(valore > 31 ? "F" : "M");
}

int NumeroIniziale(const clsString& testo)
{
    const char* c = testo.Text();
    while (*c == ' ')
        ++c;
    int valore = 0;
    // The bound is tested before each digit, so at most nine significant digits are taken and the
    // int cannot overflow: "1234567890" gives 123456789.
    for (; *c >= '0' && *c <= '9' && valore < 100000000; ++c)
        valore = valore * 10 + (*c - '0');
    return valore;
}

clsString SoloCifre(const clsString& testo)
{
    clsString cifre(testo);
    cifre.KeepChars(clsString("0123456789"));
    return cifre;
}

bool CodiceTributo770Ammesso(const clsString& codice)
{
    if (codice.IsEmpty())
        return false;
    const clsString elenco(kCodiciTributo770);
    int inizio = 0;
    while (inizio <= elenco.Length()) {
        int fine = elenco.FindChar('|', inizio);
        if (fine < 0)
            fine = elenco.Length();
        // Whole pieces are compared, so "104" does not pass because of "104E".
        if (elenco.Mid(inizio, fine - inizio) == codice)
            return true;
        inizio = fine + 1;
    }
    return false;
}

bool PeriodoF24Valido(int anno, int mese)
{
    return anno >= 2015 && anno <= kAnnoEdizione && mese >= 1 && mese <= 12;
}

}  // namespace fiscale
