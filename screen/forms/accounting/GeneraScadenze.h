#pragma once
// The deadlines of the current actual entry in equal instalments: their number, the rule of the due dates, the
// start date, the days of warning and a note.
#include "screen/common/forms/Chiedi.h"

#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include <vector>

class QButtonGroup;
class QSpinBox;

namespace condavero {

// How the due dates follow each other.
enum class RegolaRate { FineMese = 0, GiornoFisso = 1, PeriodoGiorni = 2 };

struct RataScadenza {
    db::TDateTime Data;
    db::Currency Importo;
};

// The instalments of the amount: each due date moved from the previous one by the rule (the first too, unless
// `primaAllInizio`, when it is the start date itself); every amount but the last the amount divided by the number,
// to cents, the last what is left. No instalments for a number below 1.
std::vector<RataScadenza> PianoScadenze(db::Currency importo, int rate, RegolaRate regola, db::TDateTime inizio,
                                        bool primaAllInizio, int giornoFisso, int periodo);

class TfrmGeneraScadenze : public TfrmChiedi {
public:
    explicit TfrmGeneraScadenze(QWidget* owner = nullptr);

    // Generates the deadlines of the current actual entry and closes; an unreadable start date is said and the
    // form stays open.
    void Conferma() override;
    // The start date from the entry, by the source chosen.
    void grpDataClick();

    QSpinBox* txtNumeroRate = nullptr;
    QButtonGroup* grpTipo = nullptr;
    QSpinBox* txtGiornoFisso = nullptr;
    QSpinBox* txtPeriodo = nullptr;
    QButtonGroup* grpData = nullptr;
    vcl::TEdit* txtData = nullptr;
    QSpinBox* txtPreavviso = nullptr;
    vcl::TEdit* txtNote = nullptr;

protected:
    void Prepara() override;

private:
    void Genera();
};

// The form of the actual-entries form, created on first use and kept hidden between uses.
TfrmGeneraScadenze* frmGeneraScadenze();

}  // namespace condavero
