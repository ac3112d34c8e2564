/*
 * Adds a room, a group and a discipline to the shared restriction form and keeps the last two tied
 * to the reason. The record's reason_id field decides through reserved() whether Group and Course
 * are enabled, required and stored. The boxes form a chain: a change of year refills Group, and a
 * change of group refills Course, so saved keys have to be selected in that order. Both refills
 * drop the current selection.
 */
#include "xpScheduleRoomEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QGridLayout>
#include <QLabel>

// The deferred tag leaves the last step of creation to this constructor. The controls have to
// exist before FinishCreate, because overrides such as FormCreate and SetAccess use Room, Group
// and Course without a null check.
TxpScheduleRoomEditForm::TxpScheduleRoomEditForm(QObject *Owner) : TxpScheduleRestrictionEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpScheduleRoomEditForm::~TxpScheduleRoomEditForm() = default;

void TxpScheduleRoomEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleRoomEditForm"));
    setWindowTitle(QStringLiteral("Ограничения по аудитории"));
    Table->SetTableName(QStringLiteral("schedule_rooms"));
    Table->KeyField = QStringLiteral("id_sr");
    auto *grid = new QGridLayout(ClientPanel);
    // The shared builder goes first: it creates BeginDate, Reason and the day and pair lists that
    // the lines below use, and gives the row from which this form goes on.
    int row = buildCommonUi(grid, false);
    // The dates start disabled; SetAccess enables them once the form is known to be editable.
    BeginDate->setEnabled(false);
    EndDate->setEnabled(false);
    Room = new TqdmButtonEdit(ClientPanel);
    Room->setObjectName(QStringLiteral("Room"));
    Room->setDBTableName(QStringLiteral("rooms"));
    Room->setDBKeyFieldName(QStringLiteral("rid"));
    Room->setDBFields(QStringLiteral("name as \"Аудитория\""));
    Room->setDBLookFieldName(QStringLiteral("\"Аудитория\""));
    Room->setDBLookUpCaption(QStringLiteral("Аудитории"));
    Room->setOnChange([this](QObject *) { MarkChanged(); });
    addRow(grid, row++, QStringLiteral("Аудитория"), Room);
    addRow(grid, row++, QStringLiteral("Причина"), Reason);
    Group = new TcxComboBox(ClientPanel);
    Group->setObjectName(QStringLiteral("Group"));
    Group->setStyle(TComboBoxStyle::csDropDownList);
    Group->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("GroupPropertiesEditValueChanged"), [this] { GroupPropertiesEditValueChanged(); });
    });
    addRow(grid, row++, QStringLiteral("Группа"), Group);
    Course = new TcxComboBox(ClientPanel);
    Course->setObjectName(QStringLiteral("Course"));
    Course->setStyle(TComboBoxStyle::csDropDownList);
    Course->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("CoursePropertiesEditValueChanged"), [this] { CoursePropertiesEditValueChanged(); });
    });
    addRow(grid, row++, QStringLiteral("Дисциплина"), Course);
    // Both stay off until ReasonPropertiesChange finds the reserving reason in the record.
    Group->setEnabled(false);
    Course->setEnabled(false);
    // The row number advances only with the second widget, so an "all" box and its list share one
    // grid row.
    grid->addWidget(DaysOfWeeksAll, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(DaysOfWeek, row++, 1);
    grid->addWidget(PeriodsAll, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(Periods, row++, 1);
    // A change of the reason by the user or by code.
    connect(DataSource, &TDataSource::dataChange, this, [this](TField *field) {
        // Listening to the data source rather than to the Reason box also catches changes made by
        // code. A signal without a field is ignored; NewSubject and LoadSubject call
        // ReasonPropertiesChange themselves and do not depend on it.
        if (field && field->FieldName().compare(QStringLiteral("reason_id"), Qt::CaseInsensitive) == 0)
            Guard(QStringLiteral("ReasonPropertiesChange"), [this] { ReasonPropertiesChange(); });
    });
}

QString TxpScheduleRoomEditForm::GetAccessSection() const
{
    return QStringLiteral("Выписки по аудиториям");
}

void TxpScheduleRoomEditForm::FormCreate()
{
    TxpScheduleRestrictionEditForm::FormCreate();
    // Without a data module the form is still created, but Room is left with no connection set
    // here.
    if (xpDataModule())
        Room->setConnection(xpDataModule()->qdmConnection());
}

bool TxpScheduleRoomEditForm::reserved() const
{
    // A null reason reads as -1, which can never equal 13, so a record without a reason counts as
    // not reserved.
    return fieldInt("reason_id", -1) == ReservedReason;
}

void TxpScheduleRoomEditForm::YearPropertiesEditValueChanged()
{
    TxpScheduleRestrictionEditForm::YearPropertiesEditValueChanged();
    // Group's events are held while its items are replaced, so the refill does not run the Course
    // query for passing selections.
    Group->SetEventsLocked(true, false);
    // The exists test lists a group once even if it has several history rows for the year. The
    // left join keeps groups without an education level.
    dataModule().FillComboFromSQL(
        Group,
        xp::format(QStringLiteral("select g.gid, g.name from groupname g "
                                  "left join education_levels el on el.ideducationlevel = g.ideducationlevel "
                                  "where g.cid = -1 and exists (select 1 from group_history gh "
                                  "where gh.gid = g.gid and gh.school_year = %d) "
                                  "order by el.ideducationlevel, g.name"),
                   {SelectedYear()}),
        false, false);
    Group->SetItemIndex(-1);
    Group->SetEventsLocked(false, true);
}

void TxpScheduleRoomEditForm::ReasonPropertiesChange()
{
    // The selections are emptied on every call, even when the reason is still 13, so a caller that
    // wants to show saved keys has to select them afterwards.
    const bool on = reserved();
    Group->setEnabled(on && !ReadOnly);
    Course->setEnabled(on && !ReadOnly);
    Group->SetItemIndex(-1);
    Course->SetItemIndex(-1);
}

void TxpScheduleRoomEditForm::GroupPropertiesEditValueChanged()
{
    MarkChanged();
    Course->SetEventsLocked(true, false);
    // One discipline can be reached through several curricula; the group by reduces it to one
    // item. The coalesce matters because joining a null course_index to the title would make the
    // whole caption null. With no group selected the query runs with key 0.
    dataModule().FillComboFromSQL(
        Course,
        xp::format(QStringLiteral("select c.cid, c.title || ' ' || coalesce(c.course_index, '') from courses c "
                                  "join curriculum_detail cd on cd.cid = c.cid "
                                  "join curriculum cu on cu.idcurriculum = cd.idcurriculum "
                                  "join qualif_demands qd on qd.q_demand_id = cu.q_demand_id "
                                  "join studyyears2curriculum s2c on s2c.idcurriculum = cu.idcurriculum "
                                  "join groupname g on g.f_militaryprofession = qd.mpid and g.syid = s2c.syid "
                                  "where g.gid = %d group by c.cid, c.title, c.course_index "
                                  "order by c.title, c.course_index"),
                   {qint32(GetSelectedKey(Group, 0))}),
        false, false);
    Course->SetItemIndex(-1);
    Course->SetEventsLocked(false, true);
}

void TxpScheduleRoomEditForm::CoursePropertiesEditValueChanged()
{
    MarkChanged();
}

void TxpScheduleRoomEditForm::NewSubject(IxpScheduleRestrictionList *List)
{
    // The reason is emptied before ReasonPropertiesChange reads it, so a new record starts with
    // Group and Course disabled.
    Table->FieldByName(u"reason_id")->Clear();
    ReasonPropertiesChange();
    // List is null when the form was not opened from a list of its kind, and a key of 0 means that
    // the list has no room selected; in both cases no room is preset.
    if (List && List->RestrictionSubjectKey() > 0)
        Room->ShowValueOf(List->RestrictionSubjectKey());
}

void TxpScheduleRoomEditForm::LoadSubject()
{
    Room->ShowValueOf(fieldInt("rid"));
    // This has to come before the selections below, since it clears both boxes.
    ReasonPropertiesChange();
    if (reserved()) {
        // Group goes first: its change event fills Course with that group's disciplines, and only
        // then can the saved cid be found there. In the opposite order the refill would drop the
        // discipline.
        SelectKey(Group, fieldInt("gid"));
        SelectKey(Course, fieldInt("cid"));
    }
}

bool TxpScheduleRoomEditForm::ValidateSubject()
{
    if (Room->KeyValue() <= 0)
        return refuse(QStringLiteral("Укажите аудиторию."), Room);
    return true;
}

bool TxpScheduleRoomEditForm::ValidateTail()
{
    // Group and discipline are required only for the reserving reason. With reason 13, a group
    // chosen and no discipline, the save is refused with the focus on Course; with another reason
    // both checks are skipped.
    if (reserved()) {
        if (GetSelectedKey(Group, 0) <= 0)
            return refuse(QStringLiteral("Укажите группу."), Group);
        if (GetSelectedKey(Course, 0) <= 0)
            return refuse(QStringLiteral("Укажите дисциплину."), Course);
    }
    return TxpScheduleRestrictionEditForm::ValidateTail();
}

void TxpScheduleRoomEditForm::StoreSubject()
{
    Table->FieldByName(u"rid")->SetAsInteger(Room->KeyValue());
    TField *gid = Table->FieldByName(u"gid");
    TField *cid = Table->FieldByName(u"cid");
    if (reserved()) {
        gid->SetAsInteger(qint32(GetSelectedKey(Group, 0)));
        cid->SetAsInteger(qint32(GetSelectedKey(Course, 0)));
    } else {
        // Any other reason clears both keys, so a record changed from reason 13 does not keep the
        // group and discipline it was reserved for.
        gid->Clear();
        cid->Clear();
    }
}

void TxpScheduleRoomEditForm::SetAccess()
{
    // The states set by the reason are read before the base call, so they hold whatever that call
    // does to the controls. This method can only switch the two boxes off; ReasonPropertiesChange
    // is what switches them on.
    const bool groupOn = Group->isEnabled();
    const bool courseOn = Course->isEnabled();
    TxpScheduleRestrictionEditForm::SetAccess();
    Room->setEnabled(!ReadOnly);
    BeginDate->setEnabled(!ReadOnly);
    EndDate->setEnabled(!ReadOnly);
    Group->setEnabled(groupOn && !ReadOnly);
    Course->setEnabled(courseOn && !ReadOnly);
}
