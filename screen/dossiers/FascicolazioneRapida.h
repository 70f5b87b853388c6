#pragma once
// The quick dossier of the print preview: the pages on screen filed into a new dossier or an open one, or back to
// the print.
#include "screen/platform/vcl/Forms.h"

namespace condavero {
class TVornPrinter;
}
namespace vcl {
class TButton;
}

class TfrmFascicolazioneRapida : public vcl::TForm {
public:
    explicit TfrmFascicolazioneRapida(QWidget* owner = nullptr);
    ~TfrmFascicolazioneRapida() override;

    // The device whose pages are filed; not owned.
    void ImpostaDispositivo(condavero::TVornPrinter* dispositivo);
    // The device's pages as PDF contents of the dossier idFascicolo, one per recipient when the print is divided.
    void AggiungiStampaAlFascicolo();
    void cmdCreaClick();
    void cmdStampaSuEsistenteClick();
    void cmdNonStampareClick();

    condavero::TVornPrinter* Dispositivo = nullptr;
    int idFascicolo = 0;
    // Read by the caller after the window closed: the user went back to the print.
    bool bTornaAllaStampa = true;

    vcl::TButton* cmdCrea = nullptr;
    vcl::TButton* cmdStampaSuEsistente = nullptr;
    vcl::TButton* cmdNonStampare = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmFascicolazioneRapida* frmFascicolazioneRapida;

// The preview's "fascicola": the window made once and kept, handed the device and shown modally; true when the
// print went into a dossier (the caller then opens the dossier form), false when the user went back to the print
// or may not use the window (which is then freed).
bool FascicolaStampa(condavero::TVornPrinter* dispositivo);
