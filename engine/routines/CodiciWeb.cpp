/*
 * Draws web codes and passwords for persons lacking either one, and asks the user for the details
 * of a document to publish. GeneraCodiciWeb lists the persons, asks for the kind, collects the
 * codes in use and then writes all the updates in one transaction. The kind number links the
 * steps: it is the position picked in the list and it selects the alphabet the characters are
 * drawn from.
 */
#include "engine/routines/CodiciWeb.h"

#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Dialogs.h"

#include "engine/VornBase/clsStrings.h"

#include <openssl/rand.h>

#include <QFileInfo>

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

constexpr int kCaratteriCodice = 5;
constexpr int kCaratteriPassword = 7;

// A character of the alphabet, uniform: bytes past the last whole multiple of its size are drawn again.
char Carattere(const std::string& alfabeto)
{
    // The 24 characters of kind 3 give 256 - 16 = 240: bytes 0 to 239 map ten times onto each
    // character, and 240 to 255 are redrawn because they would favour the first sixteen. The
    // alphabet must not be empty, as its size is the divisor.
    const unsigned limite = 256 - 256 % alfabeto.size();
    for (;;) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            throw std::runtime_error("generatore casuale non disponibile");
        if (byte < limite)
            return alfabeto[byte % alfabeto.size()];
    }
}

// `tipo` must be 0 to 3, the kinds that have an alphabet; GeneraCodiciWeb turns away other values
// before it draws.
clsString Estrai(char iniziale, int tipo, int caratteri)
{
    const std::string alfabeto = AlfabetoCodiciWeb(tipo);
    std::string testo(1, iniziale);
    for (int n = 0; n < caratteri; ++n)
        testo += Carattere(alfabeto);
    return clsString(testo.c_str());
}

// Blanks trimmed.
clsString Valore(const db::TField* campo)
{
    clsString valore = campo->IsNull() ? clsString() : clsString::FromStdString(campo->AsString()).FromUtf8();
    valore.Trim();
    return valore;
}

struct Persona {
    int Id = 0;
    clsString Codice;
    clsString Password;
    clsString CF;
};

}  // namespace

std::string AlfabetoCodiciWeb(int tipo)
{
    switch (tipo) {
    case 1:
        return "123456789";
    case 2:
        return "CDFGHKLMNPQRSTVWXZ";
    case 0:
    case 3:
        return "346789CDFGHKLMNPQRSTVWXZ";
    default:
        return std::string();
    }
}

clsString CodiceWebCasuale(int tipo)
{
    return Estrai('U', tipo, kCaratteriCodice);
}

clsString PasswordWebCasuale(int tipo)
{
    return Estrai('P', tipo, kCaratteriPassword);
}

bool GeneraCodiciWeb(int idCondominio)
{
    // A null code or password counts as missing.
    std::string sql = "select idPersona,CodiceWEB,PasswordWEB,CF from Persone where not (coalesce(CodiceWEB,'')>' ' "
                      "and coalesce(PasswordWEB,'')>' ')";
    if (idCondominio != 0)
        sql += " and idCondominio=" + std::to_string(idCondominio);
    // The persons are read in full and the query is closed before the dialog opens, so no data set
    // stays open while the user decides.
    std::vector<Persona> persone;
    std::set<std::string> usati;
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
        if (righe == nullptr)
            return false;
        for (; !righe->Eof(); righe->Next())
            persone.push_back({righe->Fields(0)->IsNull() ? 0 : righe->Fields(0)->AsInteger(),
                               Valore(righe->Fields(1)), Valore(righe->Fields(2)), Valore(righe->Fields(3))});
    }
    if (persone.empty())
        return false;
    bool scelto = false;
    const int tipo = ScegliDaElenco(nullptr, clsString(),
                                    vornbase::clsStrings::InitSplit(
                                        clsString("codici fiscali|solo numeri (esempio: U123...)|solo lettere "
                                                  "(esempio: UKDF...)|lettere e numeri (esempio: UZ2N...)"),
                                        '|'),
                                    false, clsString("Tipo di codici da generare"), nullptr, true, -1, &scelto);
    if (!scelto || tipo < 0 || tipo > 3)
        return false;
    {
        // The codes of every condominium are collected, not just those of the one being served,
        // and in capitals, because the drawn codes they are compared with are in capitals.
        std::unique_ptr<db::TDataSet> codici(
            DbQuery("select CodiceWEB from Persone where CodiceWEB is not null", true));
        if (codici == nullptr)
            return false;
        for (; !codici->Eof(); codici->Next())
            usati.insert(Valore(codici->Fields(0)).Upper().ToStdString());
    }
    std::string errore;
    try {
        clsTransaction scope(*sqlEngine);
        for (const Persona& p : persone) {
            if (p.Id == 0 || (!p.Codice.IsEmpty() && !p.Password.IsEmpty()))
                continue;
            // With kind 0 a fiscal code replaces even a code already there; without one the
            // present code stays. With the other kinds a code is drawn only where it is missing,
            // and redrawn while it is in `usati`.
            clsString codice = p.Codice;
            if (tipo == 0 && !p.CF.IsEmpty()) {
                codice = p.CF;
            } else if (tipo != 0 && codice.IsEmpty()) {
                do
                    codice = CodiceWebCasuale(tipo);
                while (usati.count(codice.ToStdString()) != 0);
            }
            // Added at once, so that the next person in this same run cannot draw it. The password
            // is new in each case, even where only the code was missing.
            usati.insert(codice.Upper().ToStdString());
            const std::string update = "update Persone set CodiceWEB=" + DbString(codice) +
                                       ",PasswordWEB=" + DbString(PasswordWebCasuale(tipo)) +
                                       " where idPersona=" + std::to_string(p.Id);
            // The exception leaves the block before Commit, so one failed update stops the whole
            // assignment and its text reaches the message below.
            if (DbExecute(update) == -1)
                throw std::runtime_error(sqlEngine->LastError());
        }
        if (scope.Commit())
            return true;
        errore = scope.Error();
    } catch (const std::exception& e) {
        errore = e.what();
    }
    condavero::MostraMessaggio(clsString::FromStdString("Non ho assegnato i codici WEB: " + errore).FromUtf8(), true,
                               false);
    return false;
}

// The outputs are filled in step by step, so the caller may use them only when the answer is true:
// an empty title or no section chosen ends in false with the file already set. The proposed title
// is the file name without its last extension, "Bilancio.2023.pdf" giving "BILANCIO.2023".
bool ChiediDocumentoWeb(clsString& file, clsString& titolo, clsString& nota, int& idSezione)
{
    idSezione = 0;
    vcl::TOpenDialog dialogo;
    dialogo.Title = QStringLiteral("Pubblica il documento");
    dialogo.Filter = QStringLiteral("Documenti|*.pdf;*.doc;*.docx;*.odt;*.rtf;*.txt;*.jpg;*.png|Tutti i file|*.*");
    if (!dialogo.Execute())
        return false;
    file = condavero::FromQtString(dialogo.FileName);
    titolo = condavero::ChiediTestoMaiuscolo(clsString("Pubblica il documento"), clsString("Titolo del documento?"),
                                             condavero::FromQtString(QFileInfo(dialogo.FileName).completeBaseName().toUpper()));
    nota = condavero::ChiediTestoMaiuscolo(clsString("Eventuale nota aggiuntiva?"), clsString("Nota al documento?"),
                                           clsString());
    if (titolo.IsEmpty())
        return false;
    idSezione = ScegliSezione(nullptr);
    return idSezione > 0;
}
