/*
 * Binds a memo to a data field and formats numbers and dates while they are typed. Field changes
 * arrive through the data link in DataChange, which sets the text; typing arrives in Change, which
 * formats the text, saves it through SaveField and puts back the caret. Two flags separate these
 * paths: inDataChange_ keeps a shown value from being written back, and inChange_ keeps a save or
 * a rewritten text from starting the work again. Text the field does not take while typing is read
 * once more when the record is posted, and formulas starting with "=" are worked out on leaving
 * the control or on posting.
 */
#include "screen/controls/VornDbEdit.h"

#include "engine/common/QtText.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/DBCtrls.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornBase/Traccia.h"

#include <QKeyEvent>
#include <QTextCursor>

#include <algorithm>
#include <optional>

namespace condavero {

namespace {

// The separators of the user's locale: the program runs in Italian.
const QChar kDecimal(',');
const QChar kThousand('.');
const QChar kDate('/');
const QChar kTime(':');

// Counters are a case of their own: Change groups their digits for display, while DeleteFormat
// passes their text through as it is.
bool IsNumber(db::TFieldType type, bool withAutoInc)
{
    switch (type) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
    case db::TFieldType::ftLargeint:
        return true;
    case db::TFieldType::ftAutoInc:
        return withAutoInc;
    default:
        return false;
    }
}

bool IsDate(db::TFieldType type)
{
    return type == db::TFieldType::ftDate || type == db::TFieldType::ftDateTime;
}

// Marks a flag for the length of a scope, so an exception or an early return cannot leave it set
// and block later changes.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }

private:
    bool& flag_;
};

// The date and time the one reader takes from the whole text; none for a text that is no date.
std::optional<db::TDateTime> DataDelTesto(const QString& text)
{
    const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(FromQt(text));
    if (!letta)
        return std::nullopt;
    return db::EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno, letta->ora.ora,
                               letta->ora.minuto, letta->ora.secondo, letta->ora.millesimi});
}

// Only what a date is typed with: digits, date and time separators, blanks.
bool SoloCaratteriDiData(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // The test below 128 admits only the digits 0 to 9, since isDigit also accepts the digits
        // of other scripts.
        return (c.isDigit() && c.unicode() < 128) || c == kDate || c == QLatin1Char(' ') || c == kTime;
    });
}

QString Calculate(const QString& expression)
{
    ferrolo::clsArchivio archive;
    ferrolo::clsParser* parser = archive.GetCurrentUser();
    // Without a parser the result is empty, and DeleteFormat passes it on as an empty number.
    if (parser == nullptr)
        return QString();
    return ToQt(parser->SolveToString(FromQtString(expression), false, true));
}

}  // namespace

VornDbEdit::VornDbEdit(QWidget* parent) : TMemo(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Change(); });
}

VornDbEdit::~VornDbEdit() = default;

void VornDbEdit::SetFormatted(bool value)
{
    if (value == formatted_)
        return;
    formatted_ = value;
    // Switching formatting off again does not bring back the wrapping or the tabs.
    if (value) {
        WantTabs = false;
        setWordWrapMode(QTextOption::NoWrap);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
}

void VornDbEdit::SetDataSource(db::TDataSource* source)
{
    if (source != dataSource_) {
        dataSource_ = source;
        LinkDataSource();
    }
}

void VornDbEdit::SetDataField(const QString& name)
{
    if (name != dataField_) {
        dataField_ = name;
        LinkDataSource();
    }
}

db::TField* VornDbEdit::Field() const
{
    return link_ != nullptr ? link_->Field() : nullptr;
}

void VornDbEdit::LinkDataSource()
{
    // The link is made once and its handlers stay; later calls only point it at another source or
    // field.
    if (link_ == nullptr) {
        link_ = std::make_unique<vcl::TFieldDataLink>();
        link_->OnDataChange = [this] { DataChange(); };
        link_->OnActiveChange = [this] { DataChange(); };
        // A text the field refused while it was typed is read again when the record is posted, and refuses it.
        link_->OnUpdateData = [this] {
            db::TField* field = Field();
            if (field == nullptr)
                return;
            if (!IsDate(field->DataType())) {
                int intLen = 0;
                int caret = 0;
                // The field takes the number without thousands points, so "1.234,5" goes in as
                // "1234,5", and a formula goes in as its result. The two counters are needed only
                // for the call.
                field->SetText(DeleteFormat(toPlainText(), intLen, caret).toStdString());
                return;
            }
            const QString text = toPlainText().trimmed();
            if (text.isEmpty()) {
                field->Clear();
            } else if (const std::optional<db::TDateTime> date = DataDelTesto(text)) {
                field->SetAsDateTime(*date);
            } else {
                // The error stops the post and gives the reason the date was refused.
                db::DatabaseError(ToQt(vornbase::DataNonValidaPerche(FromQt(text))).toStdString());
            }
        };
    }
    link_->SetDataSource(dataSource_);
    link_->SetFieldName(dataField_);
    // Cleared so that the DataChange below is not skipped and the text of the new field is shown.
    inChange_ = false;
    inDataChange_ = false;
    DataChange();
}

void VornDbEdit::DataChange()
{
    // While Change runs, its own save may report back here; setting the text then would overwrite
    // what is being typed.
    if (link_ == nullptr || inChange_)
        return;
    {
        const Flag guard(inDataChange_);
        const QString text = vcl::FieldEditText(link_->Field());
        // An unchanged text is left alone, because setPlainText would reset the caret and the undo
        // history.
        if (text != toPlainText())
            setPlainText(text);
    }
    if (SelectAllOnEnter)
        selectAll();
}

void VornDbEdit::Change()
{
    if (inChange_)
        return;
    const Flag guard(inChange_);
    QString display;
    QString value;
    // Taken before formatting, which moves it along with each character it adds or removes.
    int caret = textCursor().position();
    const QString text = toPlainText();
    db::TField* field = Field();
    if (formatted_ && field != nullptr) {
        const db::TFieldType type = field->DataType();
        if (IsNumber(type, true)) {
            FormatNumeric(text, display, value, caret);
            // A lone minus is the start of a negative number: the field gets 0 for now, while the
            // text still shows the minus.
            if (value == QStringLiteral("-"))
                value = QStringLiteral("0");
            // An emptied number and an unfinished formula are not saved while typing; DoExit or
            // the post writes them.
            if (type != db::TFieldType::ftAutoInc && !text.isEmpty() && !text.startsWith(QLatin1Char('=')))
                SaveField(value);
        } else if (IsDate(type)) {
            FormatDate(text, display, value, caret);
            // A date is saved from its displayed form, since the reader takes the separators too.
            SaveField(display);
        } else {
            value = display = text;
            SaveField(value);
        }
    } else {
        value = display = text;
        SaveField(value);
    }
    if (toPlainText() != display) {
        // setPlainText puts the caret at the start, so it is set again, clamped to the new length.
        // The textChanged this raises ends at the inChange_ test.
        setPlainText(display);
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::clamp(caret, 0, static_cast<int>(display.size())));
        setTextCursor(cursor);
    }
}

void VornDbEdit::FormatNumeric(const QString& text, QString& display, QString& value, int& caret) const
{
    if (text.isEmpty()) {
        display.clear();
        value.clear();
        return;
    }
    // A formula stays as typed, without grouping, until it is calculated.
    if (text.startsWith(QLatin1Char('='))) {
        value = display = text;
        return;
    }
    int intLen = 0;
    value = DeleteFormat(text, intLen, caret);
    display = value;
    // Points go in from right to left, so the positions still to come stay valid. "1234567,5" has
    // 7 integer digits: points at 4 and then 1 give "1.234.567,5", and a caret at the end moves
    // from 9 to 11.
    for (int position = intLen - 3; position > 0; position -= 3) {
        // Stops before a point directly behind the sign: "-123" must not become "-.123".
        if (display.at(position - 1) == QLatin1Char('-'))
            break;
        display.insert(position, kThousand);
        if (position <= caret)
            ++caret;
    }
}

QString VornDbEdit::DeleteFormat(const QString& text, int& intLen, int& caret) const
{
    // A text not read here is all integer part.
    intLen = static_cast<int>(text.size());
    db::TField* field = Field();
    if (!formatted_ || field == nullptr || text.isEmpty() || !IsNumber(field->DataType(), false))
        return text;
    try {
        QString result = text;
        if (result.startsWith(QLatin1Char('='))) {
            QString expression = result.mid(1);
            // The order matters: decimal commas become points first, then the semicolons between
            // arguments become commas. "1,5;2" turns into "1.5,2"; the other way round both would
            // end up as points.
            expression.replace(kDecimal, QLatin1Char('.'));
            expression.replace(QLatin1Char(';'), QLatin1Char(','));
            result = Calculate(expression);
            result.replace(QLatin1Char('.'), kDecimal);
        }
        const qsizetype lineEnd = result.indexOf(QLatin1Char('\n'));
        // Only the first line counts as the number.
        if (lineEnd >= 0)
            result.truncate(lineEnd);
        // The caret moves back by the points to its left: in "1.234.567" a caret at 5 becomes 4,
        // still behind the 4. Blanks are then counted in the text without points, using the caret
        // already moved.
        caret -= static_cast<int>(result.left(std::max(caret, 0)).count(kThousand));
        QString noSeparators = result;
        noSeparators.remove(kThousand);
        caret -= static_cast<int>(noSeparators.left(std::max(caret, 0)).count(QLatin1Char(' ')));
        noSeparators.remove(QLatin1Char(' '));
        const qsizetype decimal = noSeparators.indexOf(kDecimal);
        intLen = static_cast<int>(decimal >= 0 ? decimal : noSeparators.size());
        return noSeparators;
    } catch (...) {
        vornbase::TracciaEccezione("VornDbEdit::DeleteFormat");
        return text;
    }
}

void VornDbEdit::FormatDate(const QString& text, QString& display, QString&, int& caret) const
{
    // Any other character is left where it was typed, for the reader to refuse with the whole text.
    QString s = text;
    if (!SoloCaratteriDiData(s)) {
        display = s;
        return;
    }
    // Rebuilds a text whose first part is blank: "  /12/0525" becomes "12/05/2025".
    if (s.startsWith(QStringLiteral("  /")) && !s.startsWith(QStringLiteral("  /  /")))
        s = s.mid(3, 2) + kDate + s.mid(6, 2) + kDate + QStringLiteral("20") + s.mid(8, 2);
    // Day and month parts, each cut to its width by a separator of its own; the year is kept whole.
    const auto partEnd = [&](int start) {
        const qsizetype end = s.indexOf(kDate, start);
        return static_cast<int>(end < 0 ? s.size() : end);
    };
    int month = -1;
    // "15032024" has no separator within its first two characters, so one goes in at 2, giving
    // "15/032024"; the month then starts at 3 and is too long as well, giving "15/03/2024". In
    // "5/3/2024" both parts are short enough and nothing is added. The partEnd helper reads s by
    // reference, so it sees each insertion.
    if (partEnd(0) > 2) {
        s.insert(2, kDate);
        month = 3;
        if (caret > 2)
            ++caret;
    } else if (partEnd(0) < s.size()) {
        month = partEnd(0) + 1;
    }
    if (month >= 0 && partEnd(month) - month > 2) {
        s.insert(month + 2, kDate);
        if (caret >= month + 2)
            ++caret;
    }
    int separators = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Separators after the second are dropped: "15/03/20/24" becomes "15/03/2024". Stepping i
        // back makes the loop check the character that moved into the gap.
        if (s.at(i) != kDate || ++separators <= 2)
            continue;
        s.remove(i, 1);
        if (i < caret)
            --caret;
        --i;
    }
    // A caret just before a separator steps over it, so the next digit lands in the following
    // part.
    if (caret >= 0 && caret < s.size() && s.at(caret) == kDate)
        ++caret;
    display = s;
}

void VornDbEdit::SaveField(const QString& text)
{
    // Text that came from the field is not written back; otherwise merely showing a record would
    // put it into edit.
    if (dataSource_ == nullptr || inDataChange_)
        return;
    db::TDataSet* set = dataSource_->DataSet();
    db::TField* field = Field();
    if (set == nullptr || !set->Active() || field == nullptr)
        return;
    try {
        if (set->State() == db::TDataSetState::dsBrowse)
            set->Edit();
        if (IsDate(field->DataType())) {
            // Read as every typed date is. A blank text clears the field; a text that is no date (typing goes on,
            // or a wrong one) leaves it as it was, and posting the record refuses the text with its reason.
            if (text.trimmed().isEmpty())
                field->Clear();
            else if (const std::optional<db::TDateTime> date = DataDelTesto(text.trimmed()))
                field->SetAsDateTime(*date);
            else if (link_ != nullptr)
                link_->Modified();
        } else {
            field->SetText(text.toStdString());
        }
    } catch (...) {
        vornbase::TracciaEccezione("VornDbEdit::SaveField");
        // Any other text the field refuses marks the link as changed, so posting reads it again
        // through OnUpdateData. Dates are marked above, where the reader finds no date.
        if (link_ != nullptr && !IsDate(field->DataType()))
            link_->Modified();
    }
}

void VornDbEdit::DoEnter()
{
    TMemo::DoEnter();
    if (SelectAllOnEnter)
        selectAll();
}

void VornDbEdit::DoExit()
{
    TMemo::DoExit();
    int intLen = 0;
    int caret = 0;
    // Here a formula is replaced by its result and an emptied number reaches the field. Since
    // inChange_ is not set, DataChange is free to show the value the field now holds.
    SaveField(DeleteFormat(toPlainText(), intLen, caret));
}

void VornDbEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !MultiLine) {
        // An ignored key event goes on to the parent widget, so Enter can still work there, for
        // instance on a dialog's default button.
        event->ignore();
        return;
    }
    TMemo::keyPressEvent(event);
}

}  // namespace condavero
