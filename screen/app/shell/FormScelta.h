#pragma once
// The one selection form of the program: a checkable list of rows from a prepared list or an SQL text, a
// three-box filter, "tutti"/"nessuno", rows kept or excluded across filters and saved in "selezione.txt".
#include "engine/state/RigheScelta.h"
#include "screen/common/forms/DefaultForm.h"

#include "engine/VornBase/clsStrings.h"

#include <QString>

#include <string>
#include <vector>

class QListView;

namespace ferrolo {
class clsArchivio;
}

namespace vcl {
class TButton;
class TEdit;
class TLabel;
class TPanel;
class TRadioButton;
}  // namespace vcl

class ModelloScelta;

class TfrmFormScelta : public condavero::TfrmDefaultForm {
public:
    explicit TfrmFormScelta(QWidget* owner = nullptr);
    ~TfrmFormScelta() override;

    using Riga = RigaScelta;

    // The rows of the list, each with its position as id; the number of rows listed.
    int PreparaElenco(const vornbase::clsStrings& elenco, const vornbase::clsString& titolo, bool multipla,
                      int preselezionato);
    // The rows of the query: `colonne` joined by " | ", the integer `campoChiave` as id. With `unaSola` and exactly
    // one row that row is chosen at once. With an archive the query runs on it instead of the database.
    int PreparaQuery(const std::string& sql, const vornbase::clsString& colonne, const vornbase::clsString& campoChiave,
                     const vornbase::clsString& titolo, bool unaSola, bool multipla, int preselezionato,
                     ferrolo::clsArchivio* archivio);

    int CaricaRighe();
    int FiltraRighe(const QString& testo1, const QString& testo2, const QString& testo3);
    void RaccogliScelta();
    // Selects and checks the listed item with that id; false when none has it.
    bool Preseleziona(int id);

    // "selezione.txt" in the private folder: kept ids, then excluded ids, each line ending with CR LF.
    static QString FileSelezione();
    bool SalvaSelezione();
    void RicaricaSelezione();

    void cmdTlbConfermaClick();
    void cmdTlbTuttiOkClick();
    void cmdTlbTuttiClick();
    void cmdTlbNessunoClick();
    void cmdTlbSalvaClick();
    void tlbEscludiClick();
    void cmdTlbAzzeraClick();
    void cmdTlbRileggiClick();
    void Naviga(int verso);
    void cmdTlbAnnullaClick();
    void txtFind1Change();
    void ckListClickCheck(int riga);
    void ckListClick(int riga);

    // The listed items: how many, each one's id and text, whether it is checked; the selected one (-1: none).
    int Elencate() const;
    int IdElencata(int riga) const;
    QString TestoElencata(int riga) const;
    bool Spuntata(int riga) const;
    void Spunta(int riga, bool spunta);
    int Selezionata() const;
    void Seleziona(int riga);

    vornbase::clsStrings Elenco;
    std::string SqlScelta;
    std::vector<std::string> Colonne;
    std::string CampoChiave;
    ferrolo::clsArchivio* Archivio = nullptr;
    std::vector<Riga> Righe;
    bool bUnaSola = false;
    bool bMultipla = false;
    bool bConfermato = false;
    bool bAzzera = false;
    std::vector<int> Scelti;
    std::vector<int> Salvati;
    std::vector<int> Esclusi;

    vcl::TButton* cmdTlbConferma = nullptr;
    vcl::TButton* cmdTlbTuttiOk = nullptr;
    vcl::TButton* cmdTlbTutti = nullptr;
    vcl::TButton* cmdTlbNessuno = nullptr;
    vcl::TButton* cmdTlbSalva = nullptr;
    vcl::TButton* tlbEscludi = nullptr;
    vcl::TButton* cmdTlbAzzera = nullptr;
    vcl::TButton* cmdTlbRileggi = nullptr;
    vcl::TButton* cmdTlbInizio = nullptr;
    vcl::TButton* cmdTlbIndietro = nullptr;
    vcl::TButton* cmdTlbAvanti = nullptr;
    vcl::TButton* cmdTlbFine = nullptr;
    vcl::TButton* cmdTlbAnnulla = nullptr;
    vcl::TLabel* lblId = nullptr;
    vcl::TPanel* panFiltro = nullptr;
    vcl::TEdit* txtFind1 = nullptr;
    vcl::TEdit* txtFind2 = nullptr;
    vcl::TEdit* txtFind3 = nullptr;
    vcl::TRadioButton* ckOr = nullptr;
    vcl::TRadioButton* ckAnd = nullptr;
    vcl::TPanel* panFormName = nullptr;
    QListView* ckList = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Chiudi(int risultato);
    void SvuotaRicerca();
    void Imposta(const vornbase::clsString& titolo, bool multipla);

    ModelloScelta* modello_ = nullptr;
};

// The form of the running picker; null between pickers.
extern TfrmFormScelta* frmFormScelta;
