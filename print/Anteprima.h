#pragma once
// The print preview and the base of every report, as far as the print factory uses them. Least forms until the
// preview is built: the preview keeps its report and shows the report's name; it builds no pages.
#include "platform/vcl/Forms.h"

#include <memory>

class TfrmAnteprima;
namespace vcl {
class TLabel;
}

class clsStampaBaseCondavero {
public:
    clsStampaBaseCondavero(TfrmAnteprima* anteprima, bool grafica, int id);
    clsStampaBaseCondavero(const clsStampaBaseCondavero&) = delete;
    clsStampaBaseCondavero& operator=(const clsStampaBaseCondavero&) = delete;
    virtual ~clsStampaBaseCondavero();

    // The report's class name.
    virtual QString NomeStampa() const = 0;

    TfrmAnteprima* Anteprima;
    bool Grafica;
    int Id;
};

// A normal top-level window, hidden when created; closing hides it; freeing it frees its report.
class TfrmAnteprima : public vcl::TForm {
public:
    explicit TfrmAnteprima(QWidget* owner = nullptr);
    ~TfrmAnteprima() override;

    // Takes the report (a different one held before is freed).
    void ImpostaStampa(std::unique_ptr<clsStampaBaseCondavero> stampa);
    clsStampaBaseCondavero* Stampa() const { return stampa_.get(); }

    vcl::TLabel* lblStampa = nullptr;

private:
    std::unique_ptr<clsStampaBaseCondavero> stampa_;
};
