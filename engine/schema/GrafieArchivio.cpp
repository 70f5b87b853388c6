/*
 * Gathers the table and column names in the order in which the definitions run, base tables first,
 * then the three units and the own steps, and hands them to the driver. Names that differ only in
 * case count as one, and the earliest form stays. A change in that order can therefore change the
 * spelling shown.
 */
#include "engine/schema/Archive.h"
#include "engine/schema/UpgradeStep.h"

#include "engine/platform/db/Driver.h"

#include <cctype>
#include <set>

namespace schema {

namespace {

class Grafie {
public:
    void Aggiungi(const std::string& nome)
    {
        std::string minuscolo = nome;
        for (char& c : minuscolo)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lower-case copy only decides whether the name is new; the list keeps the form as
        // written. After "IdGruppo", a later "idGruppo" is dropped.
        if (visti_.insert(minuscolo).second)
            nomi_.push_back(nome);
    }

    void Raccogli(const Op& op)
    {
        switch (op.Kind) {
        case OpKind::CreateTable:
        case OpKind::AddColumns:
            Aggiungi(op.Text);
            for (const auto& [colonna, tipo] : op.Columns)
                Aggiungi(colonna);
            break;
        case OpKind::Sql:
            for (const auto& [minuscolo, grafia] : db::SpellingsInText(op.Text))
                Aggiungi(grafia);
            break;
        default:
            break;
        }
        // An operation can hold others in Parts, so the walk goes down into them whatever the kind
        // of the outer one.
        for (const Op& parte : op.Parts)
            Raccogli(parte);
    }

    void Raccogli(const Unit& unita)
    {
        for (const Step& passo : unita.Steps)
            for (const Op& op : passo.Ops)
                Raccogli(op);
    }

    const std::vector<std::string>& Nomi() const { return nomi_; }

private:
    std::set<std::string> visti_;
    std::vector<std::string> nomi_;
};

}  // namespace

void RegistraGrafieArchivio()
{
    // Built once, at the first call; later calls register the same list again.
    static const std::vector<std::string> nomi = [] {
        Grafie grafie;
        for (const Op& op : BaseTables())
            grafie.Raccogli(op);
        grafie.Raccogli(Unita01());
        grafie.Raccogli(Unita02());
        grafie.Raccogli(Unita03());
        grafie.Raccogli(PassiPropri());
        return grafie.Nomi();
    }();
    db::RegisterNameSpellings(nomi);
}

}  // namespace schema
