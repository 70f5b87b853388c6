/*
 * Copies a data set's rows into the active sheet of a workbook held in memory. OleOpen must
 * succeed first, since OleSendData and OleSave both refuse to work without its workbook. The send
 * reads the cells into one block, lets the two handlers watch or change them, and hands the block
 * over at the end; the file is written by OleSave alone.
 */
#include "screen/VornFerrolo/components/controls/FerroloExcel.h"

#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "engine/common/UtilFiles.h"
#include "engine/platform/xlsx/Xlsx.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace ferrolo {

namespace {

// The kinds of field whose texts go into the sheet as numbers, so that the sheet can sum them; 64-bit keys stay texts,
// beyond the digits a sheet keeps.
bool Numerico(char type)
{
    return std::string_view("CFILS").find(type) != std::string_view::npos;
}

}  // namespace

TFerroloExcel::TFerroloExcel(QObject* owner) : QObject(owner) {}

TFerroloExcel::~TFerroloExcel() = default;

TFerroloDataSet* TFerroloExcel::GetFerroloDataSet() const
{
    return dataSetAlive_.expired() ? nullptr : dataSet_;
}

// The plain pointer is kept with a weak token of the data set's life, and GetFerroloDataSet gives
// null once that token has expired.
void TFerroloExcel::SetFerroloDataSet(TFerroloDataSet* dataSet)
{
    dataSet_ = dataSet;
    dataSetAlive_ = dataSet != nullptr ? dataSet->AliveToken() : std::weak_ptr<const int>();
}

bool TFerroloExcel::OleOpen(const std::string& file)
{
    // The former workbook is dropped before the new one is read, so a failed open leaves nothing
    // to send to or save.
    connected_ = false;
    workbook_.reset();
    error_.clear();
    std::error_code ec;
    auto libro = std::make_unique<xlsx::Cartella>(xlsx::Cartella::Vuota());
    if (std::filesystem::exists(file, ec) && !xlsx::Leggi(file, *libro, error_))
        return false;
    workbook_ = std::move(libro);
    connected_ = true;
    return true;
}

bool TFerroloExcel::OleSendData()
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (!connected_ || workbook_ == nullptr || ds == nullptr)
        return false;
    try {
        const int righe = ds->GetRowCount();
        const int colonne = ds->GetColCount();
        if (righe <= 0 || colonne <= 0)
            return false;
        // One type letter per column; a column beyond the end of the letters stays text.
        const std::string tipi = ds->GetFieldTypes().ToStdString();
        std::vector<bool> numeri(static_cast<std::size_t>(colonne));
        for (int colonna = 0; colonna < colonne && colonna < static_cast<int>(tipi.size()); ++colonna)
            numeri[static_cast<std::size_t>(colonna)] = Numerico(tipi[static_cast<std::size_t>(colonna)]);
        xlsx::Blocco blocco{righe, colonne, std::vector<xlsx::Cella>(static_cast<std::size_t>(righe) *
                                                                            static_cast<std::size_t>(colonne))};
        // The block is filled row by row: with 2 rows of 3 columns, row 1, column 2 is cell 5.
        auto cella = blocco.Celle.begin();
        for (int riga = 0; riga < righe; ++riga) {
            if (OnSendRow)
                OnSendRow(this, riga, righe);
            for (int colonna = 0; colonna < colonne; ++colonna, ++cella) {
                vornbase::clsString testo = ds->GetTextFieldByColumn(colonna, riga, -1);
                if (OnSendColumn)
                    OnSendColumn(this, riga, colonna, testo);
                cella->Testo = testo.ToUtf8(1252).ToStdString();
                cella->Numero = numeri[static_cast<std::size_t>(colonna)];
            }
        }
        // The sheet is touched only here, so an exception from a read or a handler leaves it and
        // the last range as they were.
        workbook_->Fogli[static_cast<std::size_t>(workbook_->Attivo)].PonBlocco(std::move(blocco));
        range_ = "A1:" + xlsx::LettereColonna(colonne) + std::to_string(righe);
        return true;
    } catch (...) {
        return false;
    }
}

bool TFerroloExcel::OleSave(const std::string& file)
{
    if (!connected_ || workbook_ == nullptr || file.empty())
        return false;
    if (!xlsx::Scrivi(file, *workbook_, error_))
        return false;
    if (OleVisible)
        condavero::ApriConShell(file, std::string());
    return true;
}

}  // namespace ferrolo
