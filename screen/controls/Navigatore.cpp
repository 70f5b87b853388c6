/*
 * Builds a row of ten buttons and runs their actions on the data set of a data source. A click
 * goes through Esegui, which can also be called directly: it refuses writing actions on read-only
 * data, lets BeforeAction stop the rest, performs the action and then calls OnClick. The button
 * array, its captions and its hints share the order of TNavigateBtn, so a change to one must be
 * made in all of them.
 */
#include "screen/controls/Navigatore.h"

#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"

#include <QHBoxLayout>

namespace condavero {

TDBNavigator::TDBNavigator(QWidget* parent, db::TDataSource* source) : vcl::TPanel(parent), source_(source)
{
    static const char* const testi[] = {"|<", "<", ">", ">|", "+", "-", "^", "ok", "x", "r"};
    static const char* const suggerimenti[] = {"Primo", "Indietro", "Avanti",  "Fine",    "Aggiungi",
                                               "Elimina", "Modifica", "Salva", "Annulla", "Rileggi"};
    SetHeight(26);
    auto* righe = new QHBoxLayout(this);
    righe->setContentsMargins(2, 1, 2, 1);
    righe->setSpacing(1);
    for (int i = 0; i < 10; ++i) {
        auto* bottone = new vcl::TButton(this);
        bottone->SetCaption(QString::fromLatin1(testi[i]));
        bottone->SetHint(QString::fromLatin1(suggerimenti[i]));
        bottone->setFixedWidth(30);
        bottone->SetTabStop(false);
        const auto quale = static_cast<TNavigateBtn>(i);
        // The action is captured by value, so each button keeps its own. The buttons are children
        // of the panel whose pointer they hold.
        bottone->OnClick = [this, quale](QObject*) { Esegui(quale); };
        righe->addWidget(bottone);
        bottoni_[i] = bottone;
    }
    righe->addStretch();
}

void TDBNavigator::SetVisibile(TNavigateBtn quale, bool visibile)
{
    // The row layout gives a hidden button no space, so the others close up.
    Bottone(quale)->setVisible(visibile);
}

void TDBNavigator::Esegui(TNavigateBtn quale)
{
    // The data set is looked up on every call, so a source that changes its set is followed; with
    // no source or no set nothing happens.
    db::TDataSet* set = source_ != nullptr ? source_->DataSet() : nullptr;
    if (set == nullptr)
        return;
    try {
        // On a read-only data set the writing buttons neither ask nor try.
        const bool scrive = quale == TNavigateBtn::nbInsert || quale == TNavigateBtn::nbDelete ||
                            quale == TNavigateBtn::nbEdit || quale == TNavigateBtn::nbPost;
        // This test comes before BeforeAction, so a refused write never reaches that handler.
        // Cancel and refresh do not count as writing.
        if (scrive && (!set->CanModify() || (SolaLettura && SolaLettura()))) {
            if (OnSolaLettura)
                OnSolaLettura();
            return;
        }
        bool continua = true;
        if (BeforeAction)
            BeforeAction(quale, continua);
        if (!continua)
            return;
        // Read after BeforeAction, which may itself have changed the state. Post is skipped unless
        // a row is being edited or inserted.
        const bool modifica = set->State() == db::TDataSetState::dsEdit || set->State() == db::TDataSetState::dsInsert;
        switch (quale) {
        case TNavigateBtn::nbFirst:
            set->First();
            break;
        case TNavigateBtn::nbPrior:
            set->Prior();
            break;
        case TNavigateBtn::nbNext:
            set->Next();
            break;
        case TNavigateBtn::nbLast:
            set->Last();
            break;
        case TNavigateBtn::nbInsert:
            set->Insert();
            break;
        case TNavigateBtn::nbDelete:
            // With no row to delete the question is not asked, but the break still leads to
            // OnClick, as it does when the user declines.
            if (set->IsEmpty())
                break;
            if (ConfermaCancellazione && MostraMessageBox("Elimino la riga?", true, vcl::MB_OKCANCEL | vcl::MB_ICONQUESTION,
                                                           std::string()) != vcl::IDOK)
                break;
            set->Delete();
            break;
        case TNavigateBtn::nbEdit:
            set->Edit();
            break;
        case TNavigateBtn::nbPost:
            if (modifica)
                set->Post();
            break;
        case TNavigateBtn::nbCancel:
            set->Cancel();
            break;
        case TNavigateBtn::nbRefresh:
            set->Refresh();
            break;
        }
        if (OnClick)
            OnClick(quale);
    } catch (const std::exception& error) {
        // Errors thrown by the BeforeAction, OnSolaLettura and OnClick handlers end up here too.
        MostraEccezione(error);
    }
}

}  // namespace condavero
