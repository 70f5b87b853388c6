/*
 * Turns definition lines into tables of macro fields and computes, record by record, the text for
 * each placeholder. DefinisciMacro comes first, because the other methods work on the tables it
 * builds. CampiSQL, with aliases, selects the columns under the macro names, and ValoreColonna
 * later looks them up by those names. ValoriRecord runs in two passes: columns and program values
 * first, handed to the formula parser as variables, then the formulas. Values for
 * ImpostaValoreMacro must be set before that call.
 */
#include "engine/data/clsMacros.h"

#include "engine/platform/db/ItalianFormats.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <cmath>
#include <exception>

namespace {

int Tipo(char lettera)
{
    switch (lettera) {
    case 'I':
        return 1;
    case 'D':
        return 2;
    case 'B':
        return 3;
    case 'N':
        return 4;
    default:
        return 0;
    }
}

// One definition "type:source.field": a text without ":" or "." gives what is there, as an empty source or field.
clsCampoMacro Campo(const std::string& definizione)
{
    // "I:Condomini.Saldo" gives type 1, source Condomini and macro Con_Saldo with placeholder
    // "#Con_Saldo#". After "@" or "*" the name has no prefix: "D:@.oggi" gives "#oggi#". What
    // follows "=" in the name is the formula: "I:*.Totale=Con_Saldo*2" gives macro Totale and
    // formula "Con_Saldo*2".
    clsCampoMacro campo;
    const std::size_t dueppunti = definizione.find(':');
    const std::string tipo = dueppunti == std::string::npos ? definizione : definizione.substr(0, dueppunti);
    const std::string resto = dueppunti == std::string::npos ? std::string() : definizione.substr(dueppunti + 1);
    campo.TipoCampo = tipo.empty() ? 0 : Tipo(tipo.front());
    const std::size_t punto = resto.find('.');
    campo.Fonte = punto == std::string::npos ? resto : resto.substr(0, punto);
    campo.TestoCampo = punto == std::string::npos ? std::string() : resto.substr(punto + 1);
    campo.Genere = campo.Fonte.starts_with('@') ? 1 : campo.Fonte.starts_with('*') ? 2 : 0;
    campo.ColonnaSelect = campo.Fonte + "." + campo.TestoCampo;
    const std::string nome = campo.Genere == 0 ? campo.Fonte.substr(0, 3) + "_" + campo.TestoCampo : campo.TestoCampo;
    const std::size_t uguale = nome.find('=');
    campo.NomeMacro = nome.substr(0, uguale);
    campo.FormulaCampo = uguale == std::string::npos ? std::string() : nome.substr(uguale + 1);
    campo.Segnaposto = "#" + campo.NomeMacro + "#";
    return campo;
}

bool Importo(int tipo)
{
    return tipo == 1 || tipo == 4;
}

}  // namespace

clsMacros::clsMacros() : ArchivioFormule(std::make_unique<ferrolo::clsArchivio>()) {}

// Defined here, where clsArchivio is a complete type: the header only declares it, and unique_ptr
// cannot delete an incomplete one.
clsMacros::~clsMacros() = default;

int clsMacros::DefinisciMacro(const std::vector<std::string>& righe)
{
    // Pointers got from Tabella and values set by ImpostaValoreMacro end here.
    TabelleMacro.clear();
    for (const std::string& riga : righe) {
        // Only the first "=" ends the table name, so those of formulas stay with their fields. A
        // line without one still gives a table, with no fields, which keeps table indexes equal to
        // line indexes.
        const std::size_t uguale = riga.find('=');
        clsTabellaMacro tabella;
        tabella.NomeTabella = riga.substr(0, uguale);
        if (uguale != std::string::npos) {
            std::size_t inizio = uguale + 1;
            while (inizio < riga.size()) {
                // A comma always ends a field, so a formula cannot contain one.
                std::size_t fine = riga.find(',', inizio);
                if (fine == std::string::npos)
                    fine = riga.size();
                if (fine > inizio)
                    tabella.Campi.push_back(Campo(riga.substr(inizio, fine - inizio)));
                inizio = fine + 1;
            }
        }
        TabelleMacro.push_back(std::move(tabella));
    }
    return static_cast<int>(righe.size());
}

const clsTabellaMacro* clsMacros::Tabella(int tabella) const
{
    return tabella >= 0 && tabella < NumeroTabelle() ? &TabelleMacro[static_cast<std::size_t>(tabella)] : nullptr;
}

clsTabellaMacro* clsMacros::TabellaModificabile(int tabella)
{
    return tabella >= 0 && tabella < NumeroTabelle() ? &TabelleMacro[static_cast<std::size_t>(tabella)] : nullptr;
}

int clsMacros::IndiceTabella(const std::string& nome) const
{
    for (std::size_t i = 0; i < TabelleMacro.size(); ++i)
        if (TabelleMacro[i].NomeTabella == nome)
            return static_cast<int>(i);
    return -1;
}

std::string clsMacros::CampiSQL(int tabella, bool alias) const
{
    const clsTabellaMacro* t = Tabella(tabella);
    if (t == nullptr)
        return {};
    std::string elenco;
    for (const clsCampoMacro& campo : t->Campi) {
        // Program values and "*" fields are not selected, so the list can be empty for a table
        // that exists.
        if (campo.Genere != 0)
            continue;
        if (!elenco.empty())
            elenco += ',';
        elenco += campo.ColonnaSelect;
        if (alias)
            elenco += " as " + campo.NomeMacro;
    }
    return elenco;
}

// The placeholder comes with its "#" signs, as "#oggi#", and the first field that has it takes the
// value. ValoriRecord uses it for "@" fields, on every record until it is set again.
bool clsMacros::ImpostaValoreMacro(int tabella, const std::string& segnaposto, const std::string& valore)
{
    clsTabellaMacro* t = TabellaModificabile(tabella);
    if (t == nullptr)
        return false;
    for (clsCampoMacro& campo : t->Campi)
        if (campo.Segnaposto == segnaposto) {
            campo.ValoreImpostato = valore;
            return true;
        }
    return false;
}

// Relies on ValoriRecord having blanked the field: a null date or text writes nothing. A missing
// column or a closed data set counts as null; a null amount is still formatted, and a null yes or
// no gives "N".
void clsMacros::ValoreColonna(clsCampoMacro& campo, db::TDataSet* dataSet) const
{
    const bool presente = dataSet != nullptr && dataSet->Active() && dataSet->FindField(campo.NomeMacro) != nullptr;
    const bool nullo = !presente || IsFieldNull(dataSet, campo.NomeMacro);
    switch (campo.TipoCampo) {
    case 1:
    case 4: {
        const db::Currency importo = nullo ? db::Currency() : GetFieldAsCurrency(dataSet, campo.NomeMacro);
        campo.ImportoCampo = importo.Val;
        campo.ValoreCampo = condavero::FormattaImporto(importo, 2, campo.TipoCampo == 1);
        break;
    }
    case 2: {
        if (nullo)
            break;
        const db::TDateTime data = dataSet->FindField(campo.NomeMacro)->AsDateTime();
        // Drops the time of day: 45000.75 becomes 45000. Day 0 counts as no date and leaves the
        // text empty.
        const db::TDateTime giorno{std::floor(data.Val)};
        if (giorno.Val != 0)
            campo.ValoreCampo = condavero::TestoDataBreve(giorno);
        break;
    }
    case 3:
        campo.ValoreCampo = !nullo && GetFieldAsBool(dataSet, campo.NomeMacro) ? "S" : "N";
        break;
    default:
        if (!nullo)
            campo.ValoreCampo = GetFieldAsString(dataSet, campo.NomeMacro).ToStdString();
        break;
    }
}

bool clsMacros::ValoriRecord(int tabella, db::TDataSet* dataSet)
{
    clsTabellaMacro* t = TabellaModificabile(tabella);
    if (t == nullptr)
        return false;
    ferrolo::clsParser* parser = ArchivioFormule->GetParser();
    // Formulas wait until the other fields have set their variables, so a formula may stand before
    // the fields it uses. Formula results are not set as variables in turn. The pointers hold
    // because Campi is not resized here.
    std::vector<clsCampoMacro*> formule;
    for (clsCampoMacro& campo : t->Campi) {
        campo.ValoreCampo.clear();
        campo.ImportoCampo = 0;
        if (!campo.FormulaCampo.empty()) {
            formule.push_back(&campo);
            continue;
        }
        if (campo.Genere == 1) {
            campo.ValoreCampo = campo.ValoreImpostato;
            // A program amount takes part in the formulas with its value and is written as an amount.
            db::Currency importo;
            const std::string testo = vornbase::clsString(campo.ValoreImpostato.c_str()).Trim().ToStdString();
            // In an amount field, text that does not parse stays as the program wrote it and
            // counts as 0 in formulas.
            if (Importo(campo.TipoCampo) && db::formats::ParseCurrency(testo, importo)) {
                campo.ImportoCampo = importo.Val;
                campo.ValoreCampo = condavero::FormattaImporto(importo, 2, campo.TipoCampo == 1);
            }
        } else if (!campo.Fonte.empty()) {
            try {
                ValoreColonna(campo, dataSet);
            } catch (const std::exception&) {
                // A column that cannot be read blanks its own macro; the rest of the record goes
                // on.
                campo.ValoreCampo.clear();
                campo.ImportoCampo = 0;
            }
        }
        if (parser == nullptr)
            continue;
        const vornbase::clsString nome(campo.NomeMacro.c_str());
        // ImportoCampo is in ten-thousandths: 125000 reaches the parser as 12.5.
        if (campo.TipoCampo == 1 || campo.TipoCampo == 3 || campo.TipoCampo == 4)
            parser->SetVariable(nome, ferrolo::clsOperando(static_cast<double>(campo.ImportoCampo) / 10000.0));
        else
            parser->SetVariable(nome,
                                ferrolo::clsOperando::clsOperandoFromString(vornbase::clsString(campo.ValoreCampo.c_str())));
    }
    for (clsCampoMacro* campo : formule) {
        if (parser == nullptr)
            break;
        vornbase::clsString errore;
        const vornbase::clsString risultato =
            parser->SolveToString(vornbase::clsString(campo->FormulaCampo.c_str()), false, false);
        // A failed formula leaves its macro blank, as the first pass cleared it, and the next ones
        // are still tried.
        if (parser->GetError(errore) != 0)
            continue;
        campo->ValoreCampo = risultato.ToStdString();
        db::Currency importo;
        if (campo->TipoCampo == 1 && db::Currency::FromText(campo->ValoreCampo, importo)) {
            campo->ImportoCampo = importo.Val;
            campo->ValoreCampo = condavero::FormattaImporto(importo, 2, true);
        }
    }
    return true;
}
