/*
 * Edits one teacher's restriction on top of the shared restriction form. Mid is not bound to the
 * dataset, so the teacher's key is carried by hand: NewSubject or LoadSubject puts it into the
 * picker, ValidateSubject checks it, and StoreSubject writes it to the record's mid field.
 */
#include "xpScheduleTeacherEditFormUnit.h"

#include "Field.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QGridLayout>
#include <QLabel>

TxpScheduleTeacherEditForm::TxpScheduleTeacherEditForm(QObject *Owner)
    : TxpScheduleRestrictionEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpScheduleTeacherEditForm::~TxpScheduleTeacherEditForm() = default;

void TxpScheduleTeacherEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleTeacherEditForm"));
    setWindowTitle(QStringLiteral("Ограничения по преподавателю"));
    Table->SetTableName(QStringLiteral("schedule_teachers"));
    Table->KeyField = QStringLiteral("id_st");
    auto *grid = new QGridLayout(ClientPanel);
    int row = buildCommonUi(grid, true);
    Mid = new TqdmButtonEdit(ClientPanel);
    Mid->setObjectName(QStringLiteral("Mid"));
    Mid->setDBTableName(QStringLiteral("people"));
    Mid->setDBKeyFieldName(QStringLiteral("mid"));
    // concat_ws skips null parts, so a person without a patronymic still gets a full name. The
    // alias, quotes included, has to match the look field name set below.
    Mid->setDBFields(QStringLiteral(
        "cast(concat_ws(' ', lastname, firstname, patronymic) as varchar(254)) as \"ФИО преподавателя\""));
    Mid->setDBLookFieldName(QStringLiteral("\"ФИО преподавателя\""));
    Mid->setDBFilter(QStringLiteral("xp_fmid_is_work_teacher(mid) = 1"));
    Mid->setDBLookUpCaption(QStringLiteral("Сотрудник"));
    // Without a data binding the form would not notice a new choice, so it is reported here.
    Mid->setOnChange([this](QObject *) { MarkChanged(); });
    addRow(grid, row++, QStringLiteral("Преподаватель"), Mid);
    addRow(grid, row++, QStringLiteral("Причина"), Reason);
    grid->addWidget(DaysOfWeeksAll, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(DaysOfWeek, row++, 1);
    grid->addWidget(PeriodsAll, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(Periods, row++, 1);
}

QString TxpScheduleTeacherEditForm::GetAccessSection() const
{
    return QStringLiteral("Выписки по преподавателям");
}

void TxpScheduleTeacherEditForm::FormCreate()
{
    TxpScheduleRestrictionEditForm::FormCreate();
    if (xpDataModule())
        Mid->setConnection(xpDataModule()->qdmConnection());
}

void TxpScheduleTeacherEditForm::NewSubject(IxpScheduleRestrictionList *List)
{
    // The current user is only the first proposal. A positive key from the opening list replaces
    // it: user 12 and list key 40 give 40, while list key 0 leaves 12.
    if (TxpUserInfo *user = xpApp().GetUserInfo())
        Mid->ShowValueOf(user->Mid);
    if (List && List->RestrictionSubjectKey() > 0)
        Mid->ShowValueOf(List->RestrictionSubjectKey());
}

void TxpScheduleTeacherEditForm::LoadSubject()
{
    Mid->ShowValueOf(fieldInt("mid"));
}

bool TxpScheduleTeacherEditForm::ValidateSubject()
{
    if (Mid->KeyValue() <= 0)
        return refuse(QStringLiteral("Укажите преподавателя."), Mid);
    return true;
}

void TxpScheduleTeacherEditForm::StoreSubject()
{
    Table->FieldByName(u"mid")->SetAsInteger(Mid->KeyValue());
}

void TxpScheduleTeacherEditForm::SetAccess()
{
    // The base goes first, so Mid follows ReadOnly as it stands after that call.
    TxpScheduleRestrictionEditForm::SetAccess();
    Mid->setEnabled(!ReadOnly);
}
