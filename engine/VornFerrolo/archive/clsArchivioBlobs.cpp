#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsFerrBlob.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

// The blobs of the archive: rows of ZSYSBLOBS, files of the blob folder.
namespace ferrolo {

using vornbase::clsFerrBlob;
using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

const char BlobTable[] = "ZSYSBLOBS";

// The row of the blob id made current; -1 when absent.
int FindBlobRow(clsRowSet& table, int id)
{
    table.SetCurrentRow(-1);
    const int row = table.FindRowByIntName(clsString("idBlob"), id, false, true);
    return row >= 0 && !table.GetDeleted(row) ? row : -1;
}

} // namespace

clsString clsArchivio::GetBlobFilePath(int id) const
{
    clsString number;
    number.AssignHex(static_cast<unsigned>(id), false, 8);
    return clsString::JoinedPath(blobFolder_, archiveIdText_ + "_" + number + ".blb");
}

clsString clsArchivio::BlobKey(const clsRowSet& table) const
{
    const int code = table.GetIntFieldByName(clsString("CryptCode"), clsRowSet::CurrentRowIndex, 0);
    return clsString() + code + keys::BlobKeySuffix();
}

int clsArchivio::SetBlob(clsFerrBlob& blob)
{
    clsRowSet* table = FindRowSet(clsString(BlobTable));
    if (table == nullptr) {
        return 0;
    }
    int row = blob.id > 0 ? FindBlobRow(*table, blob.id) : -1;
    const bool created = row < 0;
    if (created) {
        row = table->NewDataRow(false);
        if (row < 0) {
            return 0;
        }
    }
    table->SetCurrentRow(row);
    const int oldType = table->GetIntFieldByName(clsString("Type"), row, 0);
    const clsString oldName = table->GetTextFieldByName(clsString("FileName"), row, 0);
    const int id = table->GetIntFieldByName(clsString("idBlob"), row, 0);
    table->SetIntFieldByName(clsString("Type"), row, blob.type, 0);
    table->SetTextFieldByName(clsString("FileName"), row, blob.fileName, 0);
    const int keptId = blob.id;
    blob.id = id;
    if (!WriteBlobFile(*table, blob)) {
        // Nothing points at a file that was not written.
        blob.id = keptId;
        if (created) {
            table->DeleteRow(row, true);
        } else {
            table->SetIntFieldByName(clsString("Type"), row, oldType, 0);
            table->SetTextFieldByName(clsString("FileName"), row, oldName, 0);
        }
        return 0;
    }
    SetModified();
    return id;
}

std::unique_ptr<clsFerrBlob> clsArchivio::GetBlob(int id)
{
    clsRowSet* table = FindRowSet(clsString(BlobTable));
    const int row = table != nullptr ? FindBlobRow(*table, id) : -1;
    if (row < 0) {
        return nullptr;
    }
    auto blob = std::make_unique<clsFerrBlob>();
    blob->id = id;
    blob->type = table->GetIntFieldByName(clsString("Type"), row, 0);
    blob->fileName = table->GetTextFieldByName(clsString("FileName"), row, 0);
    clsString data;
    ReadBlobFile(*table, *blob, data);
    blob->data = data;
    return blob;
}

clsString clsArchivio::GetBlobFileName(int id)
{
    clsRowSet* table = FindRowSet(clsString(BlobTable));
    const int row = table != nullptr ? FindBlobRow(*table, id) : -1;
    return row >= 0 ? table->GetTextFieldByName(clsString("FileName"), row, 0) : clsString();
}

int clsArchivio::DeleteBlob(int id)
{
    clsRowSet* table = FindRowSet(clsString(BlobTable));
    if (table == nullptr || FindBlobRow(*table, id) < 0) {
        return 0;
    }
    return RemoveBlobFile(*table) ? 1 : 0;
}

bool clsArchivio::WriteBlobFile(clsRowSet& table, clsFerrBlob& blob)
{
    // The caller's data stays as given; only the file holds the enciphered form.
    clsString bytes = blob.data;
    if (table.GetIntFieldByName(clsString("CryptCode"), clsRowSet::CurrentRowIndex, 0) != 0) {
        bytes.ScrambleToHex(BlobKey(table));
    }
    return vornbase::ScriviFileSicuro(GetBlobFilePath(blob.id).SystemPath(),
                                      std::string_view(bytes.Text(), static_cast<std::size_t>(bytes.Length())));
}

bool clsArchivio::ReadBlobFile(clsRowSet& table, clsFerrBlob& blob, clsString& data)
{
    data.Clear();
    // A file that cannot be read gives empty data.
    try {
        std::ifstream in(GetBlobFilePath(blob.id).SystemPath(), std::ios::binary);
        if (in) {
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            data.Assign(static_cast<int>(bytes.size()), bytes.data());
        }
    } catch (...) {
        vornbase::TracciaEccezione("clsArchivio::ReadBlobFile");
        data.Clear();
    }
    if (table.GetIntFieldByName(clsString("CryptCode"), clsRowSet::CurrentRowIndex, 0) != 0) {
        data.UnscrambleFromHex(BlobKey(table));
    }
    return true;
}

bool clsArchivio::RemoveBlobFile(clsRowSet& table)
{
    const int id = table.GetIntFieldByName(clsString("idBlob"), clsRowSet::CurrentRowIndex, 0);
    std::error_code failed;
    const fs::path path(GetBlobFilePath(id).SystemPath());
    // The row stays while its file does.
    if (!fs::remove(path, failed) && failed && fs::exists(path)) {
        return false;
    }
    table.DeleteRow(clsRowSet::CurrentRowIndex, false);
    SetModified();
    return true;
}

} // namespace ferrolo
