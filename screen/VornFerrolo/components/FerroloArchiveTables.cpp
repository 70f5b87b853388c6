// The component's operations on tables, records, formulas, sheets, options, blobs and mails, and the import of
// another archive's tables.
#include "screen/VornFerrolo/components/FerroloArchive.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsFerrBlob.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

clsString Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return clsString(text);
}

bool ReadWhole(const std::string& path, std::string& content)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

clsString Quoted(const clsString& text)
{
    return clsString("'") + text.Replaced(clsString("'"), clsString("''")) + "'";
}

}  // namespace

clsRowSet* TFerroloArchive::FindRowSet(const clsString& table)
{
    return Connesso() ? engine_->FindRowSet(table) : nullptr;
}

int TFerroloArchive::AddRow(const clsString& table, const char* row)
{
    return Connesso() ? engine_->AddRow(table, row) : -1;
}

int TFerroloArchive::AddRecord(const clsString& table, const clsString& fields, const clsString& values)
{
    return Connesso() ? (engine_->AddRecord(table, fields, values) ? 1 : 0) : -1;
}

int TFerroloArchive::AddRecordFromStrings(const clsString& table, const clsString& fields, const clsCStrings& lines)
{
    return Connesso() ? engine_->AddRecords(table, fields, lines) : -1;
}

int TFerroloArchive::AddRecords(const clsString& table, const clsString& fields, const clsCStrings& lines)
{
    return Connesso() ? engine_->AddRecords(table, fields, lines) : -1;
}

int TFerroloArchive::SetVariables(const clsStrings& pairs)
{
    clsParser* parser = Parser();
    return parser != nullptr ? parser->SetVariables(pairs) : -1;
}

bool TFerroloArchive::PushVariables()
{
    clsParser* parser = Parser();
    return parser != nullptr && parser->PushVariables();
}

bool TFerroloArchive::PopVariables()
{
    clsParser* parser = Parser();
    return parser != nullptr && parser->PopVariables();
}

bool TFerroloArchive::AddVariable(const clsString& text)
{
    clsParser* parser = Parser();
    return parser != nullptr && parser->AddVariable(text) >= 0;
}

int TFerroloArchive::AddVariables(const clsStrings& texts)
{
    clsParser* parser = Parser();
    return parser != nullptr ? parser->AddVariables(texts) : 0;
}

bool TFerroloArchive::AddVariable2(const clsString& name, const clsString& value)
{
    clsParser* parser = Parser();
    return parser != nullptr && parser->SetTextVariable(name, value) >= 0;
}

int TFerroloArchive::SetConstantsFromTable(const clsString& table)
{
    if (clsParser* parser = Parser())
        parser->SetConstantsFromTable(table);
    return 0;
}

void TFerroloArchive::ClearVariables()
{
    if (clsParser* parser = Parser())
        parser->ClearVariables();
}

void TFerroloArchive::SetSmartExpression(bool on)
{
    if (clsParser* parser = Parser())
        parser->SetSmartExpression(on);
}

int TFerroloArchive::Solve(const clsString& formula, clsString& result, bool substitute)
{
    clsParser* parser = Parser();
    if (parser == nullptr)
        return -1;
    Log2Tcp(formula.ToStdString());
    return parser->Compute(formula, result, substitute);
}

clsString TFerroloArchive::Compute(const clsString& formula)
{
    if (Parser() == nullptr)
        return clsString();
    clsString result;
    return Solve(formula, result, false) == 0 ? result : clsString();
}

int TFerroloArchive::GetError(clsString& message)
{
    clsParser* parser = Parser();
    return parser != nullptr ? parser->GetError(message) : -1;
}

int TFerroloArchive::ListVariables(clsCStrings& list)
{
    if (Connesso()) {
        Log2Tcp("list variables");
        engine_->ListVariables(list);
    }
    return list.Count();
}

int TFerroloArchive::LinkODBC()
{
    return Connesso() ? (engine_->LinkODBC() ? 1 : 0) : 0;
}

bool TFerroloArchive::GetTableInfo(const clsString& table, clsTableInfo& definition)
{
    return !Connesso() || engine_->GetTableInfo(table, definition) != 0;
}

bool TFerroloArchive::SetTableInfo(const clsTableInfo& definition)
{
    return !Connesso() || engine_->SetTableInfo(definition) != 0;
}

bool TFerroloArchive::CreateTable(const clsTableInfo& definition)
{
    return !Connesso() || engine_->CreateTable(definition) != 0;
}

bool TFerroloArchive::CreateUserTables(const clsString& tables)
{
    return !Connesso() || engine_->CreateUserTables(tables) != 0;
}

bool TFerroloArchive::DeleteUserTables()
{
    return !Connesso() || engine_->DeleteUserTables();
}

bool TFerroloArchive::CreateTables(const clsCStrings& texts)
{
    return !Connesso() || engine_->CreateTables(texts);
}

bool TFerroloArchive::CreateTablesFromStrings(const char* const* texts, int count)
{
    clsCStrings list;
    for (int i = 0; i < count; ++i)
        list.Add(new clsString(texts[i]));
    return CreateTables(list);
}

int TFerroloArchive::NewAutoincValue(const clsString& table)
{
    return Connesso() ? engine_->NewAutoincValue(table) : 0;
}

bool TFerroloArchive::FoldersContains(const clsString& folders, const clsString& table)
{
    return Connesso() && engine_->FoldersContains(folders, table);
}

int TFerroloArchive::ListTables(clsStrings& names, int folder, bool damagedOnly, bool subFolders)
{
    return Connesso() ? engine_->ListTables(names, folder, damagedOnly, subFolders) : -1;
}

int TFerroloArchive::SearchTablesByValues(const clsString& fields, const clsCStrings& values, clsStrings& tables,
                                          std::vector<int>& matches, int compareMode)
{
    return Connesso() ? engine_->SearchTablesByValues(fields, values, tables, matches, compareMode) : -1;
}

int TFerroloArchive::RenameTable(const clsString& table, const clsString& newName)
{
    return Connesso() ? (engine_->RenameTable(table, newName) ? 1 : 0) : -1;
}

int TFerroloArchive::RemoveTable(const clsString& table, bool ownOnly)
{
    return Connesso() ? engine_->RemoveTable(table, ownOnly) : -1;
}

bool TFerroloArchive::DuplicateTable(const clsString& table, const clsString& newName, bool create)
{
    return !Connesso() || engine_->DuplicateTable(table, newName, create) != 0;
}

int TFerroloArchive::MoveTable(const clsString& table, const clsString& folder)
{
    return Connesso() ? engine_->MoveTable(table, folder) : 0;
}

int TFerroloArchive::MoveTables(const clsString& from, const clsString& to)
{
    return Connesso() ? engine_->MoveTables(from, to) : 0;
}

int TFerroloArchive::GetFolderId(const clsString& folder)
{
    return Connesso() ? engine_->GetFolderId(folder) : -1;
}

int TFerroloArchive::GetTableId(const clsString& table)
{
    return Connesso() ? static_cast<int>(engine_->GetTableId(table)) : 0;
}

int TFerroloArchive::AddFolder(const clsString& folder, int code, int parent)
{
    if (!Connesso())
        return -1;
    Log2Tcp("add folder " + folder.ToStdString());
    return engine_->AddFolder(folder, code, parent);
}

bool TFerroloArchive::TrimAll()
{
    return !Connesso() || engine_->TrimAll();
}

int TFerroloArchive::GetStatistic(int kind)
{
    return Connesso() ? engine_->GetStatistic(kind) : 0;
}

void TFerroloArchive::CleanDeletedObjectsList()
{
    if (engine_)
        engine_->CleanDeletedObjectsList();
}

bool TFerroloArchive::SetAutoInc(const clsString& table, int index, int value)
{
    return !Connesso() || engine_->SetAutoInc(table, index, value) != 0;
}

bool TFerroloArchive::SetAutoIncIndex(const clsString& table, int index)
{
    return !Connesso() || engine_->SetAutoIncIndex(table, index) != 0;
}

bool TFerroloArchive::SetAutoIncValue(const clsString& table, int value)
{
    return !Connesso() || engine_->SetAutoIncValue(table, value) != 0;
}

int TFerroloArchive::AddField(const clsString& table, const clsString& field, char type, const clsString& formula)
{
    if (!Connesso())
        return -1;
    const int result = engine_->AddField(table, field, type, formula);
    Notifier().NotifyKind(nmStructureChanged);
    return result;
}

int TFerroloArchive::RemoveField(const clsString& table, const clsString& field)
{
    if (!Connesso())
        return -1;
    const int result = engine_->RemoveField(table, field);
    Notifier().NotifyKind(nmStructureChanged);
    return result;
}

int TFerroloArchive::RenameField(const clsString& table, const clsString& field, const clsString& newName)
{
    if (!Connesso())
        return -1;
    const int result = engine_->RenameField(table, field, newName);
    Notifier().NotifyKind(nmStructureChanged);
    return result;
}

int TFerroloArchive::UpdateField(const clsString& table, const clsString& field, const clsString& value, bool allRows,
                                 bool quote, bool numbering, const std::vector<int>& rows)
{
    if (!Connesso())
        return -1;
    Log2Tcp("update field " + field.ToStdString() + "=" + value.ToStdString());
    return engine_->UpdateField(table, field, value, allRows, quote, numbering, rows);
}

int TFerroloArchive::SplitColumn(const clsString& table, const clsString& field, char separator, bool allRows,
                                 const std::vector<int>& rows)
{
    if (!Connesso())
        return -1;
    LogColonna("split", field, separator);
    return engine_->SplitColumn(table, field, separator, allRows, rows);
}

int TFerroloArchive::MergeColumn(const clsString& table, const clsString& field, char separator, bool allRows,
                                 const std::vector<int>& rows)
{
    if (!Connesso())
        return -1;
    LogColonna("merge", field, separator);
    return engine_->MergeColumn(table, field, separator, allRows, rows);
}

bool TFerroloArchive::ExchangeFields(const clsString& table, int column, int other)
{
    return Connesso() && engine_->ExchangeFields(table, column, other) != 0;
}

bool TFerroloArchive::MoveRow(const clsString& table, int row, int position, const clsString& field)
{
    if (!Connesso())
        return true;
    const bool moved = engine_->MoveRow(table, row, position, field) != 0;
    Notifier().NotifyKind(nmDataChanged);
    return moved;
}

void TFerroloArchive::SetIntFields(const clsString& table, const clsString& fields, const clsString& where, int value)
{
    if (Connesso())
        engine_->SetIntFields(table, fields, where, value);
}

void TFerroloArchive::SetTextFields(const clsString& table, const clsString& fields, const clsString& where,
                                   const clsString& value)
{
    if (Connesso())
        engine_->SetTextFields(table, fields, where, value);
}

void TFerroloArchive::SetTextFieldsByPrimaryKey(const clsString& table, const clsString& fields,
                                               const clsCStrings& keys, const clsString& value)
{
    if (Connesso())
        engine_->SetTextFieldsByPrimaryKey(table, fields, keys, value);
}

int TFerroloArchive::DuplicateRecord(const clsString& table, const clsString& keyField, int keyValue,
                                     const clsString& furtherField, int furtherValue, bool hidden)
{
    return Connesso() ? engine_->DuplicateRecord(table, keyField, clsString(std::to_string(keyValue).c_str()),
                                                 furtherField, furtherValue, hidden)
                      : 0;
}

int TFerroloArchive::DuplicateRecords(const clsString& table, const clsString& field, int value, int newValue,
                                      const clsString& idField, std::vector<int>& ids, const clsString& furtherField,
                                      int furtherValue, bool hidden)
{
    return Connesso() ? engine_->DuplicateRecords(table, field, clsString(std::to_string(value).c_str()),
                                                  clsString(std::to_string(newValue).c_str()), idField, ids,
                                                  furtherField, furtherValue, hidden)
                      : 0;
}

int TFerroloArchive::ListRecords(const clsString& table, const clsString& field, int value, const clsString& idField,
                                 std::vector<int>& ids, const clsString& order)
{
    return Connesso() ? engine_->ListRecords(table, field, clsString(std::to_string(value).c_str()), idField, ids,
                                             order)
                      : 0;
}

bool TFerroloArchive::ComputeSheets()
{
    return Parser() == nullptr || engine_->ComputeSheets() != 0;
}

int TFerroloArchive::FillSheet(int sheet, int rows, int columns)
{
    return Parser() != nullptr ? engine_->FillSheet(sheet, rows, columns) : -1;
}

void TFerroloArchive::DefaultSheetColRowDim(int sheet, bool columns, int size)
{
    if (Parser() != nullptr)
        engine_->DefaultSheetColRowDim(sheet, columns, size);
}

bool TFerroloArchive::InsertSheetElements(int sheet, int row, int rowCount, int column, int columnCount, int height,
                                          int width)
{
    return Parser() == nullptr ||
           engine_->InsertSheetElements(sheet, row, rowCount, column, columnCount, height, width) != 0;
}

bool TFerroloArchive::RemoveSheetElements(int sheet, int row, int rowCount, int column, int columnCount)
{
    return Parser() == nullptr || engine_->RemoveSheetElements(sheet, row, rowCount, column, columnCount) != 0;
}

bool TFerroloArchive::HideShowSheetElements(int sheet, int row, int rowCount, int column, int columnCount)
{
    return Parser() == nullptr || engine_->HideShowSheetElements(sheet, row, rowCount, column, columnCount);
}

bool TFerroloArchive::MergeSheetFromCSV(int sheet, int row, int column, const clsCStrings& lines, char separator,
                                        char quote)
{
    return Parser() == nullptr || engine_->MergeSheetFromCSV(sheet, row, column, lines, separator, quote);
}

clsString TFerroloArchive::UpdateSheetFormula(const clsString& formula, const clsString& prefix, int row,
                                              int rowDelta, int column, int columnDelta)
{
    if (Parser() == nullptr)
        return formula;
    return clsArchivio::UpdateSheetFormula(formula, prefix, row, rowDelta, column, columnDelta);
}

void TFerroloArchive::SetSheetColRowDims(int sheet, const std::vector<int>& sizes, bool columns)
{
    if (Parser() != nullptr)
        engine_->SetSheetColRowDims(sheet, sizes, columns, true);
}

int TFerroloArchive::GetSheetColRowDims(int sheet, std::vector<int>& sizes, bool columns, int defaultSize)
{
    return Parser() != nullptr ? engine_->GetSheetColRowDims(sheet, sizes, columns, defaultSize) : 0;
}

int TFerroloArchive::SheetImportXML(const clsString& xml)
{
    return Parser() != nullptr ? engine_->SheetImportXML(xml) : 0;
}

int TFerroloArchive::GetSheetFontStyles(int style)
{
    return Parser() != nullptr ? engine_->GetSheetFontStyles(style) : 0;
}

int TFerroloArchive::SqlGetSheetFontStyles(int query)
{
    return Parser() != nullptr ? engine_->SqlGetSheetFontStyles(query) : 0;
}

clsString TFerroloArchive::GetOption(const clsString& name)
{
    return Connesso() ? engine_->GetOption(name) : clsString("0");
}

void TFerroloArchive::SetOption(const clsString& name, const clsString& value, bool bNoStore)
{
    if (!Connesso())
        return;
    Log2Tcp("set option " + name.ToStdString() + "=" + value.ToStdString());
    engine_->SetOption(name, value, bNoStore);
}

clsString TFerroloArchive::GetBlob(int blob)
{
    if (!Connesso())
        return clsString();
    const std::unique_ptr<vornbase::clsFerrBlob> record = engine_->GetBlob(blob);
    return record ? record->data : clsString();
}

clsString TFerroloArchive::GetBlobFileName(int blob)
{
    return Connesso() ? engine_->GetBlobFileName(blob) : clsString();
}

int TFerroloArchive::SetBlob(int blob, const clsString& content, const clsString& fileName, int mark)
{
    if (!Connesso())
        return 0;
    vornbase::clsFerrBlob record;
    record.id = blob;
    record.type = 1;
    record.fileName = fileName;
    record.data = content;
    record.mark = mark;
    engine_->SetBlob(record);
    return record.id;
}

bool TFerroloArchive::DeleteBlob(int blob)
{
    return Connesso() && engine_->DeleteBlob(blob) != 0;
}

int TFerroloArchive::StoreMail(const clsString& to, const clsString& cc, const clsString& ccn, const clsString& subject,
                               const clsString& text, const clsString& attachments, const clsString& extra, int type,
                               int cryptCode)
{
    const int q = SqlQuery(clsString("select * from ZSYSMAILS where idMail=0"), clsString());
    if (q < 0)
        return 0;
    SqlNewDataRow(q, false);
    const int idMail = SqlGetIntFieldByName(q, clsString("idMail"), -1);
    SqlSetIntFieldByName(q, clsString("idUser"), GetUserId(), -1);
    SqlSetIntFieldByName(q, clsString("Type"), 0, -1);
    SqlSetTextFieldByName(q, clsString("Date"), Today(), -1);
    SqlSetTextFieldByName(q, clsString("To"), to, -1);
    SqlSetTextFieldByName(q, clsString("CC"), cc, -1);
    SqlSetTextFieldByName(q, clsString("CCN"), ccn, -1);
    SqlSetTextFieldByName(q, clsString("Subject"), subject, -1);
    SqlSetTextFieldByName(q, clsString("Text"), text, -1);
    SqlSetTextFieldByName(q, clsString("Extra"), extra, -1);
    const int a = SqlQuery(clsString(("select * from ZSYSMAILATT where idMail=" + std::to_string(idMail)).c_str()),
                           clsString());
    if (a >= 0) {
        const clsStrings parti = clsStrings::InitSplit(attachments, '|');
        for (int i = 0; i < parti.Count(); ++i) {
            const std::string part = parti.GetValueAt(i).ToStdString();
            std::string content;
            if (part.empty() || !ReadWhole(part, content))
                continue;
            const int blob = SetBlob(0, clsString::FromStdString(content), parti.GetValueAt(i), cryptCode);
            if (blob != 0 && SqlNewDataRow(a, false) >= 0) {
                SqlSetIntFieldByName(a, clsString("idMail"), idMail, -1);
                SqlSetIntFieldByName(a, clsString("idBlob"), blob, -1);
                SqlSetIntFieldByName(a, clsString("CryptCode"), cryptCode, -1);
            }
        }
        SqlClose(a);
    }
    if (type != 0)
        SqlSetIntFieldByName(q, clsString("Type"), type, -1);
    SqlClose(q);
    return idMail;
}

bool TFerroloArchive::ImportArchive(TFerroloArchive* source, const clsCStrings& specifications)
{
    if (!Connesso() || source == nullptr)
        return false;
    bool complete = true;
    std::map<std::string, int> keys;
    std::vector<clsString> keyFields;
    for (int line = 0; line < specifications.Count(); ++line) {
        const clsStrings parts = clsStrings::InitSplit(*specifications.GetItem(line), ',');
        const clsString table = parts.Count() > 0 ? parts.GetValueAt(0) : clsString();
        const clsString keyField = parts.Count() > 1 ? parts.GetValueAt(1) : clsString();
        const clsString uniqueField = parts.Count() > 2 ? parts.GetValueAt(2) : clsString();
        keyFields.push_back(keyField);
        const int s = source->SqlQuery(clsString("select * from ") + table, clsString());
        clsTableInfo definition;
        source->SqlGetTableInfo(s, definition);
        const int d = SqlQuery(clsString("select * from ") + table, clsString());
        for (; !source->SqlEof(s); source->SqlNext(s)) {
            int newId = 0;
            const int oldId = source->SqlGetIntFieldByName(s, keyField, -1);
            if (!uniqueField.IsEmpty()) {
                const clsString value = source->SqlGetTextFieldByName(s, uniqueField, -1);
                newId = QueryInt(clsString("select ") + keyField + " from " + table + " where " + uniqueField + "=" +
                                     Quoted(value),
                                 0, false);
            }
            if (newId < 1) {
                if (SqlNewDataRow(d, false) >= 0) {
                    newId = SqlGetIntFieldByName(d, keyField, -1);
                    for (int field = 0; field < definition.GetFieldCount(); ++field) {
                        const clsString name = definition.GetFieldName(field);
                        if (name.CompareText(keyField.Text(), false) != 0)
                            SqlSetTextFieldByName(d, name, source->SqlGetTextFieldByName(s, name, -1), -1);
                    }
                    for (const clsString& other : keyFields) {
                        if (other.CompareText(keyField.Text(), false) == 0)
                            continue;
                        const int old = SqlGetIntFieldByName(d, other, -1);
                        const auto found = keys.find(other.ToStdString() + "\t" + std::to_string(old));
                        if (found != keys.end())
                            SqlSetIntFieldByName(d, other, found->second, -1);
                    }
                } else {
                    complete = false;
                }
            }
            keys[keyField.ToStdString() + "\t" + std::to_string(oldId)] = newId;
        }
        SqlClose(d);
        source->SqlClose(s);
    }
    return complete;
}

}  // namespace ferrolo
