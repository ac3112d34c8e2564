/*
 * Edits one row of periods, converting between the minutes stored there and the times of day on
 * screen. Name, times and the learning mark have plain controls: NewData resets them, LoadData
 * fills them and SaveData copies them back. The short name and the school year are data-bound, and
 * the year of a new record comes from the s_year_id parameter, which the opener must set
 * beforehand. SetAccess locks the learning mark once the timetable uses the period.
 */
#include "xpPeriodEditFormUnit.h"

#include "CalendarBookHelpers.h"
#include "Field.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

TxpPeriodEditForm::TxpPeriodEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward-declares TRefBookLookup, and unique_ptr needs the
// complete type to delete it.
TxpPeriodEditForm::~TxpPeriodEditForm() = default;

void TxpPeriodEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpPeriodEditForm"));
    Table->SetTableName(QStringLiteral("periods"));
    Table->KeyField = QStringLiteral("lid");
    // Created before the editors, since the year lookup below takes a reference to it; the member
    // keeps it alive as long as the form.
    m_years = std::make_unique<xp::TRefBookLookup>(this, QStringLiteral("select xp_key, Name from school_year"));
    xp::TRefBookEditors e(this);
    edtName = e.PlainText(QStringLiteral("edtName"), QStringLiteral("Название"), 255);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокр. назв."), QStringLiteral("short_name"), 10);
    edtStart = new TcxTimeEdit(ClientPanel);
    edtStart->setObjectName(QStringLiteral("edtStart"));
    edtStart->setDisplayFormat(QStringLiteral("HH:mm"));
    e.Row(QStringLiteral("Начало"), edtStart);
    edtStop = new TcxTimeEdit(ClientPanel);
    edtStop->setObjectName(QStringLiteral("edtStop"));
    edtStop->setDisplayFormat(QStringLiteral("HH:mm"));
    e.Row(QStringLiteral("Окончание"), edtStop);
    chkStatus = new TcxCheckBox(ClientPanel);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    chkStatus->setText(QStringLiteral("Учебный период"));
    e.Row(QString(), chkStatus);
    lcbSchoolYear = e.Lookup(QStringLiteral("lcbSchoolYear"), QStringLiteral("Учебный год"), QStringLiteral("s_year_id"),
                             *m_years, QStringLiteral("xp_key"), QStringLiteral("name"));
    // The year is shown but can't be changed here; NewData sets it for a new record.
    lcbSchoolYear->setEnabled(false);
    // textEdited, userTimeChanged and clicked all come from user input alone, so the setters
    // called in NewData and LoadData don't mark the record as modified.
    connect(edtName, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    for (TcxTimeEdit *t : {edtStart, edtStop})
        connect(t, &QTimeEdit::userTimeChanged, this, [this] { MarkModified(); });
    connect(chkStatus, &QCheckBox::clicked, this, [this] { MarkModified(); });
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
}

void TxpPeriodEditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
    // The year list opens together with the record table, so that the lookup can show a name for
    // s_year_id.
    m_years->Open();
}

void TxpPeriodEditForm::NewData()
{
    TxpEditForm::NewData();
    edtName->setText(QString());
    // Both times start at 00:00, which ValidateData refuses as equal, so a new period can't be
    // saved until at least one is changed.
    edtStart->setTime(QTime(0, 0));
    edtStop->setTime(QTime(0, 0));
    chkStatus->setChecked(false);
    // The list that opens the form names the year.
    const qint64 year = xp::varToInt64(GetParamManager()->GetParam(QStringLiteral("s_year_id")));
    if (xp::rowEditing(this))
        Table->FieldByName(u"s_year_id")->SetAsLargeInt(year);
}

void TxpPeriodEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const auto field = [this](const char16_t *name) { return xp::rowField(this, QString::fromUtf16(name)); };
    TField *name = field(u"name");
    edtName->setText(name ? name->AsString() : QString());
    TField *status = field(u"status");
    // Only a stored 1 ticks the box; NULL and other values leave it clear.
    chkStatus->setChecked(status && !status->IsNull() && status->AsInteger() == 1);
    TField *start = field(u"starttime");
    TField *stop = field(u"stoptime");
    // Times are counted in minutes from midnight: 510 is shown as 08:30, and SaveData turns 08:30
    // back into 510. NULL or a missing field becomes 0, that is 00:00.
    edtStart->setTime(xp::calendar::timeOfMinutes(start && !start->IsNull() ? start->AsInteger() : 0));
    edtStop->setTime(xp::calendar::timeOfMinutes(stop && !stop->IsNull() ? stop->AsInteger() : 0));
}

// A learning period that lessons are placed in keeps its mark.
void TxpPeriodEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    edtStart->setEnabled(!ReadOnly);
    edtStop->setEnabled(!ReadOnly);
    chkStatus->setEnabled(!ReadOnly);
    TField *key = xp::rowField(this, QStringLiteral("lid"));
    // Only a stored period that is ticked as a learning one needs the query; the box is read here,
    // so it must already show the record's status.
    if (IsNewRecord() || !key || key->IsNull() || !chkStatus->isChecked())
        return;
    QVariant used;
    xpDataModule()->GetValueFromSQL(used, QStringLiteral("SELECT count(*) FROM qdm_schedule WHERE period = ")
                                              + QString::number(key->AsLargeInt()));
    // Only the mark is locked; the times of a period in use stay editable.
    if (!xp::varIsEmptyOrNull(used) && xp::varToInt64(used) != 0)
        chkStatus->setEnabled(false);
}

bool TxpPeriodEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    if (xp::isBlank(edtShortName->Text(), true))
        return xp::refuseCheck(edtShortName, QStringLiteral("Укажите сокращенное название."));
    // Equality alone is refused. A period running past midnight, such as 23:30 to 00:15 (1410 and
    // 15 minutes), passes.
    if (xp::calendar::minutesOf(edtStart->time()) == xp::calendar::minutesOf(edtStop->time()))
        return xp::refuseCheck(edtStart, QStringLiteral("Время начала не может быть равно времени окончания."));
    return true;
}

void TxpPeriodEditForm::SaveData()
{
    // The plain controls have to be in the row before the base SaveData runs; short_name needs no
    // copying, as its editor is bound.
    if (Table->Active() && !Table->ReadOnly) {
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"name")->SetAsString(edtName->text());
        Table->FieldByName(u"status")->SetAsInteger(chkStatus->isChecked() ? 1 : 0);
        Table->FieldByName(u"starttime")->SetAsInteger(xp::calendar::minutesOf(edtStart->time()));
        Table->FieldByName(u"stoptime")->SetAsInteger(xp::calendar::minutesOf(edtStop->time()));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
