#pragma once
// The engine client: an archive component whose archive lives in another process. Linked to a TCP client, every
// replaceable operation goes to the engine server as one request and returns what the server's archive answered;
// without one, every operation is the local archive's. The eight operations that need the archive in this process
// refuse in TCP mode; EnableDebugLog always acts here.
#include "screen/VornFerrolo/components/FerroloArchive.h"

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vsockets {
class TVornTcpClient;
class clsTcpPacket;
}  // namespace vsockets

namespace ferrolo {

// A reply's error code other than 0, as decimal text.
class clsThrowString : public std::runtime_error {
public:
    explicit clsThrowString(int code) : std::runtime_error(std::to_string(code)) {}
};

class TFerroloClient : public TFerroloArchive {
public:
    using TStressEvent = std::function<void(TFerroloClient* sender, int value, int max, int subValue, int subMax)>;

    explicit TFerroloClient(std::string name = std::string());
    ~TFerroloClient() override;

    static void TestError(int code);
    // A notice the server pushed to every client; nothing is done with it here.
    void GetNotify(const vsockets::clsTcpPacket*) const {}

    vsockets::TVornTcpClient* GetVornTcpClient() const { return VornTcpClient; }
    // Another client first ends the TCP connection of the current one; the link is not owned.
    void SetVornTcpClient(vsockets::TVornTcpClient* client);
    bool GetTcpConnected() const { return tcpConnected_; }
    // Never raises: a failed connection leaves it false.
    void SetTcpConnected(bool value);
    // Links the TCP client to "host[:port]" (8000 without a port), connects and logs in; true when the server's
    // archive is connected.
    bool ImpostaClient(vsockets::TVornTcpClient* client, const vornbase::clsString& address,
                       const vornbase::clsString& text1, const vornbase::clsString& text2);
    // A load test on throw-away tables through the component's own operations; false on any failure.
    bool Stress(int tables, int unused, int rows);
    void SetStressSeed(std::uint32_t seed) { random_.seed(seed); }

    // How long a reply is awaited, in milliseconds; then "no connection" and the TCP client is disconnected.
    int ReplyTimeout = 30000;
    TStressEvent OnStress;

    // The replaceable operations, numbered by FerroloCommands.txt.
    bool Reload(bool bSetConnected) override;
    clsRowSet* FindRowSet(const vornbase::clsString& table) override;
    int DiscardChanges() override;
    bool New(const std::string& fileName, const std::string& blobFolder) override;
    bool SaveAs(const std::string& fileName, bool bFlag1, bool bFlag2) override;
    int CopyToQfa(const std::string& fileName, bool bFlag) override;
    int AddRow(const vornbase::clsString& table, const char* row) override;
    int MergeArchive(const std::string& fileName, const std::string& tables, bool bVirtual) override;
    bool ImportArchive(TFerroloArchive* source, const vornbase::clsCStrings& specifications) override;
    int SetVariables(const vornbase::clsStrings& pairs) override;
    int AddRecord(const vornbase::clsString& table, const vornbase::clsString& fields,
                  const vornbase::clsString& values) override;
    int AddRecordFromStrings(const vornbase::clsString& table, const vornbase::clsString& fields,
                             const vornbase::clsCStrings& lines) override;
    int AddRecords(const vornbase::clsString& table, const vornbase::clsString& fields,
                   const vornbase::clsCStrings& lines) override;
    bool PushVariables() override;
    bool PopVariables() override;
    bool AddVariable(const vornbase::clsString& text) override;
    int AddVariables(const vornbase::clsStrings& texts) override;
    bool AddVariable2(const vornbase::clsString& name, const vornbase::clsString& value) override;
    int SetConstantsFromTable(const vornbase::clsString& table) override;
    void ClearVariables() override;
    int SqlAddVariables(int query, const vornbase::clsString& prefix) override;
    void EnableDebugLog(int flags) override;
    int Login(const std::string& user, const std::string& text1, const std::string& text2) override;
    bool Save(bool bFlag) override;
    bool ExportArchive(const std::string& fileName, const std::string& tables) override;
    bool TestForSave() override;
    int LinkODBC() override;
    bool GetTableInfo(const vornbase::clsString& table, clsTableInfo& definition) override;
    bool SetTableInfo(const clsTableInfo& definition) override;
    bool CreateTable(const clsTableInfo& definition) override;
    bool CreateUserTables(const vornbase::clsString& tables) override;
    bool DeleteUserTables() override;
    bool RemoveUser(int index) override;
    bool RemovePeerUser(const std::string& user) override;
    bool CreateTables(const vornbase::clsCStrings& texts) override;
    bool SqlGetTableInfo(int query, clsTableInfo& definition) override;
    bool SqlSetTableInfo(int query, const clsTableInfo& definition) override;
    bool SqlGetSourceTableInfo(int query, clsTableInfo& definition) override;
    bool SqlSetSourceTableInfo(int query, const clsTableInfo& definition) override;
    bool SqlSetPrefix(int query, const vornbase::clsString& prefix, bool keep) override;
    int SqlFindRowByIntColumn(int query, int column, int value, bool bNext, bool bMove) override;
    int SqlFindRowByStrColumn(int query, int column, const vornbase::clsString& value, bool bNext, bool bMove) override;
    int SqlFindRowByIntName(int query, const vornbase::clsString& field, int value, bool bNext, bool bMove) override;
    int SqlFindRowByStrName(int query, const vornbase::clsString& field, const vornbase::clsString& value, bool bNext,
                            bool bMove) override;
    int SqlFindRowByColumns(int query, const std::vector<int>& columns, const std::vector<int>& values, bool bNext,
                            bool bMove) override;
    bool IsCorrupted() override;
    int NewAutoincValue(const vornbase::clsString& table) override;
    bool FoldersContains(const vornbase::clsString& folders, const vornbase::clsString& table) override;
    int ListTables(vornbase::clsStrings& names, int folder, bool damagedOnly, bool subFolders) override;
    int SearchTablesByValues(const vornbase::clsString& fields, const vornbase::clsCStrings& values,
                             vornbase::clsStrings& tables, std::vector<int>& matches, int compareMode) override;
    int RenameTable(const vornbase::clsString& table, const vornbase::clsString& newName) override;
    int RemoveTable(const vornbase::clsString& table, bool ownOnly) override;
    bool DuplicateTable(const vornbase::clsString& table, const vornbase::clsString& newName, bool create) override;
    int MoveTable(const vornbase::clsString& table, const vornbase::clsString& folder) override;
    int MoveTables(const vornbase::clsString& from, const vornbase::clsString& to) override;
    int GetFolderId(const vornbase::clsString& folder) override;
    int GetTableId(const vornbase::clsString& table) override;
    int SqlClose(int query) override;
    int SqlReload(int query) override;
    int SqlReloadFromMasterSources(int query, const vornbase::clsString& select,
                                   const vornbase::clsString& where) override;
    int SqlGetFields(int query, vornbase::clsCStrings& names, vornbase::clsString& types) override;
    int SqlGetLinkedFields(int query, vornbase::clsCStrings& definitions) override;
    vornbase::clsString SqlGetLinkedFields(int query) override;
    void SqlSetLinkedFields(int query, const vornbase::clsString& definitions) override;
    vornbase::clsString GetLinkedFields(const vornbase::clsString& table) override;
    void SetLinkedFields(const vornbase::clsString& table, const vornbase::clsString& definitions) override;
    void SetOrderBy(const vornbase::clsString& table, const vornbase::clsString& order) override;
    vornbase::clsString SqlGetLinkedFieldValue(int query, const vornbase::clsString& field,
                                               const vornbase::clsString& key) override;
    vornbase::clsString SqlGetLinkedFieldKey(int query, const vornbase::clsString& field,
                                             const vornbase::clsString& shown) override;
    vornbase::clsString SqlGetQuery(int query) override;
    vornbase::clsString SqlGetQueryWhere(int query) override;
    int SqlReloadLinkedField(int query, const vornbase::clsString& field, int option) override;
    int SqlGetLinkedFieldValues(int query, const vornbase::clsString& field, vornbase::clsCStrings& values) override;
    int SqlMergeLinkedFields(int query, const vornbase::clsString& text) override;
    int SqlExecute(const vornbase::clsString& statement) override;
    int SqlExecuteCount(const vornbase::clsString& statement) override;
    int ExecuteScript(const vornbase::clsStrings& lines, vornbase::clsStrings& output) override;
    int SqlQuery(const vornbase::clsString& select, const vornbase::clsString& name) override;
    int QueryInt(const vornbase::clsString& select, int value, bool bStore) override;
    double QueryDouble(const vornbase::clsString& select, double value, bool bStore) override;
    vornbase::clsString QueryStr(const vornbase::clsString& select, const vornbase::clsString& value,
                                 bool bStore) override;
    int SqlGetRowIdObj(int query, int row) override;
    int SqlFindRowByIdObj(int query, unsigned objectId) override;
    int SqlSetCurrentRow(int query, int row) override;
    int SqlGetCurrentRow(int query) override;
    void SqlSetTextFieldByColumn(int query, int column, const vornbase::clsString& value, int element) override;
    void SqlSetTextFieldByName(int query, const vornbase::clsString& field, const vornbase::clsString& value,
                               int element) override;
    void SqlSetIntFieldByColumn(int query, int column, int value, int element) override;
    void SqlSetIntFieldByName(int query, const vornbase::clsString& field, int value, int element) override;
    void SqlSetU64FieldByColumn(int query, int column, std::uint64_t value, int element) override;
    void SqlSetU64FieldByName(int query, const vornbase::clsString& field, std::uint64_t value, int element) override;
    void SqlSetDoubleFieldByColumn(int query, int column, double value, int element) override;
    void SqlSetDoubleFieldByName(int query, const vornbase::clsString& field, double value, int element) override;
    void SqlSetCurrFieldByColumn(int query, int column, const vornbase::clsCurrency& value, int element) override;
    void SqlSetCurrFieldByName(int query, const vornbase::clsString& field, const vornbase::clsCurrency& value,
                               int element) override;
    void SqlSetDateFieldByColumn(int query, int column, const vornbase::clsDateTime& value, int element) override;
    void SqlSetDateFieldByName(int query, const vornbase::clsString& field, const vornbase::clsDateTime& value,
                               int element) override;
    void SqlSetIntFieldByNameRow(int query, int row, const vornbase::clsString& field, int value, int element) override;
    void SetIntFields(const vornbase::clsString& table, const vornbase::clsString& fields,
                      const vornbase::clsString& where, int value) override;
    void SetTextFields(const vornbase::clsString& table, const vornbase::clsString& fields,
                       const vornbase::clsString& where, const vornbase::clsString& value) override;
    void SetTextFieldsByPrimaryKey(const vornbase::clsString& table, const vornbase::clsString& fields,
                                   const vornbase::clsCStrings& keys, const vornbase::clsString& value) override;
    int SqlNewDataRow(int query, bool hidden) override;
    bool SqlDeleteRow(int query, int row) override;
    bool SqlDeleteRows(int query, const std::vector<int>& rows) override;
    int SqlFilterRows(int query, const vornbase::clsString& filter) override;
    int SqlDistinctRows(int query, const vornbase::clsString& fields, bool allRows,
                        const std::vector<int>& rows) override;
    bool SqlGetDeleted(int query, int row) override;
    int SqlCopyRow(int query, int from, int to) override;
    int ListRecords(const vornbase::clsString& table, const vornbase::clsString& field, int value,
                    const vornbase::clsString& idField, std::vector<int>& ids,
                    const vornbase::clsString& order) override;
    int SqlDuplicateRow(int query, int row, bool hidden) override;
    int DuplicateRecord(const vornbase::clsString& table, const vornbase::clsString& keyField, int keyValue,
                        const vornbase::clsString& furtherField, int furtherValue, bool hidden) override;
    int DuplicateRecords(const vornbase::clsString& table, const vornbase::clsString& field, int value, int newValue,
                         const vornbase::clsString& idField, std::vector<int>& ids,
                         const vornbase::clsString& furtherField, int furtherValue, bool hidden) override;
    int SqlSort(int query, const vornbase::clsString& order) override;
    int SqlJoin(const vornbase::clsString& name, int kind, const vornbase::clsString& fields,
                const vornbase::clsString& keys, const vornbase::clsString& joinKeys,
                const vornbase::clsString& joinTable, int query) override;
    int SqlAddField(int query, const vornbase::clsString& field, char type, const vornbase::clsString& formula,
                    bool temporary) override;
    int AddField(const vornbase::clsString& table, const vornbase::clsString& field, char type,
                 const vornbase::clsString& formula) override;
    int SqlUpdateField(int query, const vornbase::clsString& field, const vornbase::clsString& value, bool allRows,
                       bool quote, bool numbering, const std::vector<int>& rows) override;
    int SqlSplitColumn(int query, const vornbase::clsString& field, char separator, bool allRows,
                       const std::vector<int>& rows) override;
    int SqlMergeColumn(int query, const vornbase::clsString& field, char separator, bool allRows,
                       const std::vector<int>& rows) override;
    int UpdateField(const vornbase::clsString& table, const vornbase::clsString& field,
                    const vornbase::clsString& value, bool allRows, bool quote, bool numbering,
                    const std::vector<int>& rows) override;
    int SplitColumn(const vornbase::clsString& table, const vornbase::clsString& field, char separator, bool allRows,
                    const std::vector<int>& rows) override;
    int MergeColumn(const vornbase::clsString& table, const vornbase::clsString& field, char separator, bool allRows,
                    const std::vector<int>& rows) override;
    int RemoveField(const vornbase::clsString& table, const vornbase::clsString& field) override;
    int RenameField(const vornbase::clsString& table, const vornbase::clsString& field,
                    const vornbase::clsString& newName) override;
    bool SetAutoInc(const vornbase::clsString& table, int index, int value) override;
    bool SetAutoIncIndex(const vornbase::clsString& table, int index) override;
    bool SetAutoIncValue(const vornbase::clsString& table, int value) override;
    bool MoveRow(const vornbase::clsString& table, int row, int position, const vornbase::clsString& field) override;
    bool SqlMoveRow(int query, int row, int position, const vornbase::clsString& field) override;
    vornbase::clsString SqlGetTextFieldByColumnRow(int query, int row, int column, int element) override;
    vornbase::clsString SqlGetTextFieldByColumn(int query, int column, int element) override;
    vornbase::clsString SqlGetTextFieldByNameRow(int query, int row, const vornbase::clsString& field,
                                                 int element) override;
    vornbase::clsString SqlGetTextFieldByName(int query, const vornbase::clsString& field, int element) override;
    int SqlGetIntFieldByColumn(int query, int column, int element) override;
    int SqlGetIntFieldByName(int query, const vornbase::clsString& field, int element) override;
    int SqlGetIntFieldByNameRow(int query, int row, const vornbase::clsString& field, int element) override;
    std::uint64_t SqlGetU64FieldByColumn(int query, int column, int element) override;
    std::uint64_t SqlGetU64FieldByName(int query, const vornbase::clsString& field, int element) override;
    double SqlGetDoubleFieldByColumn(int query, int column, int element) override;
    double SqlGetDoubleFieldByName(int query, const vornbase::clsString& field, int element) override;
    vornbase::clsCurrency SqlGetCurrFieldByColumn(int query, int column, int element) override;
    vornbase::clsCurrency SqlGetCurrFieldByName(int query, const vornbase::clsString& field, int element) override;
    vornbase::clsDateTime SqlGetDateFieldByColumn(int query, int column, int element) override;
    vornbase::clsDateTime SqlGetDateFieldByName(int query, const vornbase::clsString& field, int element) override;
    int SqlGetMaxColumnWidth(int query, int column) override;
    char SqlGetFieldTypeByColumn(int query, int column) override;
    vornbase::clsString SqlGetFieldName(int query, int column) override;
    int SqlGetFieldColumn(int query, const vornbase::clsString& field) override;
    int SqlGetRowCount(int query) override;
    int SqlGetColCount(int query) override;
    int SqlGetColWidth(int query, int column) override;
    int SqlSetColWidth(int query, int column, int width) override;
    int SqlGetRowHeight(int query, int row) override;
    int AddFolder(const vornbase::clsString& folder, int code, int parent) override;
    void SqlSetRowHeight(int query, int row, int height) override;
    void SetSmartExpression(bool on) override;
    vornbase::clsString Compute(const vornbase::clsString& formula) override;
    int Solve(const vornbase::clsString& formula, vornbase::clsString& result, bool substitute) override;
    bool ComputeSheets() override;
    int FillSheet(int sheet, int rows, int columns) override;
    void DefaultSheetColRowDim(int sheet, bool columns, int size) override;
    bool InsertSheetElements(int sheet, int row, int rowCount, int column, int columnCount, int height,
                             int width) override;
    bool RemoveSheetElements(int sheet, int row, int rowCount, int column, int columnCount) override;
    bool MergeSheetFromCSV(int sheet, int row, int column, const vornbase::clsCStrings& lines, char separator,
                           char quote) override;
    vornbase::clsString UpdateSheetFormula(const vornbase::clsString& formula, const vornbase::clsString& prefix,
                                           int row, int rowDelta, int column, int columnDelta) override;
    void SetSheetColRowDims(int sheet, const std::vector<int>& sizes, bool columns) override;
    int GetSheetColRowDims(int sheet, std::vector<int>& sizes, bool columns, int defaultSize) override;
    bool HideShowSheetElements(int sheet, int row, int rowCount, int column, int columnCount) override;
    int SheetImportXML(const vornbase::clsString& xml) override;
    int GetSheetFontStyles(int style) override;
    int SqlGetSheetFontStyles(int query) override;
    int GetError(vornbase::clsString& message) override;
    vornbase::clsString GetOption(const vornbase::clsString& name) override;
    void SetOption(const vornbase::clsString& name, const vornbase::clsString& value, bool bNoStore) override;
    bool SqlIsArray(int query, int column) override;
    void SqlClearMasterSources(int query) override;
    int SqlAddMasterSource(int query, const clsMaster& master) override;
    int SqlSetFieldArrayIndex(int query, int column, int element) override;
    int SqlGetFieldArrayIndex(int query, int column) override;
    int SqlGetFieldArrayCount(int query, int column, int row) override;
    bool SqlMergeFromTxt(int query, const vornbase::clsString& fileName, bool header, bool trim, bool emptyFirst,
                         bool spread) override;
    bool SqlMergeFromList(int query, const vornbase::clsCStrings& lines, bool header, bool trim, bool emptyFirst,
                          bool spread) override;
    bool SqlSaveToTxt(int query, const vornbase::clsString& fileName, bool format, int mode, bool listedOnly,
                      const std::vector<int>& rows, bool header) override;
    bool SqlSaveToList(int query, vornbase::clsCStrings& lines, bool format, int mode, bool listedOnly,
                       const std::vector<int>& rows, bool header) override;
    int SqlGetFieldValues(int query, const vornbase::clsString& fields, vornbase::clsStrings& values) override;
    int SqlGetRecords(int query, const vornbase::clsString& fields,
                      std::vector<vornbase::clsStrings>& records) override;
    int SqlGetMasterDestFields(int query, std::vector<int>& columns) override;
    void SqlSetAllFieldValues(int query, const vornbase::clsCStrings& values) override;
    void SqlGetAllFieldValues(int query, vornbase::clsCStrings& values) override;
    bool SqlBof(int query) override;
    bool SqlEof(int query) override;
    int SqlLast(int query) override;
    int SqlFirst(int query) override;
    int SqlNext(int query) override;
    int SqlPrevious(int query) override;
    bool TrimAll() override;
    bool ExchangeFields(const vornbase::clsString& table, int column, int other) override;
    bool SqlExchangeFields(int query, int column, int other) override;
    bool SqlMoveField(int query, int column, int newColumn) override;
    int ListVariables(vornbase::clsCStrings& list) override;
    void CleanDeletedObjectsList() override;
    vornbase::clsString GetBlob(int blob) override;
    vornbase::clsString GetBlobFileName(int blob) override;
    int SetBlob(int blob, const vornbase::clsString& content, const vornbase::clsString& fileName, int mark) override;
    bool DeleteBlob(int blob) override;
    int GetStatistic(int kind) override;

protected:
    // The TCP client whose packet every request uses; null: local mode.
    vsockets::TVornTcpClient* VornTcpClient = nullptr;
    // The TCP client's packet, reset and holding the code.
    vsockets::clsTcpPacket& Request(int code);
    // Sends the request and reads the reply's header and error code: "no connection" when either fails.
    void Exchange(vsockets::clsTcpPacket& packet);

private:
    int Draw(int bound);

    bool tcpConnected_ = false;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace ferrolo
