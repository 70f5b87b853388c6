#pragma once
// The data navigator: first, prior, next, last, insert, delete, edit, post, cancel and refresh on a data source.
#include "screen/platform/vcl/StdCtrls.h"

#include <functional>

namespace db {
class TDataSource;
}

namespace condavero {

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

class TDBNavigator : public vcl::TPanel {
public:
    TDBNavigator(QWidget* parent, db::TDataSource* source);
    // The button of the action.
    vcl::TButton* Bottone(TNavigateBtn quale) const { return bottoni_[static_cast<int>(quale)]; }
    void SetVisibile(TNavigateBtn quale, bool visibile);
    db::TDataSource* DataSource() const { return source_; }
    // Runs the action as its button does; errors reach the exception box.
    void Esegui(TNavigateBtn quale);
    // Runs before an action; clearing `continua` stops it.
    std::function<void(TNavigateBtn quale, bool& continua)> BeforeAction;
    // Runs after an action that was not stopped.
    std::function<void(TNavigateBtn quale)> OnClick;
    // The deletion asks its question first.
    bool ConfermaCancellazione = true;
    // Whether the writing buttons are refused whatever the data set: the form holding it may only read.
    std::function<bool()> SolaLettura;
    // Called instead of a writing button's work on a read-only data set or under SolaLettura: the card says why.
    std::function<void()> OnSolaLettura;

private:
    db::TDataSource* source_;
    vcl::TButton* bottoni_[10] = {};
};

}  // namespace condavero
