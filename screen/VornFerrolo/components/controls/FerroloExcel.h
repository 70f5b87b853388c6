#pragma once
// Hands the rows of a data set to a workbook: the active sheet from A1 takes one cell per field, written over the
// cells there; the workbook is saved as a file and, when asked, opened with the program the system gives it.
#include "engine/VornBase/clsString.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace xlsx {
struct Cartella;
}

namespace ferrolo {

class TFerroloDataSet;

class TFerroloExcel : public QObject {
public:
    using TSendRowEvent = std::function<void(QObject* sender, int row, int rowCount)>;
    // The handler may change the cell's text before it is written.
    using TSendColumnEvent = std::function<void(QObject* sender, int row, int column, vornbase::clsString& text)>;

    explicit TFerroloExcel(QObject* owner);
    ~TFerroloExcel() override;

    // The saved workbook is opened for the user after OleSave.
    bool OleVisible = false;
    bool GetOleConnected() const { return connected_; }
    // None once that data set is gone.
    TFerroloDataSet* GetFerroloDataSet() const;
    void SetFerroloDataSet(TFerroloDataSet* dataSet);
    TSendRowEvent OnSendRow;
    TSendColumnEvent OnSendColumn;

    // A missing file starts an empty workbook; a file that is no readable workbook gives false.
    bool OleOpen(const std::string& file);
    // The data set's rows into the active sheet from A1, numeric fields as numbers; false without an open workbook,
    // a data set, rows or columns.
    bool OleSendData();
    // Writes the workbook under a temporary name and renames it over the file.
    bool OleSave(const std::string& file);
    // The range the last send filled, "A1:AA3".
    const std::string& GetLastRange() const { return range_; }
    const std::string& GetLastError() const { return error_; }

private:
    std::unique_ptr<xlsx::Cartella> workbook_;
    TFerroloDataSet* dataSet_ = nullptr;
    std::weak_ptr<const int> dataSetAlive_;
    bool connected_ = false;
    std::string range_;
    std::string error_;
};

}  // namespace ferrolo
