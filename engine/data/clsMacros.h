#pragma once
// The macros of the letters: placeholders such as #Con_Nome# or #oggi# grouped in macro tables, each table defined
// by one line "NAME=type:source.field,..."; the values of a record read from a data set, set by the program or
// computed by a formula. Texts are Windows-1252 bytes. Replacing the placeholders in a document is the documents
// form's part.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDataSet;
}
namespace ferrolo {
class clsArchivio;
}

struct clsCampoMacro {
    // 0 a column of the merge select, 1 a value the program sets ("@"), 2 a column the program writes or a
    // formula ("*").
    int Genere = 0;
    // 0 text, 1 amount ("I"), 2 date ("D"), 3 yes or no ("B"), 4 plain amount ("N").
    int TipoCampo = 0;
    std::string ColonnaSelect;
    std::string Fonte;
    std::string TestoCampo;
    std::string NomeMacro;
    std::string Segnaposto;
    std::string ValoreImpostato;
    std::string ValoreCampo;
    std::string FormulaCampo;
    std::int64_t ImportoCampo = 0;  // ten-thousandths
};

struct clsTabellaMacro {
    std::string NomeTabella;
    std::vector<clsCampoMacro> Campi;
};

class clsMacros {
public:
    clsMacros();
    clsMacros(const clsMacros&) = delete;
    clsMacros& operator=(const clsMacros&) = delete;
    ~clsMacros();

    // Replaces every macro table by those of the lines; the number of lines.
    int DefinisciMacro(const std::vector<std::string>& righe);
    // The select list of the table's columns (kind 0), "Condomini.Nome as Con_Nome" with aliases; empty for a
    // table that does not exist.
    std::string CampiSQL(int tabella, bool alias) const;
    // Sets the value of a program macro; false when the table or the macro does not exist.
    bool ImpostaValoreMacro(int tabella, const std::string& segnaposto, const std::string& valore);
    // Computes every macro of the table from the data set's current record, then the formula macros; false for a
    // table that does not exist.
    bool ValoriRecord(int tabella, db::TDataSet* dataSet);

    int NumeroTabelle() const { return static_cast<int>(TabelleMacro.size()); }
    // The table, null when it does not exist.
    const clsTabellaMacro* Tabella(int tabella) const;
    // The index of the table of that name, -1 when there is none.
    int IndiceTabella(const std::string& nome) const;

private:
    clsTabellaMacro* TabellaModificabile(int tabella);
    void ValoreColonna(clsCampoMacro& campo, db::TDataSet* dataSet) const;

    std::unique_ptr<ferrolo::clsArchivio> ArchivioFormule;
    std::vector<clsTabellaMacro> TabelleMacro;
};
