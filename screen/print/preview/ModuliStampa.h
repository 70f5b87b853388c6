#pragma once
// The library of the print modules: name, title, notes and system flag of each, its stored configuration, cells,
// query and break keys, and the tools that export, import and download module files, remove modules whose name
// repeats, restore the configuration kept before the last conversion and convert them all.
#include "screen/common/forms/Mdi.h"

#include <memory>

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TDBMemo;
class TForm;
}  // namespace vcl

class TfrmModuliStampa : public condavero::TfrmMDIScheda {
public:
    explicit TfrmModuliStampa(QWidget* owner = nullptr);
    ~TfrmModuliStampa() override;

    // The file proposed for a module: the module folder, the name with "\" as "-" and ":" as "_", ".mvq", and
    // ".dat" after it when every module is exported.
    static QString FileProposto(const QString& cartella, const vornbase::clsString& nome, bool tutti);

    void cmdVerificaClick();
    // Every module with `tutti` (the left Shift key held), else the current one.
    void cmdEsportaClick(bool tutti);
    void cmdImportaClick();
    void cmdScaricaClick();
    void cmdCancellaDuplicatiClick();
    void cmdRipristinaClick();
    void cmdConvertiClick();
    void memConfigurazioneDblClick(vcl::TDBMemo* memo);

    std::unique_ptr<db::TADOTable> tblModuli;
    std::unique_ptr<db::TADOTable> tblCelleModulo;
    std::unique_ptr<db::TADOQuery> sqlProva;
    std::unique_ptr<db::TDataSource> datCelle;
    std::unique_ptr<db::TDataSource> datProva;
    vcl::TDBMemo* txtSql = nullptr;
    vcl::TDBMemo* memConfigurazione = nullptr;
    vcl::TDBMemo* memConfigurazioneOld = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
};

// The form on screen; null when there is none.
extern TfrmModuliStampa* frmModuliStampa;
// A new module library into the global variable, for the form factory.
vcl::TForm* NuovoModuliStampa();
