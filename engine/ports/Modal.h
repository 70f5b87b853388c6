#pragma once
// The modal seam: every modal showing (a form shown modally, a message or input box, a file, print, font or colour
// dialog) passes here, with no window built before it. A queued answer takes the call first; else the answerer the
// application installed when it can show windows; with neither (an offscreen run, a program or test without an
// application) the call is recorded as unanswered and gives its Cancel.
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace vcl {

// Windows' message box answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Windows' message box styles.
enum : int {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};

// One modal showing as the seam sees it: what it is, its caption and text, and what the answer gives back.
struct TModalCall {
    // "ShowModal", "MessageBox", "InputBox", "OpenDialog", "SaveDialog", "SelectDirectory", "PrintDialog",
    // "FontDialog", "ColorDialog"; with no application, "Picker" and the names of the ask dialogs
    // ("frmChiediData", ...), which pass their values instead of a window.
    QString Kind;
    QString Caption;
    QString Text;
    // The form of a ShowModal, shown while the answer runs so that it can type and click.
    QWidget* Window = nullptr;
    // In: the proposed value (input box text, file name, folder, font or colour); out: the chosen one.
    QString Value;
    // Out: every file chosen where several may be. A picker's ids, a value dialog's proposals.
    QStringList Values;
    // In and out: the fields of a dialog passed by value, by name, as their edit boxes hold them.
    QMap<QString, QString> Fields;
    // What the call gives when it is cancelled.
    int Cancel = IDCANCEL;
    // In: a message box's buttons, icon and default button (the MB_ flags).
    int Flags = 0;
};

// A queued answer: gives the call's result (and may fill its Value).
using TModalAnswer = std::function<int(TModalCall&)>;
// Shows the real window and gives its result.
using TModalShow = std::function<int()>;
// What answers a call no queued answer took; the application's runs `show`.
using TModalAnswerer = std::function<int(TModalCall& call, const TModalShow& show)>;

// A call of that kind with its texts and the result its cancel gives.
TModalCall ModalCall(const char* kind, const QString& caption, const QString& text, const QString& value, int cancel);
int Modal(TModalCall& call, const TModalShow& show);
// The modal showings in progress (a box shown from a modal form's loop makes two); 0 when none is.
int ModalDepth();
// An empty answerer takes the installed one away.
void SetModalAnswerer(TModalAnswerer answerer);
void QueueAnswer(TModalAnswer answer, const QString& label = QString());
// The calls that found no answer and the labels of answers never used; both lists are emptied.
std::vector<TModalCall> TakeUnanswered();
QStringList TakeUnusedAnswers();

}  // namespace vcl
