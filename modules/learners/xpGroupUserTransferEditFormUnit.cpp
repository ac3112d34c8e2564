/*
 * Edits one movement of a learner between main study groups: enrolment, transfer to the next
 * course, transfer to another group, dismissal or graduation. The chosen status drives the form:
 * its numeric type decides which group editors and year list appear, its text type decides the
 * labels and the later checks. Date, status and target group all feed ResolveTransferYear, which
 * works out the school year and refills the group lists for a new record. ValidateData then checks
 * the new movement against the learner's earlier ones, and SaveData writes the row together with
 * the SQL that closes his old subgroups and records a dismissal. An existing record shows its
 * stored status, and its status and groups stay locked.
 */
#include "xpGroupUserTransferEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Separates the statements of the batch that LeavingBatch builds and SaveData executes.
const QString GutCrLf = QStringLiteral("\r\n");

// The learner counts as being in a group after these statuses.
const char *const GutStatusesSql =
    "SELECT s.xp_key, s.name FROM xp_status s "
    "WHERE s.xp_key = ANY(CASE WHEN EXISTS(SELECT 1 FROM (SELECT xp_status, "
    "ROW_NUMBER() OVER(PARTITION BY mid ORDER BY xp_date DESC, xp_key DESC) AS rn "
    "FROM groupuser_transfer WHERE mid = %d) l WHERE l.rn = 1 AND xp_status IN (1,2,3,7,9,12,13)) "
    "THEN ARRAY[1,2,4,5,6,8,12,14] ELSE ARRAY[3,7,9,11,13,14] END) "
    "ORDER BY type_id, name";

// The study period of every school year for a group: from the earliest
// start to the latest end of its terms, a term's period being the group's
// term-limit row of that year, else the term's own dates; a year without
// terms has its calendar span. The six candidates for a date.
const char *const GutYearCandidatesSql =
    "WITH p AS (SELECT sy.xp_key, sy.begdate, sy.enddate, "
    "coalesce(min(coalesce(tl.period_start, to_date(nullif(t.term_begin, ''), 'DD.MM.YYYY'))), sy.begdate) AS sb, "
    "coalesce(max(coalesce(tl.period_finish, to_date(nullif(t.term_end, ''), 'DD.MM.YYYY'))), sy.enddate) AS se "
    "FROM school_year sy "
    "LEFT JOIN terms t ON t.year = sy.xp_key "
    "LEFT JOIN group_history gh ON gh.gid = %0:d AND gh.school_year = sy.xp_key "
    "LEFT JOIN term_limits tl ON tl.trmid = t.trmid AND tl.id IN (gh.trimid, gh.trimid2) "
    "WHERE sy.main IS NULL GROUP BY sy.xp_key, sy.begdate, sy.enddate) "
    "SELECT coalesce((SELECT xp_key FROM p WHERE %1:s BETWEEN begdate AND enddate ORDER BY xp_key LIMIT 1), 0) AS y, "
    "coalesce((SELECT xp_key FROM p WHERE %1:s BETWEEN sb AND se ORDER BY xp_key LIMIT 1), 0) AS y0, "
    "coalesce((SELECT xp_key FROM p WHERE sb <= %1:s ORDER BY sb DESC, xp_key LIMIT 1), 0) AS y1, "
    "coalesce((SELECT xp_key FROM p WHERE se >= %1:s ORDER BY se, xp_key LIMIT 1), 0) AS y2, "
    "coalesce((SELECT xp_key FROM p WHERE begdate <= %1:s ORDER BY begdate DESC, xp_key LIMIT 1), 0) AS y3, "
    "coalesce((SELECT xp_key FROM p WHERE enddate >= %1:s ORDER BY enddate, xp_key LIMIT 1), 0) AS y4";

// SQL for a group's caption; the query around it must alias groupname as g and group_history as
// gh. The name and course of the history row win, so a group renamed since then is listed as it
// was in that year, and the group's own values serve when it has no row.
const char *const GutGroupText =
    "CONCAT_WS(' ', COALESCE(gh.name, g.name), CONCAT('(',COALESCE(gh.year, g.year)::varchar,' курс)'))";

// isHidden tells the widget's own state, while isVisible is false for each child until the form is
// on screen. The status rules and LoadData may ask before that, so isVisible would give them the
// wrong answer.
bool gutShown(const QWidget *W)
{
    return !W->isHidden();
}

void gutShow(QWidget *W, bool Shown)
{
    W->setVisible(Shown);
}

} // namespace

// The base class is told to defer its creation, so that the controls exist before FinishCreate
// completes it.
TxpGroupUserTransferEditForm::TxpGroupUserTransferEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpGroupUserTransferEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpGroupUserTransferEditForm"));
    // Table and key are named here, before NewData or LoadData touch any field.
    Table->SetTableName(QStringLiteral("groupuser_transfer"));
    Table->KeyField = QStringLiteral("xp_key");

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    auto label = [this](const char *Name, const QString &Caption) { return xp::record_form::Label(ClientPanel, Name, Caption); };
    auto combo = [this](const char *Name) { return xp::record_form::FixedListCombo(ClientPanel, Name); };
    // Lays out one line of the grid; row is captured by reference, so the order of the calls is
    // the order on screen.
    auto line = [&](QLabel *Label, QWidget *Editor, QWidget *Second = nullptr) {
        grid->addWidget(Label, row, 0);
        grid->addWidget(Editor, row, 1);
        if (Second)
            grid->addWidget(Second, row, 2);
        ++row;
    };

    Label2 = label("Label2", QStringLiteral("Статус"));
    StatusEdit = combo("StatusEdit");
    line(Label2, StatusEdit);
    Label6 = label("Label6", QStringLiteral("Дата"));
    DateEdit = xp::record_form::DBDate(ClientPanel, DataSource, "DateEdit", "xp_date");
    // The date starts locked; LoadData opens it for a learner's sole movement that has no date
    // yet.
    DateEdit->setEnabled(false);
    line(Label6, DateEdit);
    // Each group has two editors side by side: a list to choose from for a new record, and a text
    // bound to the stored caption for an existing one. StatusEditChange shows one or the other.
    Label3 = label("Label3", QStringLiteral("Группа откуда"));
    GroupFromEdit = combo("GroupFromEdit");
    GroupFromEdit->setEnabled(false);
    GroupFromTextEdit = xp::record_form::DBText(ClientPanel, DataSource, "GroupFromTextEdit", "group_from_text");
    line(Label3, GroupFromEdit, GroupFromTextEdit);
    Label4 = label("Label4", QStringLiteral("Группа куда"));
    GroupToEdit = combo("GroupToEdit");
    GroupToTextEdit = xp::record_form::DBText(ClientPanel, DataSource, "GroupToTextEdit", "group_to_text");
    line(Label4, GroupToEdit, GroupToTextEdit);
    // Nothing about groups is shown until a status is known: StatusEditChange then shows the
    // editors and StatusEditPropertiesChange the labels.
    for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                       static_cast<QWidget *>(GroupFromEdit), static_cast<QWidget *>(GroupToEdit),
                       static_cast<QWidget *>(GroupFromTextEdit), static_cast<QWidget *>(GroupToTextEdit)})
        w->hide();
    Label1 = label("Label1", QStringLiteral("Приказ"));
    PrikazEdit = new TqdmButtonEdit(ClientPanel);
    PrikazEdit->setObjectName(QStringLiteral("PrikazEdit"));
    // The text can't be typed, because it has to agree with order_id; the picker sets both.
    PrikazEdit->setReadOnly(true);
    Button1 = new TAdvGlowButton(ClientPanel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setCaption(QStringLiteral("Все"));
    // Both order buttons share one handler; Tag 1 tells it to leave out the limit on the order's
    // age.
    Button1->setProperty("Tag", 1);
    line(Label1, PrikazEdit, Button1);
    Label5 = label("Label5", QStringLiteral("Причина отчисления"));
    StatusDismiss = new TcxComboBox(ClientPanel);
    StatusDismiss->setObjectName(QStringLiteral("StatusDismiss"));
    // The reasons are suggestions: other text may be typed, up to 100 characters.
    StatusDismiss->setEditable(true);
    StatusDismiss->setMaxLength(100);
    for (const char *reason : {"Не заключение контракта", "Недисциплинированность", "Неуспеваемость",
                               "Состояние здоровья", "Нежелание учиться", "Другое"})
        StatusDismiss->addItem(QString::fromUtf8(reason));
    StatusDismiss->setCurrentIndex(-1);
    line(Label5, StatusDismiss);
    Label5->hide();
    StatusDismiss->hide();
    cbSchoolYear = combo("cbSchoolYear");
    grid->addWidget(cbSchoolYear, row++, 1);
    cbSchoolYear->hide();
    grid->setRowStretch(row, 1);

    // A status change has two handlers. StatusEditChange sets the numeric type, the group editors
    // and the year, StatusEditPropertiesChange the labels and the dismissal reason; both set
    // StatusType.
    StatusEdit->setOnChange([this](QObject *) { Guard(QStringLiteral("StatusEditChange"), [this] { StatusEditChange(); }); });
    StatusEdit->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("StatusEditPropertiesChange"), [this] { StatusEditPropertiesChange(); });
    });
    StatusDismiss->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("StatusEditPropertiesChange"), [this] { StatusEditPropertiesChange(); });
    });
    // textChanged, unlike textEdited, also reports text set by code, so DateEditChange has to cope
    // with a table that is not open yet.
    connect(DateEdit, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("DateEditChange"), [this] { DateEditChange(); }); });
    GroupToEdit->setOnCloseUp([this](QObject *) { Guard(QStringLiteral("GroupToEditCloseUp"), [this] { GroupToEditCloseUp(); }); });
    PrikazEdit->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("PrikazEditPropertiesButtonClick"), [this] { PrikazEditPropertiesButtonClick(PrikazEdit); });
    });
    connect(Button1, &QAbstractButton::clicked, this, [this] {
        Guard(QStringLiteral("PrikazEditPropertiesButtonClick"), [this] { PrikazEditPropertiesButtonClick(Button1); });
    });
}

void TxpGroupUserTransferEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // A deliberately late start value: until MinDate is lowered, ValidateData refuses new
    // movements dated before 1 January 3000.
    MinDate = QDate(3000, 1, 1);
}

void TxpGroupUserTransferEditForm::FormShow()
{
    TxpEditForm::FormShow();
    SaveButton->setEnabled(!ReadOnly);
    // The caption tells the user that a locked movement is changed by deleting it and creating it
    // again.
    if (ReadOnly)
        setWindowTitle(QStringLiteral("Изменение невозможно! Для изменения удалите и заново создайте статус."));
}

void TxpGroupUserTransferEditForm::SetAccess()
{
    // Status and groups of a stored movement are fixed, since its subgroup rows were written from
    // them; the order may still be picked again.
    if (!IsNewRecord()) {
        StatusEdit->setEnabled(false);
        GroupFromEdit->setEnabled(false);
        GroupToEdit->setEnabled(false);
        PrikazEdit->setEnabled(true);
    }
    TxpEditForm::SetAccess();
    // The order pickers write the row: a read-only form offers none.
    if (ReadOnly)
        for (QWidget *w : {static_cast<QWidget *>(PrikazEdit), static_cast<QWidget *>(Button1)})
            w->setEnabled(false);
}

QDate TxpGroupUserTransferEditForm::MovementDate() const
{
    const QDate d = DateEdit->Date();
    // Day numbers below 10 stand for no date.
    if (!d.isValid() || d < QDate(1899, 12, 30).addDays(10))
        return QDate();
    return d;
}

// Maps a status key to the order subtype whose orders may justify it. The picker looks the text up
// in order_sub_type by equality, so it must match the stored name exactly. Several statuses share
// a subtype: 5, 6 and 8 all lead to dismissal orders. A key without a case, such as 14, gives an
// empty name.
QString TxpGroupUserTransferEditForm::OrderSubTypeName(qint32 StatusKey)
{
    switch (StatusKey) {
    case 1:
    case 12:
        return QStringLiteral("о переводе на следующий курс");
    case 2:
    case 9:
        return QStringLiteral("о переводе в другую группу");
    case 3:
        return QStringLiteral("о восстановлении");
    case 4:
        return QStringLiteral("о выпуске");
    case 5:
    case 6:
    case 8:
        return QStringLiteral("об отчислении");
    case 7:
    case 11:
    case 13:
        return QStringLiteral("о приеме");
    default:
        return QString();
    }
}

// Prepares an empty movement dated today. The learner's key and the date are set before the lists
// are filled, because the later steps use them.
void TxpGroupUserTransferEditForm::NewData()
{
    setWindowTitle(QStringLiteral("Новая запись"));
    TxpEditForm::NewData();
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(Mid);
    const QDate today = xp::today();
    DateEdit->setDate(today);
    Table->FieldByName(QStringLiteral("xp_date"))->SetAsDateTime(today.startOfDay());
    FillStatuses();
    // The learner's present main group: cid -1 marks main-group rows, as opposed to the subgroups
    // of a discipline. The lowest gid wins if he is in several, and 0 means he is in none.
    CurrentGroup = xp::sqlInt(xp::format(
        QStringLiteral("select coalesce((select min(g.gid) from groupuser gu join groupname g on g.gid=gu.gid and "
                       "g.cid=-1 and xp_is_main_group(g.owner_gid) where gu.mid=%d),0)"),
        {Mid}));
    cbSchoolYear->hide();
    // The year list has just been hidden, so this call merely empties it. The year and the group
    // lists are filled once a status is chosen and StatusEditChange shows the list.
    ResolveTransferYear(0, MovementDate());
    for (QWidget *w : {static_cast<QWidget *>(GroupFromEdit), static_cast<QWidget *>(GroupToEdit),
                       static_cast<QWidget *>(GroupFromTextEdit), static_cast<QWidget *>(GroupToTextEdit)}) {
        w->hide();
        w->setEnabled(false);
    }
}

void TxpGroupUserTransferEditForm::LoadData()
{
    setWindowTitle(QStringLiteral("Изменение"));
    TxpEditForm::LoadData();
    TField *date = Table->FieldByName(QStringLiteral("xp_date"));
    const int rows = xp::sqlInt(xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid=%d"), {Mid}));
    // A date can be entered when it is missing and this is the learner's sole movement, so no
    // other row can conflict with its order in time.
    DateEdit->setEnabled(date->IsNull() && rows == 1);
    // Selecting the stored status in here runs the status rules, so StatusType and the visibility
    // of the year list, both read below, are already set.
    FillStatuses();
    PrikazEdit->setText(xp::fieldText(*Table, "prikaz"));
    if (StatusType == QStringLiteral("Отчисление")) {
        Label5->show();
        StatusDismiss->show();
        // The reason is kept in dismissed_people by learner, not in the movement row, and is shown
        // here without being editable.
        StatusDismiss->setEditText(
            xp::sqlText(QStringLiteral("select coalesce(name, '') from dismissed_people where mid=") + QString::number(Mid)));
        StatusDismiss->setEnabled(false);
    } else {
        Label5->hide();
        StatusDismiss->hide();
    }
    if (gutShown(cbSchoolYear)) {
        // AND binds tighter than OR: a stored transfer_year of 7 lists year 7 alone, while 0 or
        // less lists the years whose calendar span holds the movement's date.
        dataModule().FillComboFromSQL(
            cbSchoolYear,
            xp::format(QStringLiteral("select sy.xp_key, sy.name from school_year sy where sy.xp_key=%0:d or %0:d<=0 and %1:s "
                                      "between sy.begdate and sy.enddate "),
                       {xp::fieldInt(*Table, "transfer_year"), SqlDateLiteral(xp::fieldDate(*Table, "xp_date"))}),
            false, false);
        cbSchoolYear->setCurrentIndex(cbSchoolYear->count() > 0 ? 0 : -1);
        cbSchoolYear->setEnabled(false);
    }
    for (QWidget *w : {static_cast<QWidget *>(GroupFromEdit), static_cast<QWidget *>(GroupToEdit),
                       static_cast<QWidget *>(GroupFromTextEdit), static_cast<QWidget *>(GroupToTextEdit)}) {
        w->hide();
        w->setEnabled(false);
    }
}

// Fills the status list. A new record gets the statuses that may follow the learner's latest
// movement and starts with no choice; an existing one gets the full list, so that its stored
// status can be found whatever came after it.
void TxpGroupUserTransferEditForm::FillStatuses()
{
    StatusTypeId = 0;
    // Filled silently; the choice afterwards runs the status rules.
    StatusEdit->SetEventsLocked(true, false);
    const bool isNew = IsNewRecord();
    if (isNew)
        dataModule().FillComboFromSQL(StatusEdit, xp::format(QString::fromUtf8(GutStatusesSql), {Mid}), false, false);
    else
        dataModule().FillComboFromSQL(StatusEdit, QStringLiteral("SELECT xp_key, name from xp_status order by xp_key"), false,
                                      false);
    StatusEdit->setCurrentIndex(-1);
    StatusEdit->SetEventsLocked(false, false);
    const int status = xp::fieldInt(*Table, "xp_status");
    if (!isNew && status > 0)
        SelectComboByKey(StatusEdit, status);
}

// Applies the numeric type of the chosen status: which groups are shown, whether the target can be
// chosen, whether a year applies. For a new record it then resolves the year and refills the group
// lists.
void TxpGroupUserTransferEditForm::StatusEditChange()
{
    const qint64 key = GetSelectedKey(StatusEdit, 0);
    PrikazEdit->setEnabled(key > 0 && !ReadOnly);
    Button1->setEnabled(key > 0 && !ReadOnly);
    StatusType.clear();
    StatusTypeId = 0;
    // One status row gives two classifications: the text type is compared in the checks and
    // labels, the number picks the editors here and the year in ResolveTransferYear. With no
    // status chosen both stay empty.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select \"Type\", type_id from xp_status where xp_key=%d"), {key}));
    if (q && !q->Eof()) {
        StatusType = xp::fieldText(*q, "Type");
        StatusTypeId = xp::fieldInt(*q, "type_id");
    }
    const bool isNew = IsNewRecord();
    // These types involve neither a source nor a target group, and no school year either.
    switch (StatusTypeId) {
    case -2:
    case -1:
        if (isNew) {
            GroupFromEdit->hide();
            GroupToEdit->hide();
            GroupToEdit->setEnabled(false);
        } else {
            GroupFromTextEdit->hide();
            GroupToTextEdit->hide();
        }
        break;
    // Next course: the learner stays in his group and only its course changes, so the target is
    // shown but locked; FillGroupsTo sets it to the source group.
    case 1:
        if (isNew) {
            GroupFromEdit->show();
            GroupToEdit->show();
            GroupToEdit->setEnabled(false);
        } else {
            GroupFromTextEdit->show();
            GroupToTextEdit->show();
        }
        break;
    // Leaving: there is a source and no target, and SaveData stores 0 for the hidden one.
    case 2:
        if (isNew) {
            GroupFromEdit->show();
            GroupToEdit->hide();
            GroupToEdit->setEnabled(false);
        } else {
            GroupFromTextEdit->show();
            GroupToTextEdit->hide();
        }
        break;
    // Enrolment: there is no source group, and the target must be chosen.
    case 3:
        if (isNew) {
            GroupFromEdit->hide();
            GroupToEdit->show();
            GroupToEdit->setEnabled(true);
        } else {
            GroupFromTextEdit->hide();
            GroupToTextEdit->show();
        }
        break;
    // Another group: both are shown and the target must be chosen.
    case 4:
        if (isNew) {
            GroupFromEdit->show();
            GroupToEdit->show();
            GroupToEdit->setEnabled(true);
        } else {
            GroupFromTextEdit->show();
            GroupToTextEdit->show();
        }
        break;
    default:
        break;
    }
    // Must come before ResolveTransferYear, which stops early while the year list is hidden.
    gutShow(cbSchoolYear, StatusTypeId != -2 && StatusTypeId != -1);
    if (isNew)
        ResolveTransferYear(qint32(GetSelectedKey(GroupToEdit, 0)), MovementDate());
}

// Finds the first school year, among those with main null, that begins on or after the end of
// Year, or gives Fallback when there is none. For a year from 01.09.2022 to 31.08.2023 that is
// normally the one starting 01.09.2023.
qint32 TxpGroupUserTransferEditForm::NextSchoolYear(qint32 Year, qint32 Fallback)
{
    return xp::sqlInt(xp::format(QStringLiteral("select coalesce((select n.xp_key from school_year n, school_year c where "
                                                "c.xp_key=%0:d and n.main is null and n.begdate >= c.enddate "
                                                "order by n.begdate, n.xp_key limit 1),%1:d)"),
                                 {Year, Fallback}));
}

bool TxpGroupUserTransferEditForm::GroupHasNextYear(qint32 Group, qint32 Year)
{
    // The fallback 0 tells a missing next year from a real key.
    const qint32 next = NextSchoolYear(Year, 0);
    if (next <= 0)
        return false;
    return xp::sqlInt(xp::format(QStringLiteral("select count(*) from group_history where gid=%d and school_year=%d"),
                                 {Group, next}))
           > 0;
}

// Works out the school year a movement counts for, puts it in the year list and, for a new record,
// refills both group lists. Group matters because its own term limits can move the study period.
// For types 1 and 2, earlier movements without a stored year count by date with a shift of two
// months: a year from 01.09.2023 to 31.08.2024 covers 01.11.2023 to 31.10.2024.
void TxpGroupUserTransferEditForm::ResolveTransferYear(qint32 Group, const QDate &Date)
{
    cbSchoolYear->clear();
    if (!gutShown(cbSchoolYear))
        return;
    const QString date = SqlDateLiteral(Date);
    qint32 y = 0, y0 = 0, y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    dataModule().GetRowFromSQL(xp::format(QString::fromUtf8(GutYearCandidatesSql), {Group, date}),
                               {&y, &y0, &y1, &y2, &y3, &y4});
    // Suppose study ends 30.06.2024 and resumes 01.09.2024, and the date is 15.07.2024. Types 1
    // and 2 take y1, the last year begun, so 2023/24; type 3 takes y2, the first year not yet
    // finished, so 2024/25. Type 4 finds no study period around the date, y0 is 0, and it falls
    // back to the calendar year y.
    qint32 year = 0;
    if (StatusTypeId == 0)
        year = y;
    else if (StatusTypeId == 1 || StatusTypeId == 2)
        year = FirstPositive({y1, y3});
    else if (StatusTypeId == 3)
        year = FirstPositive({y2, y4});
    else if (StatusTypeId == 4)
        year = FirstPositive({y0, y});
    // One transfer to the next course or out of a group per school year.
    if ((StatusTypeId == 1 || StatusTypeId == 2) && year > 0
        && xp::sqlInt(xp::format(
               QStringLiteral("select count(*) from groupuser_transfer t join xp_status s on s.xp_key=t.xp_status "
                              "join school_year sy on sy.xp_key=%1:d where t.mid=%0:d and t.cid=-1 and s.type_id in (1,2) "
                              "and (t.transfer_year=%1:d or coalesce(t.transfer_year,0)=0 and t.xp_date between "
                              "sy.begdate + interval '2 month' and sy.enddate + interval '2 month')"),
               {Mid, year}))
               > 0)
        year = 0;
    // A group can't go up a course unless it has a history row for the following year; without one
    // the year is dropped.
    if (StatusTypeId == 1 && Group > 0 && year > 0 && !GroupHasNextYear(Group, year))
        year = 0;
    dataModule().FillComboFromSQL(cbSchoolYear, xp::format(QStringLiteral("select xp_key,name from school_year where xp_key=%d "), {year}),
                                  false, false);
    // Year 0 finds no row, so a placeholder with key 0 stands in, and ValidateData refuses it for
    // statuses of a positive type.
    if (cbSchoolYear->count() == 0)
        cbSchoolYear->addItem(QStringLiteral("неизвестен"), QVariant(qint64(0)));
    cbSchoolYear->setCurrentIndex(0);
    if (!IsNewRecord())
        return;
    // The captions are those of the resolved year, so this list has to be rebuilt each time the
    // year is worked out again.
    dataModule().FillComboFromSQL(
        GroupFromEdit,
        xp::format(QStringLiteral("select g.gid, %s as name from groupname g left join group_history gh on gh.gid=g.gid and "
                                  "gh.school_year=%d where g.cid=-1 order by name"),
                   {QString::fromUtf8(GutGroupText), year}),
        false, false);
    // The source must be selected before FillGroupsTo, which reads it from this list.
    SelectComboByKey(GroupFromEdit, CurrentGroup);
    FillGroupsTo(year);
}

// Fills the target list by status type: the same group for the next course, groups of the same
// course for a change of group, otherwise the groups with no graduation year.
void TxpGroupUserTransferEditForm::FillGroupsTo(qint32 Year)
{
    const qint32 from = qint32(GetSelectedKey(GroupFromEdit, 0));
    // Remembered before the list is refilled, so that the last line can restore the user's choice
    // if the group is still offered.
    const qint32 to = qint32(GetSelectedKey(GroupToEdit, 0));
    if (StatusTypeId == 1 && Year > 0) {
        // With no later year on record, Year itself is used. A group on course 2 that has no
        // history row in the next year is captioned as impossible to transfer, with course 3
        // counted from its present row.
        const qint32 next = NextSchoolYear(Year, Year);
        dataModule().FillComboFromSQL(
            GroupToEdit,
            xp::format(QStringLiteral("select g.gid, concat_ws(' ', coalesce(gh.name,'Перевод невозможен'),concat('(',"
                                      "coalesce(gh.year,gp.year+1,g.year)::varchar,' курс)')) as name from groupname g "
                                      "left join group_history gh on gh.gid=g.gid and gh.school_year=%2:d left join "
                                      "group_history gp on gp.gid=g.gid and gp.school_year=%1:d where g.gid=%0:d AND "
                                      "g.cid = -1 order by name "),
                       {from, Year, next}),
            false, false);
        SelectComboByKey(GroupToEdit, from);
        return;
    }
    if (StatusTypeId == 4 && from > 0 && Year > 0) {
        // Pairs each candidate with the source group's history row of the same year and course,
        // leaving out the source itself. With a source on course 2, the other groups on course 2
        // that year remain.
        const QString join =
            xp::format(QStringLiteral(" join group_history gh2 on gh2.school_year = gh.school_year and gh2.year=gh.year and "
                                      "gh2.gid = %d and gh2.gid <> gh.gid "),
                       {from});
        dataModule().FillComboFromSQL(
            GroupToEdit,
            xp::format(QStringLiteral("select g.gid, concat_ws(' ', coalesce(gh.name,g.name),concat('(',coalesce(gh.year,g.year)"
                                      "::varchar,' курс)')) as name from groupname g left join group_history gh on "
                                      "gh.gid=g.gid and gh.school_year=%d %s WHERE g.cid = -1 order by name"),
                       {Year, join}),
            false, false);
    } else {
        dataModule().FillComboFromSQL(
            GroupToEdit,
            xp::format(QStringLiteral("select g.gid, %s as name from groupname g left join group_history gh on gh.gid=g.gid and "
                                      "gh.school_year=%d where g.cid=-1 and coalesce(g.yeargraduation,0)=0 order by name"),
                       {QString::fromUtf8(GutGroupText), Year}),
            false, false);
    }
    SelectComboByKey(GroupToEdit, to);
}

// A new date can change both the learner's group and the school year, so a new record works out
// both again; an existing one just shows its stored year.
void TxpGroupUserTransferEditForm::DateEditChange()
{
    if (!Table->Active())
        return;
    if (IsNewRecord()) {
        // Asks for the group on the movement's date, whereas NewData starts from the present
        // membership; 0 when there is none.
        CurrentGroup = xp::sqlInt(QStringLiteral("select coalesce((select xp_fget_student_group_to_date(") + QString::number(Mid)
                                  + QLatin1Char(',') + SqlDateLiteral(MovementDate()) + QStringLiteral(")),0) as G"));
        ResolveTransferYear(CurrentGroup, MovementDate());
        return;
    }
    // One argument: both specifiers take the year.
    dataModule().FillComboFromSQL(cbSchoolYear,
                                  xp::format(QStringLiteral("select xp_key,name from school_year where xp_key=%d union select "
                                                            "0,'неизвестен' where %0:d=0"),
                                             {xp::fieldInt(*Table, "transfer_year")}),
                                  false, false);
    cbSchoolYear->setCurrentIndex(cbSchoolYear->count() > 0 ? 0 : -1);
}

void TxpGroupUserTransferEditForm::GroupToEditCloseUp()
{
    // Hiding the list closes its popup too; only a user's close-up counts.
    if (!gutShown(GroupToEdit) || !GroupToEdit->isEnabled())
        return;
    // The chosen group may have its own term limits, so the year is resolved again for it;
    // FillGroupsTo keeps the choice through the refill.
    ResolveTransferYear(qint32(GetSelectedKey(GroupToEdit, 0)), MovementDate());
}

// Sets labels, reason field and StatusType from the status text. It starts by hiding both group
// labels, and the branches below show those the status needs.
void TxpGroupUserTransferEditForm::StatusEditPropertiesChange()
{
    Label3->hide();
    Label4->hide();
    // MatchFixedString ignores case, so the text finds its item however it is capitalised; text
    // that matches none leaves StatusType empty.
    const int index = StatusEdit->findText(StatusEdit->currentText(), Qt::MatchFixedString);
    const qint64 key = index >= 0 ? StatusEdit->itemData(index).toLongLong() : 0;
    const QString name = index >= 0 ? StatusEdit->itemText(index) : QString();
    StatusType = index < 0 ? QString()
                           : xp::sqlText(QStringLiteral("SELECT COALESCE((SELECT \"Type\" FROM xp_status WHERE xp_key = ")
                                         + QString::number(key) + QStringLiteral("),'') AS F"));
    if (StatusType == QStringLiteral("Перевод в другой класс")) {
        Label3->show();
        Label4->show();
    }
    if (StatusType == QStringLiteral("Отчисление") || StatusType == QStringLiteral("Выпуск"))
        Label3->show();
    // One enrolment status, admission to the institution itself, names no target group, so it gets
    // no label.
    if (StatusType == QStringLiteral("Поступление") && name != QStringLiteral("Зачислен в учебное заведение"))
        Label4->show();
    if (StatusType != QStringLiteral("Отчисление")) {
        Label5->hide();
        StatusDismiss->hide();
    } else {
        Label5->setText(key == 5 || key == 8 ? QStringLiteral("Причина") : QStringLiteral("Причина отчисления"));
        Label5->show();
        StatusDismiss->show();
    }
    if (name == QStringLiteral("Перевод на следующий курс") || name == QStringLiteral("Перевод на следующий курс условно")) {
        Label4->show();
        Label3->show();
    }
    // Comes last because it overrides what the branches above have shown. With PrikazEdit hidden,
    // ValidateData asks for no order.
    if (name == QStringLiteral("Архивная запись"))
        for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Button1), static_cast<QWidget *>(PrikazEdit),
                           static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label5),
                           static_cast<QWidget *>(StatusDismiss)})
            w->hide();
}

// Lets the user pick an order whose subtype fits the status and writes its number and key into the
// row. PrikazEdit offers recent orders, Button1 all of that subtype.
void TxpGroupUserTransferEditForm::PrikazEditPropertiesButtonClick(QObject *Sender)
{
    if (ReadOnly)
        return;
    const qint64 status = GetSelectedKey(StatusEdit, 0);
    if (status <= 0) {
        ShowInformation(QStringLiteral("Не выбран \"Статус\"."));
        StatusEdit->setFocus();
        return;
    }
    const QString subType = OrderSubTypeName(qint32(status));
    OrderSubType = xp::sqlInt(xp::format(
        QStringLiteral("SELECT COALESCE((SELECT order_sub_type FROM order_sub_type WHERE name=%s ),0)"), {SqlStringLiteral(subType)}));
    const bool all = Sender && Sender->property("Tag").toInt() == 1;
    QString sql = xp::format(
        QStringLiteral("select o.idorder, o.ordernum as \"№ приказа\", o.orderdate as \"Дата приказа\" from orders o "
                       "join order_types t on t.order_type_id = o.order_type_id "
                       "join order_sub_type st on st.order_sub_type = o.order_sub_type and st.order_type_id = t.order_type_id "
                       "where o.doc_type = 'O' and st.name = %s "),
        {SqlStringLiteral(subType)});
    // Keeps orders dated up to 60 days before the movement and drops later ones. In its epoch, age
    // counts a whole month as 30 days: from 01.03.2024 to 01.05.2024 is two months, hence 60, and
    // still passes although 61 days have gone by.
    if (!all)
        sql += xp::format(QStringLiteral("and trunc(extract(epoch from age(%0:s::timestamp, o.orderdate::timestamp)) / 86400) "
                                         "between 0 and 60 "),
                          {SqlDateLiteral(MovementDate())});
    sql += QStringLiteral("order by o.orderdate desc, o.ordernum");
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), chosen, QStringLiteral("O"),
                      QStringLiteral("Выбор приказа ") + subType, true, false, 0, QString(), QString(), QString(), false,
                      false))
        return;
    // The selection comes back as a comma-separated list of keys; the first is taken, and text
    // that is not a number becomes 0 and ends the call.
    const qint32 order = chosen.section(QLatin1Char(','), 0, 0).toInt();
    if (order <= 0)
        return;
    const QString text = xp::sqlText(
        QStringLiteral("SELECT CONCAT(ordernum, ' от ', TO_CHAR(orderdate, 'DD.MM.YY')) FROM orders WHERE idorder = ")
        + QString::number(order));
    // The fields below can be written only in an edit state; a new record is already in one.
    if (Table->State() == dsBrowse)
        Table->Edit();
    PrikazEdit->setText(text);
    Table->FieldByName(QStringLiteral("prikaz"))->SetAsString(text);
    Table->FieldByName(QStringLiteral("order_id"))->SetAsInteger(order);
}

// Checks a new movement and stops at the first rule it breaks. Stored movements pass unchecked, as
// their status and groups can't be changed here.
bool TxpGroupUserTransferEditForm::ValidateData()
{
    if (!IsNewRecord())
        return true;
    const QDate date = MovementDate();
    auto refuse = [](const QString &Text) {
        ShowWarning(Text);
        return false;
    };
    if (StatusEdit->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Укажите статус."));
    if (!date.isValid())
        return refuse(QStringLiteral("Укажите дату."));
    if (date < MinDate)
        return refuse(QStringLiteral("Дата должна быть не ранее ") + MinDate.toString(QStringLiteral("dd.MM.yyyy")));
    // Movements are added in order of time. The comparison is strict, so a second movement on the
    // same day is accepted.
    if (xp::sqlInt(QStringLiteral(" select count(*)  from groupuser_transfer gut  where mid = ") + QString::number(Mid)
                   + QStringLiteral(" and cid = -1 and ") + QStringLiteral(" xp_date > ") + SqlDateLiteral(date))
        > 0)
        return refuse(QStringLiteral("Создание запрещено! Существуют статусы с более поздней датой!"));
    // A target is demanded where the user can choose it; for the next course the list is locked
    // and filled by FillGroupsTo.
    if (gutShown(GroupToEdit) && GroupToEdit->isEnabled() && GroupToEdit->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Укажите группу Куда."));
    if (StatusTypeId > 0 && GetSelectedKey(cbSchoolYear, 0) <= 0)
        return refuse(QStringLiteral("Не выбран учебный год."));
    // Asking for the far end of 2099 gives the type of the learner's latest status, whatever the
    // date of the new movement.
    const QString last = xp::sqlText(QStringLiteral("select xp_fget_student_statustype_to_date(") + QString::number(Mid)
                                     + QStringLiteral(",to_date('2099-12-31', 'YYYY-MM-DD')) as F;"));
    if (last == QStringLiteral("Выпуск"))
        return refuse(QStringLiteral("Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать."));
    // After a dismissal the learner has to be enrolled again before anything else can happen to
    // him.
    if (last == QStringLiteral("Отчисление") && StatusType != QStringLiteral("Поступление"))
        return refuse(QStringLiteral("Последний статус \"Отчисление\". Вы можете добавить только статус с типом \"Зачислен\""));
    const bool hasStatuses =
        xp::sqlInt(xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid=%d and cid=-1"), {Mid})) > 0;
    // Enrolment is accepted as the first movement or after a dismissal; otherwise he would be
    // enrolled twice without having left.
    if (StatusType == QStringLiteral("Поступление") && last != QStringLiteral("Отчисление") && hasStatuses)
        return refuse(QStringLiteral("Вы не можете добавлять статус с типом \"Поступление\", если есть уже статусы и последний "
                                     "статус не \"Отчисление\""));
    // Applies only when EnrolmentFirst is set: the history must then begin with an enrolment.
    if (EnrolmentFirst && StatusType != QStringLiteral("Поступление") && !hasStatuses)
        return refuse(QStringLiteral("Первоначально Вы можете добавлять только статус с типом \"Поступление\""));
    // The order is required unless the status has hidden its field.
    if (gutShown(PrikazEdit) && PrikazEdit->Text().trimmed().isEmpty()) {
        PrikazEdit->setFocus();
        ShowInformation(QStringLiteral("Выберите приказ"));
        return false;
    }
    return true;
}

// Builds the SQL that must accompany the movement, or an empty string when nothing follows from
// it. If a learner moves from group 15 to 18 while in two subgroups owned by 15, he gets two rows
// with target 0, one for each subgroup. Staying in the same group, or having no source, closes
// none.
QString TxpGroupUserTransferEditForm::LeavingBatch(qint32 GroupFrom, qint32 GroupTo)
{
    QStringList parts;
    if (GroupTo != GroupFrom && GroupFrom > 0) {
        // The final insert uses select *, so the columns of the temporary table must keep the
        // order of the insert's column list. The table is dropped before and after, so the batch
        // can run again on the same connection.
        parts << QStringLiteral(" drop table if exists temp_groupuser_transfer;")
              << xp::format(QStringLiteral(" create temporary table temp_groupuser_transfer as select gu.mid, gu.gid as group_from, "
                                           "''::varchar as group_from_text, 0 as group_to, ''::varchar as group_to_text, "
                                           "to_date(%0:s,'YYYY-MM-DD') as xp_date, 0 as xp_status, ''::varchar as prikaz, gu.cid, "
                                           "%1:d as who, now() as \"when\" from groupuser gu join groupname g on g.gid = gu.gid "
                                           "where gu.mid = %2:d and gu.cid <> -1 and g.owner_gid = %3:d;"),
                            {SqlDateLiteral(MovementDate()), xpApp().GetUserInfo()->Mid, Mid, GroupFrom})
              << QStringLiteral(" insert into groupuser_transfer(mid, group_from, group_from_text, group_to, group_to_text, "
                                "xp_date, xp_status, prikaz, cid, who, \"when\") ")
              << QStringLiteral(" select * from temp_groupuser_transfer; ")
              << QStringLiteral(" drop table if exists temp_groupuser_transfer;");
    }
    QString batch = parts.join(GutCrLf);
    // A dismissal has no target group, so GroupTo is 0 and this statement normally follows the
    // subgroup rows. It names no columns and therefore depends on the column order of
    // dismissed_people; the reason is free text and has to go through SqlStringLiteral.
    if (StatusType == QStringLiteral("Отчисление")) {
        if (!batch.isEmpty())
            batch += GutCrLf;
        batch += xp::format(QStringLiteral("INSERT INTO dismissed_people VALUES ( %d, %s, %d); "),
                            {Mid, SqlStringLiteral(StatusDismiss->currentText()), GroupFrom})
                 + GutCrLf;
    }
    return batch;
}

// Completes the row and stores it. Groups are written for a new record only; an existing one keeps
// those it has, and no batch is built for it.
void TxpGroupUserTransferEditForm::SaveData()
{
    if (ReadOnly)
        return;
    const bool isNew = IsNewRecord();
    if (Table->Active() && Table->State() == dsBrowse)
        Table->Edit();
    QString batch;
    if (isNew) {
        // Copies a shown list into its key and caption fields and returns the key. A hidden list
        // gives 0 and an empty caption, so a choice left over from another status is not saved.
        auto groupOf = [this](TcxComboBox *List, const char *KeyField, const char *TextField) {
            TField *text = Table->FieldByName(QString::fromLatin1(TextField));
            if (gutShown(List)) {
                text->SetAsString(List->currentText());
                Table->FieldByName(QString::fromLatin1(KeyField))->SetAsInteger(qint32(GetSelectedKey(List, 0)));
            } else {
                text->Clear();
                Table->FieldByName(QString::fromLatin1(KeyField))->SetAsInteger(0);
            }
            return xp::fieldInt(*Table, KeyField);
        };
        const qint32 from = groupOf(GroupFromEdit, "group_from", "group_from_text");
        const qint32 to = groupOf(GroupToEdit, "group_to", "group_to_text");
        // Needs both keys as just stored, since comparing them decides whether subgroups are
        // closed.
        batch = LeavingBatch(from, to);
    }
    Table->FieldByName(QStringLiteral("who"))->SetAsInteger(xpApp().GetUserInfo()->Mid);
    Table->FieldByName(QStringLiteral("when"))->SetAsDateTime(xp::now());
    // -1 marks a movement between main groups; the rows LeavingBatch adds carry the discipline's
    // own cid.
    Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(-1);
    Table->FieldByName(QStringLiteral("transfer_year"))->SetAsInteger(qint32(GetSelectedKey(cbSchoolYear, 0)));
    Table->FieldByName(QStringLiteral("xp_status"))->SetAsInteger(qint32(GetSelectedKey(StatusEdit, 0)));
    Accepted = true;
    // Without follow-up statements the row is saved alone and needs no transaction here.
    if (batch.isEmpty()) {
        TxpEditForm::SaveData();
        return;
    }
    // The row and what follows from it are stored together or not at all:
    // a movement without its closing rows would leave the learner in the
    // subgroups of the group he left.
    Table->UpdateRecord();
    // A copy of the entered values, taken before saving so that they can be put back into the form
    // if the save fails.
    const QVariantList values = xp::record_form::FieldValues(*Table);
    try {
        // The row goes first, then the batch. An exception from either skips Commit.
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        dataModule().ExecuteSQL(batch);
        transaction.Commit();
    } catch (...) {
        // Acceptance is withdrawn and the entered values are restored, so the user can try again;
        // the error is passed on to the caller.
        Accepted = false;
        xp::record_form::RestoreAfterFailedSave(*this, true, 0, values);
        throw;
    }
}
