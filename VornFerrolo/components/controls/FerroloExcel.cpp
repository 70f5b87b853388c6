/*
 * Copies a dataset's texts into a workbook held in memory and writes that workbook to an xlsx
 * file. OleOpen has to succeed first, because OleSendData and OleSave return false without a
 * connected workbook. OleSendData fills the active sheet only in memory; nothing reaches the disk
 * until OleSave.
 */
#include "VornFerrolo/components/controls/FerroloExcel.h"

#include "VornFerrolo/components/controls/FerroloDataSet.h"
#include "common/UtilFiles.h"
#include "platform/xlsx/Xlsx.h"

#include <filesystem>
#include <system_error>

namespace ferrolo {

TFerroloExcel::TFerroloExcel(QObject* owner) : QObject(owner) {}

TFerroloExcel::~TFerroloExcel() = default;

TFerroloDataSet* TFerroloExcel::GetFerroloDataSet() const
{
    return dataSetAlive_.expired() ? nullptr : dataSet_;
}

void TFerroloExcel::SetFerroloDataSet(TFerroloDataSet* dataSet)
{
    dataSet_ = dataSet;
    dataSetAlive_ = dataSet != nullptr ? dataSet->AliveToken() : std::weak_ptr<const int>();
}

bool TFerroloExcel::OleOpen(const std::string& file)
{
    // The previous workbook and its error text go before the new file is read, so a failed open
    // leaves the object unconnected instead of still holding the old workbook.
    connected_ = false;
    workbook_.reset();
    error_.clear();
    std::error_code ec;
    auto libro = std::make_unique<xlsx::Cartella>(xlsx::Cartella::Vuota());
    // A file that does not exist is no failure: the empty workbook is kept, and OleSave can create
    // the file later.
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
        // The cells go into a copy of the sheet that replaces the original after the last row. An
        // exception from the dataset or from a handler therefore returns false with the workbook
        // unchanged.
        xlsx::Foglio copia = workbook_->Fogli[static_cast<std::size_t>(workbook_->Attivo)];
        for (int riga = 0; riga < righe; ++riga) {
            if (OnSendRow)
                OnSendRow(this, riga, righe);
            for (int colonna = 0; colonna < colonne; ++colonna) {
                vornbase::clsString testo = ds->GetTextFieldByColumn(colonna, riga, -1);
                if (OnSendColumn)
                    OnSendColumn(this, riga, colonna, testo);
                // An empty text erases its cell, so a value from an earlier send does not linger.
                // Cells outside the rows and columns sent keep their content.
                const std::string utf8 = testo.ToUtf8(1252).ToStdString();
                // Cells come in row and column order: the end is the right place for a new one.
                if (utf8.empty())
                    copia.Celle.erase({riga, colonna});
                else
                    copia.Celle.insert_or_assign(copia.Celle.end(), {riga, colonna}, xlsx::Cella{utf8, false});
            }
        }
        workbook_->Fogli[static_cast<std::size_t>(workbook_->Attivo)] = std::move(copia);
        // Rows count from 0 in the loop but from 1 in the range, so the row count is also the last
        // row's number: 20 rows end at 20.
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
    // The file is already saved at this point, so the outcome of opening it does not change the
    // result.
    if (OleVisible)
        condavero::ApriConShell(file, std::string());
    return true;
}

}  // namespace ferrolo
