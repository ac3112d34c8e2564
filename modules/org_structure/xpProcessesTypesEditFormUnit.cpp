/*
 * Edits one row of the "processes" table: names, kind, calendar colour and flags. Text and check
 * boxes are bound to their fields, while the kind and the colour live only in the combo and the
 * panel's palette. LoadData and NewData fill those two, and SaveData writes them back to the row.
 * SaveData also derives three flags from the kind through a table that runs parallel to Kinds(),
 * so the two must keep the same order and length.
 */
#include "xpProcessesTypesEditFormUnit.h"

#include "ColorPalette.h"
#include "Colors.h"
#include "Field.h"
#include "RefBookForm.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <iterator>

namespace {

// What each kind sets on save: on_sessions, is_independent, out_schedule.
struct TProcessKindFlags
{
    bool OnSessions;
    bool IsIndependent;
    bool OutSchedule;
};

// The row number is the item number in Kinds(). Row 5, for example, belongs to "Нерабочее время"
// and sets out_schedule alone.
constexpr TProcessKindFlags ProcessKindFlags[] = {
    {true, false, false},  {false, false, false}, {false, false, false}, {false, false, false},
    {false, true, false},  {false, false, true},  {false, false, false},
};

} // namespace

TxpProcessesTypesEditForm::TxpProcessesTypesEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The position in this list is what summary_group stores. Inserting or moving an entry would
// change the meaning of rows already saved; a new kind belongs at the end, with its own row in
// ProcessKindFlags.
QStringList TxpProcessesTypesEditForm::Kinds()
{
    return {QStringLiteral("Занятия по расписанию"), QStringLiteral("Практики"), QStringLiteral("Сессия"),
            QStringLiteral("ГИА"),                   QStringLiteral("Самостоятельная работа"),
            QStringLiteral("Нерабочее время"),       QStringLiteral("Контроль в течение семестра")};
}

void TxpProcessesTypesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpProcessesTypesEditForm"));
    setWindowTitle(QStringLiteral("Типы учебных процессов"));
    Table->SetTableName(QStringLiteral("processes"));
    Table->KeyField = QStringLiteral("pid");
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 150);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокращение"), QStringLiteral("shortname"), 10);
    cbKind = e.PlainCombo(QStringLiteral("cbKind"), QStringLiteral("Вид учебного процесса"), Kinds());
    // "activated" comes only from the user's choice, so SetItemIndex in NewData and LoadData
    // doesn't mark the record as modified.
    connect(cbKind, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    chkOutSchedule = e.Check(QStringLiteral("chkOutSchedule"), QStringLiteral("Выкл.при подготовке расписания"),
                             QStringLiteral("out_schedule"));
    chkOnCalendar = e.Check(QStringLiteral("chkOnCalendar"), QStringLiteral("использовать в календарном учебном графике"),
                            QStringLiteral("on_calendar"));
    auto *colours = new QWidget(ClientPanel);
    colours->setObjectName(QStringLiteral("pnlColours"));
    auto *row = new QHBoxLayout(colours);
    row->setContentsMargins(0, 0, 0, 0);
    PanelColor = new QFrame(colours);
    PanelColor->setObjectName(QStringLiteral("PanelColor"));
    PanelColor->setFrameShape(QFrame::Box);
    PanelColor->setMinimumSize(48, 48);
    // The colour is kept in the palette's Window role, which a child frame paints only when it
    // fills its own background.
    PanelColor->setAutoFillBackground(true);
    // A QFrame has no click signal, so its mouse presses are caught in eventFilter.
    PanelColor->installEventFilter(this);
    ColorPalette1 = new TColorPalette(colours);
    ColorPalette1->setObjectName(QStringLiteral("ColorPalette1"));
    ColorPalette1->OnClick = [this](QObject *) {
        Guard(QStringLiteral("ColorPalette1Click"), [this] { ColorPalette1Click(); });
    };
    row->addWidget(PanelColor);
    row->addWidget(ColorPalette1);
    row->addStretch(1);
    e.Row(QStringLiteral("Цвет для календаря"), colours);
    chkIsExam = e.Check(QStringLiteral("chkIsExam"), QStringLiteral("Экзамен"), QStringLiteral("is_exam"));
    chkOnSessions = e.Check(QStringLiteral("chkOnSessions"), QStringLiteral("Сессия"), QStringLiteral("on_sessions"));
    chkIsIndependent =
        e.Check(QStringLiteral("chkIsIndependent"), QStringLiteral("Самостоятельная работа"), QStringLiteral("is_independent"));
    // Hidden but still bound to their fields. on_sessions and is_independent are set from the kind
    // on save; is_exam isn't touched there.
    for (QWidget *w : {static_cast<QWidget *>(chkIsExam), static_cast<QWidget *>(chkOnSessions),
                       static_cast<QWidget *>(chkIsIndependent)})
        w->setVisible(false);
    setPanelColour(Qt::white);
}

bool TxpProcessesTypesEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only a left press on the colour panel is consumed; other events go on to the base.
    if (Watched == PanelColor && Event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
        Guard(QStringLiteral("PanelColorClick"), [this] { PanelColorClick(); });
        return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

void TxpProcessesTypesEditForm::setPanelColour(const QColor &Colour)
{
    QPalette p = PanelColor->palette();
    p.setColor(QPalette::Window, Colour);
    PanelColor->setPalette(p);
}

QColor TxpProcessesTypesEditForm::PanelColour() const
{
    return PanelColor->palette().color(QPalette::Window);
}

void TxpProcessesTypesEditForm::PanelColorClick()
{
    // A click on the panel itself takes the colour back to white, the same value a new record or
    // an empty field shows.
    setPanelColour(Qt::white);
    MarkModified();
}

void TxpProcessesTypesEditForm::ColorPalette1Click()
{
    if (!ColorPalette1->Color().isValid())
        return;
    setPanelColour(ColorPalette1->Color());
    MarkModified();
}

void TxpProcessesTypesEditForm::NewData()
{
    TxpEditForm::NewData();
    cbKind->SetItemIndex(0);
    setPanelColour(Qt::white);
    // The flags can be written only while the row is being inserted or edited; the kind and colour
    // above need no row.
    if (!xp::rowEditing(this))
        return;
    for (const char16_t *flag : {u"is_exam", u"out_schedule", u"on_sessions", u"on_calendar"})
        Table->FieldByName(QString::fromUtf16(flag))->SetAsBoolean(false);
}

void TxpProcessesTypesEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *colour = xp::rowField(this, QStringLiteral("color"));
    setPanelColour(colour && !colour->IsNull() ? xp::tcolorToQColor(colour->AsInteger()) : QColor(Qt::white));
    TField *kind = xp::rowField(this, QStringLiteral("summary_group"));
    // An empty field counts as kind 0, but a number outside the list leaves the combo without a
    // choice: with seven kinds, 6 selects the last one and 7 gives -1.
    const int index = kind && !kind->IsNull() ? kind->AsInteger() : 0;
    cbKind->SetItemIndex(index >= 0 && index < cbKind->count() ? index : -1);
}

bool TxpProcessesTypesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите Название."));
    return true;
}

// The kind overrides the flags, whatever their boxes show.
void TxpProcessesTypesEditForm::SaveData()
{
    if (Table->Active() && !Table->ReadOnly) {
        // Fields can be assigned only in an edit state, so a row that is merely being browsed is
        // switched first.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"color")->SetAsInteger(xp::qcolorToTColor(PanelColour()));
        // No choice is stored as kind 0, so summary_group is never written as negative.
        const int kind = cbKind->ItemIndex() < 0 ? 0 : cbKind->ItemIndex();
        Table->FieldByName(u"summary_group")->SetAsInteger(kind);
        // The range check keeps the lookup inside the array if Kinds() has more entries than the
        // flags table. With kind 4 the row is {false, true, false}, so only is_independent is
        // stored as true.
        const TProcessKindFlags &flags = ProcessKindFlags[kind < int(std::size(ProcessKindFlags)) ? kind : 0];
        Table->FieldByName(u"is_independent")->SetAsBoolean(flags.IsIndependent);
        Table->FieldByName(u"on_sessions")->SetAsBoolean(flags.OnSessions);
        Table->FieldByName(u"out_schedule")->SetAsBoolean(flags.OutSchedule);
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
