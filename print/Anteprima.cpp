#include "print/Anteprima.h"

#include "platform/vcl/StdCtrls.h"

clsStampaBaseCondavero::clsStampaBaseCondavero(TfrmAnteprima* anteprima, bool grafica, int id)
    : Anteprima(anteprima), Grafica(grafica), Id(id)
{
}

clsStampaBaseCondavero::~clsStampaBaseCondavero() = default;

TfrmAnteprima::TfrmAnteprima(QWidget* owner) : vcl::TForm(owner)
{
    setObjectName("frmAnteprima");
    HelpKeyword = "stampa";
    SetCaption("Anteprima di stampa");
    resize(800, 600);
    lblStampa = new vcl::TLabel(this);
    lblStampa->setObjectName("lblStampa");
    lblStampa->SetAlign(vcl::alClient);
    lblStampa->setAlignment(Qt::AlignCenter);
    OnClose = [](QObject*, vcl::TCloseAction& action) { action = vcl::caHide; };
}

TfrmAnteprima::~TfrmAnteprima()
{
    BeforeDestruction();
}

void TfrmAnteprima::ImpostaStampa(std::unique_ptr<clsStampaBaseCondavero> stampa)
{
    if (stampa.get() == stampa_.get()) {
        static_cast<void>(stampa.release());
        return;
    }
    stampa_ = std::move(stampa);
    lblStampa->setText(stampa_ != nullptr ? stampa_->NomeStampa() : QString());
}
