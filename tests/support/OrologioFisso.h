#pragma once
// The program's clock held on one moment while it lives: a test states its "today" instead of reading the machine's.
#include "engine/common/ServiziApplicazione.h"
#include "engine/platform/db/DateTime.h"

namespace support {

class OrologioFisso {
public:
    explicit OrologioFisso(db::TDateTime adesso) { Imposta(adesso); }
    OrologioFisso(int anno, int mese, int giorno, int ora = 10) { Imposta(Momento(anno, mese, giorno, ora)); }
    ~OrologioFisso() { condavero::ImpostaOrologioOggi({}); }
    OrologioFisso(const OrologioFisso&) = delete;
    OrologioFisso& operator=(const OrologioFisso&) = delete;

    void Imposta(db::TDateTime adesso)
    {
        condavero::ImpostaOrologioOggi([adesso] { return adesso; });
    }
    static db::TDateTime Momento(int anno, int mese, int giorno, int ora = 10)
    {
        return db::EncodeDateTime({anno, mese, giorno, ora});
    }
};

}  // namespace support
