#include "engine/VornFerrolo/archive/clsArchivio.h"

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsTimer.h"
#include "engine/VornFerrolo/odbc/clsOdbc.h"

namespace ferrolo {

using vornbase::clsString;

bool clsArchivio::LinkODBC()
{
    // The archive reads its own secrets for the connections; a peer that asked gets only the result.
    const clsPeerScope own(false);
    // Row sets may still hold an earlier connection: it stays, disconnected, under another key.
    for (int i = 0; i < odbc_->Count(); ++i) {
        if (kvodbc::clsOdbcDatabase* database = odbc_->GetAt(i))
            database->Disconnect();
        odbc_->SetKeyAt(i, clsString("BAD_DB_") + i);
    }
    if (FindRowSet(clsString("ZSYSODBC")) == nullptr)
        return true;
    const int query = SqlQuery(clsString("select * from ZSYSODBC order by Name"), false, clsString());
    if (query < 0)
        return false;
    bool all = true;
    for (SqlFirst(query); !SqlEof(query); SqlNext(query)) {
        SqlSetTextFieldByName(query, clsString("Status"), clsString("0"), -1);
        auto text = [&](const char* field) { return SqlGetTextFieldByName(query, clsString(field), -1); };
        const clsString name = text("Name");
        auto database = std::make_unique<kvodbc::clsOdbcDatabase>();
        // The archive may come from anywhere: it names installed drivers only, never a library to load.
        const clsString refused = kvodbc::clsOdbcConnection::RefusedLink(text("Driver"), text("Options"));
        if (!refused.IsEmpty())
            database->SetLastError(refused);
        if (refused.IsEmpty() && database->Connect(text("Driver"), text("Server"), text("Options"), text("DSN"),
                                                   text("User"), text("Password"), text("Database"))) {
            odbc_->Add(&name, database.release());
            SqlSetTextFieldByName(query, clsString("Status"), clsString("1"), -1);
        } else {
            all = false;
            vornbase::clsTSafeOutput::Shared().Print(clsString("# LinkODBC: \"") + name + "\" not connected: "
                                                     + database->GetLastError());
        }
    }
    SqlClose(query);
    return all;
}

kvodbc::clsOdbcDatabase* clsArchivio::FindOdbcDatabase(const clsString& name) const
{
    return odbc_->Get(&name);
}

int clsArchivio::GetOdbcDatabaseCount() const
{
    return odbc_->Count();
}

const clsString* clsArchivio::GetOdbcDatabaseName(int position) const
{
    return odbc_->KeyAt(position);
}

} // namespace ferrolo
