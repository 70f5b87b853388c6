/*
 * Shows the program's modal dialogs with Qt's own dialog classes. The plain ones (message, input,
 * folder, file) sit behind PortaDialoghi and are reached through the one object DialoghiSchermo
 * returns; the printer, font and colour dialogs are run by their own Execute. Either way a Qt
 * dialog is built over an owner window, run by EseguiInCima, and its answer written as text into
 * the TModalCall, with an ID code as result. Execute passes the showing to Modal as a lambda and
 * afterwards reads only the call, so what the lambda does not store there is lost to the caller.
 */
#include "screen/platform/vcl/Dialogs.h"

#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Forms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeView>

namespace vcl {

namespace {

// The list of the files shows each name, size and type whole: its columns follow what they hold.
void NomiInteri(QFileDialog& dialog)
{
    // The tree is found only when Qt builds the dialog from its own widgets; otherwise the search
    // gives null and the columns are left alone.
    if (auto* elenco = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        elenco->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

class Dialoghi : public PortaDialoghi {
public:
    QString ApplicationTitle() override { return Application() != nullptr ? Application()->Title : QString(); }

    // The low four bits of flags choose the buttons and the next four the icon: MB_YESNO |
    // MB_ICONQUESTION is 0x24, so 0x4 gives Yes and No, and 0x20 the question mark.
    int ShowMessageBox(TModalCall& call, int flags) override
    {
        const int buttons = flags & 0xF;
        QMessageBox box(OwnerWindow());
        box.setWindowTitle(call.Caption);
        box.setText(call.Text);
        switch (flags & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        // Pairs the ID the caller expects with the Qt button that stands for it, so one list
        // serves both to build the box and to translate its answer.
        struct Button {
            int Id;
            QMessageBox::StandardButton Qt;
        };
        // The order of the entries matters: the default button below is picked by its position in
        // this list.
        std::vector<Button> list;
        switch (buttons) {
        case MB_OKCANCEL: list = {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}}; break;
        case MB_ABORTRETRYIGNORE:
            list = {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
            break;
        case MB_YESNOCANCEL:
            list = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
            break;
        case MB_YESNO: list = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}}; break;
        case MB_RETRYCANCEL: list = {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}}; break;
        // A button code not listed above gets a lone OK, so the box has a button to end it.
        default: list = {{IDOK, QMessageBox::Ok}}; break;
        }
        for (const Button& button : list)
            box.addButton(button.Qt);
        // MB_DEFBUTTON3 is tested first, then MB_DEFBUTTON2. A position past the end, such as the
        // second button of a box with only OK, sets no default and leaves the choice to Qt.
        const std::size_t defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
        if (defaultIndex < list.size())
            box.setDefaultButton(list[defaultIndex].Qt);
        const int chosen = EseguiInCima(box);
        for (const Button& button : list)
            if (button.Qt == chosen)
                return button.Id;
        // Reached when the box ended with a value that matches no listed button; the call's own
        // cancel answer is then used.
        return call.Cancel;
    }

    int ShowInputQuery(TModalCall& call, bool masked) override
    {
        QInputDialog dialog(OwnerWindow());
        dialog.setWindowTitle(call.Caption);
        dialog.setLabelText(call.Text);
        dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
        dialog.setTextValue(call.Value);
        // On cancel call.Value keeps the text it came with. An empty text that was confirmed still
        // counts as IDOK.
        if (EseguiInCima(dialog) != QDialog::Accepted)
            return IDCANCEL;
        call.Value = dialog.textValue();
        return IDOK;
    }

    int ShowSelectDirectory(TModalCall& call, const QString& root) override
    {
        // The dialog starts in the folder already held by the call, and in root only when there is
        // none.
        QFileDialog dialog(OwnerWindow(), call.Caption, call.Value.isEmpty() ? root : call.Value);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        NomiInteri(dialog);
        if (EseguiInCima(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            // Unlike the input box, a cancelled choice empties the value, so the starting folder
            // cannot be taken for a chosen one.
            call.Value.clear();
            return IDCANCEL;
        }
        call.Value = dialog.selectedFiles().front();
        return IDOK;
    }

    // The chosen paths go into call, the first also as call.Value; in file only FilterIndex is
    // changed, and only after a confirmation.
    int ShowFileDialog(TModalCall& call, TOpenDialog& file, bool saving, QWidget* parent) override
    {
        QFileDialog dialog(parent != nullptr ? parent : OwnerWindow(), file.Title, file.InitialDir,
                           QtFilter(file.Filter));
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saving ? QFileDialog::AnyFile
                                  : file.AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !file.OverwritePrompt);
        NomiInteri(dialog);
        if (!file.DefaultExt.isEmpty())
            dialog.setDefaultSuffix(file.DefaultExt);
        // FilterIndex counts from 1: 2 selects filters[1]. Zero or a number past the end leaves
        // the filter Qt starts with.
        const QStringList filters = dialog.nameFilters();
        if (file.FilterIndex >= 1 && file.FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[file.FilterIndex - 1]);
        if (!file.FileName.isEmpty())
            dialog.selectFile(file.FileName);
        if (EseguiInCima(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return IDCANCEL;
        call.Values = dialog.selectedFiles();
        call.Value = call.Values.front();
        // Turned back to counting from 1. A filter missing from the list gives indexOf -1, hence
        // 0.
        file.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return IDOK;
    }
};

}  // namespace

PortaDialoghi& DialoghiSchermo()
{
    // Built at the first call and shared by later ones; it holds no state between dialogs.
    static Dialoghi dialoghi;
    return dialoghi;
}

bool TPrintDialog::Execute(QWidget* parent)
{
    TModalCall call = ModalCall("PrintDialog", QString(), QString(), PrinterName, IDCANCEL);
    // The numbers travel as text in call.Fields, under the names by which they are read back after
    // Modal.
    const std::pair<const char*, int*> pagine[] = {
        {"FromPage", &FromPage}, {"ToPage", &ToPage}, {"MinPage", &MinPage}, {"MaxPage", &MaxPage}};
    for (const auto& [nome, valore] : pagine)
        call.Fields.insert(QString::fromLatin1(nome), QString::number(*valore));
    call.Fields.insert(QStringLiteral("Copies"), QString::number(Copies));
    call.Fields.insert(QStringLiteral("OutputFileName"), OutputFileName);
    const int result = Modal(call, [&] {
        QPrinter printer;
        if (!PrinterName.isEmpty())
            printer.setPrinterName(PrinterName);
        printer.setCopyCount(Copies);
        // A proposed range needs both limits: with MaxPage 10, FromPage 3 and ToPage 0 it becomes
        // 3 to 10. With FromPage 0 no range is proposed.
        if (MaxPage > 0 && FromPage > 0)
            printer.setFromTo(FromPage, ToPage > 0 ? ToPage : MaxPage);
        QPrintDialog dialog(&printer, parent != nullptr ? parent : OwnerWindow());
        if (MaxPage > 0) {
            // The lowest page offered is at least 1, so MinPage left at 0 still gives a valid
            // range.
            dialog.setMinMax(std::max(1, MinPage), MaxPage);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            if (FromPage > 0)
                dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        }
        if (EseguiInCima(dialog) != QDialog::Accepted)
            return IDCANCEL;
        call.Value = printer.printerName();
        // The printer's pages count only when the user asked for a range; any other choice is
        // stored as 0 and 0.
        const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
        call.Fields[QStringLiteral("FromPage")] = QString::number(range ? printer.fromPage() : 0);
        call.Fields[QStringLiteral("ToPage")] = QString::number(range ? printer.toPage() : 0);
        call.Fields[QStringLiteral("Copies")] = QString::number(printer.copyCount());
        call.Fields[QStringLiteral("OutputFileName")] = printer.outputFileName();
        return IDOK;
    });
    if (result != IDOK)
        return false;
    // The members change only from here on, so a cancelled dialog leaves them as they were.
    PrinterName = call.Value;
    FromPage = call.Fields.value(QStringLiteral("FromPage")).toInt();
    ToPage = call.Fields.value(QStringLiteral("ToPage")).toInt();
    // A number that cannot be read becomes 0 through toInt and is then raised to 1.
    Copies = std::max(1, call.Fields.value(QStringLiteral("Copies"), QString::number(Copies)).toInt());
    OutputFileName = call.Fields.value(QStringLiteral("OutputFileName"));
    return true;
}

bool TFontDialog::Execute(QWidget* parent)
{
    TModalCall call = ModalCall("FontDialog", QString(), QString(), Font.toString(), IDCANCEL);
    const int result = Modal(call, [&] {
        QFontDialog dialog(Font, parent != nullptr ? parent : OwnerWindow());
        if (EseguiInCima(dialog) != QDialog::Accepted)
            return IDCANCEL;
        call.Value = dialog.selectedFont().toString();
        return IDOK;
    });
    if (result != IDOK)
        return false;
    QFont chosen;
    // A text that does not describe a font keeps the present Font, yet the dialog still counts as
    // confirmed.
    if (chosen.fromString(call.Value))
        Font = chosen;
    return true;
}

bool TColorDialog::Execute(QWidget* parent)
{
    TModalCall call = ModalCall("ColorDialog", QString(), QString(), Color.name(), IDCANCEL);
    const int result = Modal(call, [&] {
        QColorDialog dialog(Color, parent != nullptr ? parent : OwnerWindow());
        // Cancelling gives an invalid colour, so a single validity test decides both the stored
        // value and the result. The name has the form #rrggbb and carries no transparency.
        const QColor chosen = EseguiInCima(dialog) == QDialog::Accepted ? dialog.selectedColor() : QColor();
        call.Value = chosen.isValid() ? chosen.name() : QString();
        return chosen.isValid() ? IDOK : IDCANCEL;
    });
    const QColor chosen(call.Value);
    if (result != IDOK || !chosen.isValid())
        return false;
    Color = chosen;
    return true;
}

}  // namespace vcl
