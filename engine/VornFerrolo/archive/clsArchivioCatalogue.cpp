/*
 * Defines the system tables an archive starts with, and reads and writes the options and folders
 * kept in two of them. CreateSystemTables makes the missing tables from the static definitions;
 * New clears the archive, runs it and saves. Options live both as rows of ZSYSOPTIONS and as maps
 * in the users: LoadOptions copies the rows to the system user's map, GetOption tries the maps
 * before the table, and SetOption writes to both unless told to stay in memory. The folder methods
 * work by SQL on ZSYSFOLDERS, and ListTables filters tables by folder.
 */
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/SystemTables.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/SqlText.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

// The system tables, the options of ZSYSOPTIONS and the folders of ZSYSFOLDERS.
namespace ferrolo {

using vornbase::clsString;
using vornbase::clsStrings;

namespace {

struct SystemTable {
    const char* name;
    // fields and types run in step, one letter for each name, so a field added to one needs its
    // letter at the same place in the other: "Code,Name,Parent,Type" with "LTLL" gives Name the T.
    const char* fields;
    const char* types;
    const char* primaryKey;
    const char* orderBy;
    int folder;
    int autoIncrement;
    const char* linkFields;
};

constexpr char ModuleLink[] = "idModulo=Moduli.idModulo:Nome";

// The folder numbers are codes of DefaultFolders, 4 for System and 3 for Application. They also
// decide what a folder mode save keeps: ZSYSMODULI in 3 goes out as structure only, those in 4
// with their rows.
const SystemTable SystemTables[] = {
    {"ZSYSOPTIONS", "Name,Value", "TT", "Name", "Name", 4, -1, ""},
    {"ZSYSFOLDERS", "Code,Name,Parent,Type", "LTLL", "Parent,Code", "Parent,Code", 4, 0, ""},
    {"ZSYSARIANNA", "Table,Fields,KeyField,DescField", "TTTT", "Table", "Table", 4, -1, ""},
    {"ZSYSSUBSTS", "Order,Macro,Value", "LTT", "Macro", "Order,Macro", 4, -1, ""},
    {"ZSYSRULES", "idRule,Name,Entry,Text", "LTTT", "idRule", "Name,Entry", 4, 0, ""},
    {"ZSYSPARS", "idPar,Key,Order,Name,Values,Note", "LTLTTT", "idPar", "Key,Order,Name", 4, 0, ""},
    {"ZSYSVARS", "Name,Value", "TT", "Name", "Name", 4, 0, ""},
    {"ZSYSUPDATES", "Batch,Table,Expression,ExpField,CopyField", "TTTTT", "Batch,Table", "Batch,Table", 4, -1, ""},
    {"ZSYSODBC", "idODBC,Name,Driver,Server,Options,DSN,User,Password,Database,Status", "LTTTTTTTTL", "idODBC",
     "Name", 4, 0, ""},
    {"ZSYSBLOBS", "idBlob,Type,FileName,CryptCode,BlobID", "LLTLU", "idBlob", "idBlob", 4, 0, ""},
    {"ZSYSMAILS", "idMail,idUser,Type,Date,To,CC,CCN,Subject,Text,Extra", "LLLDTTTTTT", "idMail", "idMail", 4, 0,
     ""},
    {"ZSYSMAILATT", "idMailAtt,idMail,idBlob,CryptCode", "LLLL", "idMailAtt", "idMailAtt", 4, 0, ""},
    {"ZSYST_STYLES",
     "idStyle,Name,Font,Size,Color,BackColor,Bold,Italic,Strikethrough,Underline,Margins,Align,DrawFormula",
     "LTTFLLLLLLLLT", "idStyle", "Name", 4, 0,
     "Align=|'0':'predefined'|'1':'left'|'2':'center'|'3':'right',Bold=|'0':'normal'|'1':'bold',"
     "Italic=|'0':'normal'|'1':'italic',Strikethrough=|'0':'normal'|'1':'strikethrough',"
     "Underline=|'0':'normal'|'1':'underline'"},
    {"ZSYST_SHEETS", "idSheet,idStyle,Name,Code,Order,ColumnWidths,RowHeights", "LLTTLll", "idSheet", "Order,Name", 4,
     0, "idStyle=ZSYST_STYLES.idStyle:Name"},
    {"ZSYST_CELLS",
     "idCell,idSheet,Row,Column,Protection,Type,Format,idStyle,Formula,Value,Validation,Reference,Error,Width,Height",
     "LLLLLLLTTTTTTLL", "idCell", "idSheet,Row,Column", 4, 0,
     "idSheet=ZSYST_SHEETS.idSheet:Name,idStyle=ZSYST_STYLES.idStyle:Name,"
     "Protection=|'0':'locked'|'1':'unlocked'|'2':'hidden',"
     "Type=|'0':'text'|'1':'currency'|'2':'date'|'3':'decimal'|'4':'integer'"},
    {"ZSYSMODULI", "idModulo,idSubKey,Nome,Note,Configurazione,Sistema,Sql,Rotture,Titolo", "LLTTTLTTT", "idModulo",
     "Nome", 3, 0, ""},
    {"ZSYSCELLEMODULO", "idCellaModulo,idModulo,X,Y,W,H,Stile,Ordine,Testo,Caratteri,Sfondo,Pagina,Flags",
     "LLLLLLTLTLTLL", "idCellaModulo", "idModulo,Ordine,Y,X,idCellaModulo", 4, 0, ModuleLink},
    {"ZSYSPAGINEMODULO", "idPaginaModulo,idModulo,Pagina,W,H,DX,DY,Rotazione", "LLLLLLLF", "idPaginaModulo",
     "idModulo,Pagina", 4, 0, ModuleLink},
    {"ZSYSFILES", "idFile,Key,Name,Source,Data,Size,UserId,Note", "LTTTTLLT", "idFile", "Key,Name", 4, 0, ""},
};

clsTableInfo Definition(const SystemTable& table)
{
    return clsTableInfo(nullptr, clsString(table.name), clsString(table.fields), clsString(table.types),
                        clsString(table.primaryKey), clsString(table.orderBy), clsString(), false, nullptr,
                        table.folder, table.autoIncrement, table.autoIncrement, false, clsString(), false,
                        clsString(), clsString(table.linkFields), clsString(), clsString());
}

struct DefaultFolder {
    const char* name;
    int code;
    int parent;
};

const DefaultFolder DefaultFolders[] = {
    {"Tables", 1, 0}, {"User", 2, 1}, {"Application", 3, 1}, {"System", 4, 1}, {"ZSYSCOPY", 5, 4}, {"ZSYSTRASH", 6, 4},
};

} // namespace

// An unknown name gives a default made clsTableInfo, not an error. UpgradeArchive uses this to add
// a single table to an older archive.
clsTableInfo SystemTableDefinition(const clsString& name)
{
    for (const SystemTable& table : SystemTables) {
        if (name.Compare(table.name, false) == 0) {
            return Definition(table);
        }
    }
    return clsTableInfo();
}

// Can run again at any time: a table already there keeps its rows, so options and folders changed
// since are not reset. ReadArchive runs it before the upgrades, and an upgrade that drops tables
// runs it again to make them anew.
void clsArchivio::CreateSystemTables()
{
    // Only a table made changes the archive: a load that finds them all leaves it as its file.
    for (const SystemTable& table : SystemTables) {
        const clsString name(table.name);
        // The order of the test matters: CreateTable is tried only for a missing table, and its 0
        // means nothing was made, so there is nothing to fill.
        if (FindRowSet(name) != nullptr || CreateTable(Definition(table)) == 0) {
            continue;
        }
        if (name == "ZSYSOPTIONS") {
            AddRecord(name, clsString("Name,Value"), clsString("'BACKUP_ON_SAVING', 'true'"));
        } else if (name == "ZSYSFOLDERS") {
            for (const DefaultFolder& folder : DefaultFolders) {
                AddFolder(clsString(folder.name), folder.code, folder.parent);
            }
        }
    }
}

// The key and the blob folder are set after Clear, and the tables are made before the save, so the
// file holds them from the start. A failed save leaves the new archive in memory.
bool clsArchivio::New(const clsString& fileName, const clsString& blobFolder, int key, bool backup)
{
    Clear();
    key_ = key;
    blobFolder_ = blobFolder;
    CreateSystemTables();
    return Save(fileName, FormatVersion, key, backup, false, false, clsString()) == 1;
}

void clsArchivio::LoadOptions()
{
    if (systemUser_ == nullptr) {
        return;
    }
    clsStrings& options = systemUser_->UserOptions();
    const int query = SqlQuery(clsString("select Value,Name from ZSYSOPTIONS"), false, clsString());
    if (query >= 0) {
        for (SqlFirst(query); !SqlEof(query); SqlNext(query)) {
            options.AddEntry(SqlGetTextFieldByName(query, clsString("Name"), -1),
                             SqlGetTextFieldByName(query, clsString("Value"), -1));
        }
        SqlClose(query);
    }
    // Defaults of the formula language, in memory only.
    if (GetOption(clsString("FT_FIELD")).IsEmpty()) {
        // GetOption also searches the table, so a default goes in only where neither a map nor a
        // row gives a value.
        options.AddEntry(clsString("FT_FIELD"), clsString("@0"), true);
    }
    if (GetOption(clsString("FT_FIELDS")).IsEmpty()) {
        options.AddEntry(clsString("FT_FIELDS"), clsString("Valore,NuovoValore"), true);
    }
    options.Sort();
}

// The current user's own entry wins over the system user's, and the table is the last resort. An
// entry that exists ends the search even when its value is empty, so it hides a value further on.
// Without a system user or a current one the answer is empty, whatever the table holds.
clsString clsArchivio::GetOption(const clsString& name)
{
    clsUser* current = CurrentSlot();
    if (systemUser_ == nullptr || current == nullptr) {
        return clsString();
    }
    if (current != systemUser_ && current->UserOptions().Exists(&name)) {
        return current->UserOptions().GetValue(name);
    }
    if (systemUser_->UserOptions().Exists(&name)) {
        return systemUser_->UserOptions().GetValue(name);
    }
    clsRowSet* options = FindRowSet(clsString("ZSYSOPTIONS"));
    if (options == nullptr) {
        return clsString();
    }
    options->SetCurrentRow(-1);
    const int row = options->FindRowByStrName(clsString("Name"), name, false, true);
    return row >= 0 ? options->GetTextFieldByName(clsString("Value"), row, -1) : clsString();
}

// The current user's map is changed first and keeps the new value even where the table is missing
// or gives no new row.
void clsArchivio::SetOption(const clsString& name, const clsString& value, bool memoryOnly)
{
    if (CurrentSlot() != nullptr) {
        CurrentSlot()->SetOption(name, value);
    }
    if (memoryOnly) {
        return;
    }
    clsRowSet* options = FindRowSet(clsString("ZSYSOPTIONS"));
    if (options == nullptr) {
        return;
    }
    const clsString nameField("Name");
    // Name is the table's primary key, so a row with that name is reused and a new one made only
    // when none is found.
    int row = options->FindRowByStrName(nameField, name, false, true);
    if (row < 0) {
        row = options->NewDataRow(false);
        options->SetCurrentRow(row);
    }
    if (row < 0) {
        return;
    }
    SetModified();
    options->SetTextFieldByName(nameField, row, name, 0);
    options->SetTextFieldByName(clsString("Value"), row, value, 0);
}

int clsArchivio::GetOptions(clsStrings& options) const
{
    // Without a current user the map is empty.
    clsUser* current = CurrentSlot();
    options = current != nullptr ? current->UserOptions() : clsStrings();
    return options.Count();
}

int clsArchivio::AddFolder(const clsString& name, int code, int parent)
{
    SetModified();
    // A negative code asks for the next one, the highest in the table plus one: 7 after the six
    // default folders.
    if (code < 0) {
        code = QueryInt(clsString("select Code from ZSYSFOLDERS order by Code desc"), 0, false) + 1;
    }
    const clsString values = sqltext::Quoted(name) + "," + code + "," + parent;
    return AddRecord(clsString("ZSYSFOLDERS"), clsString("Name,Code,Parent"), values) ? code : -1;
}

int clsArchivio::GetFolderId(const clsString& name)
{
    return QueryInt(clsString("select Code from ZSYSFOLDERS where Name=") + sqltext::Quoted(name), 0, false);
}

bool clsArchivio::FoldersContains(const clsString& folders, const clsString& table)
{
    const clsRowSet* found = FindRowSet(table);
    const std::vector<clsString> names = sqltext::SplitList(folders, ',', true);
    if (found == nullptr || names.empty()) {
        return false;
    }
    const int code = GetFolderId(names.front());
    return found->GetFolderId() == code || IsSubFolder(code, found->GetFolderId());
}

// A folder of -1 takes them all. The count returned is that of the whole list, so entries the
// caller already had in names are counted too.
int clsArchivio::ListTables(clsStrings& names, int folder, bool onlyCorrupted, bool recursive)
{
    auto list = [&](const clsUser* user) {
        for (clsRowSet* table : user->Tables()) {
            const clsString name = table->GetName();
            const int own = table->GetFolderId();
            if (name.IsEmpty() || (onlyCorrupted && !table->IsCorrupted()) || OwnedByAnother(table)) {
                continue;
            }
            // With folder 1, a table of folder 4 is listed only if recursive is set, as System
            // lies under Tables.
            if (folder != -1 && own != folder && !(recursive && IsSubFolder(folder, own))) {
                continue;
            }
            names.AddEntry(name, name);
        }
    };
    clsUser* current = CurrentSlot();
    if (current != nullptr) {
        list(current);
    }
    if (systemUser_ != nullptr && systemUser_ != current) {
        list(systemUser_);
    }
    return names.Count();
}

} // namespace ferrolo
