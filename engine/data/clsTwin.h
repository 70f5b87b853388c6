#pragma once
// Table-definition scripts (".tws"): the tables of the database written as "Create Table" statements with their
// indexes, and replayed into an engine archive that gets an empty table of matching columns for each. The script
// keeps one set of type words whichever database wrote it ("Varchar(n)", "Integer", "Bit", "Float",
// "Decimal(18,s)", "Date", "DateTime", "Integer Identity(1,1)", "varbinary(MAX)", "Text"), so that replays agree.
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class clsEngine;

namespace db {
class TADOConnection;
}

namespace ferrolo {
class clsArchivio;
}

// Any progress indicator with a minimum, a maximum and a position.
class TIndicatoreProgresso {
public:
    virtual ~TIndicatoreProgresso() = default;
    virtual void SetMin(int value) = 0;
    virtual void SetMax(int value) = 0;
    virtual void SetPosition(int value) = 0;
    virtual int Position() const = 0;
};

// File names are the system's (UTF-8).
class clsTwin {
public:
    // Table name -> (index name -> its columns joined by ";").
    using TIndici = std::map<std::string, std::map<std::string, std::string>>;

    clsTwin();
    clsTwin(const clsTwin&) = delete;
    clsTwin& operator=(const clsTwin&) = delete;
    ~clsTwin();

    // Set by the caller before a job; may stay null.
    TIndicatoreProgresso* Progress = nullptr;

    bool SetEngine(clsEngine* engine);
    // The script of the tables (all the database's when the list is empty; of a name "schema.table" only those of
    // no schema or "dbo"). False without engine or connection, for an extension other than "tws" (the text after
    // the first "."), when the file cannot be written; the file is then not left behind.
    [[nodiscard]] bool WriteScript(db::TADOConnection* connection, const std::string& scriptFile,
                                   const std::vector<std::string>& tables);
    // Creates an archive table for every "Create Table" statement and saves the archive under the name with the
    // default archive key. False, nothing saved, for an extension other than "tws", a file that cannot be read, a
    // statement that fails (the user is shown "Errore: " and the statement), a script without statements, or a
    // save that fails.
    [[nodiscard]] bool RunScript(const std::string& scriptFile, const std::string& archiveFile);
    // The indexes of every table but its primary key; the number of tables. 0 and an empty result without
    // connection or on failure.
    [[nodiscard]] int GetIndexes(db::TADOConnection* connection, TIndici& result);

private:
    [[nodiscard]] bool WriteTable(std::ostream& out, const std::string& table);
    bool ExecuteStatement(const std::string& statement);
    bool CreateTableFromText(const std::string& statement);
    std::vector<std::string> TableList(const std::vector<std::string>& tables);
    void StartProgress(int count);
    void StepProgress();

    clsEngine* Engine = nullptr;
    std::vector<std::string> IndexNames;
    db::TADOConnection* Connection = nullptr;
    std::unique_ptr<ferrolo::clsArchivio> Archive;
};

// The engine archive's type letter of a script type word: L for "Autoinc", "Integer", "Boolean"; F for "Numeric",
// "Decimal"; D for "Date", "Time", "DateTime"; T for any other word. Case is ignored.
char TypeLetter(const std::string& word);
