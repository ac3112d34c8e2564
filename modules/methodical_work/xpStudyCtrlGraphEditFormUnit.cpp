/*
 * Edits one inspection record of a lesson: the timetable facts are shown read-only, while the
 * inspector, the kind and form of the inspection and its cancellation can be changed. The guest,
 * the cancel flag and the cancel reason are bound to the table through DataSource; the other
 * inputs are copied by hand in LoadData and FormShow, then written back in SaveData. Change
 * handlers act only while the record is editable and TrackChanges is on, so filling the controls
 * does not count as user input. OpeningAuditor and NewControl carry the inspector at opening and
 * the replacement inspection from display to saving. SaveData also updates the matching
 * journal_monitoring rows in the same transaction.
 */
#include "xpStudyCtrlGraphEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ctrl_graph_record {

const QString kGroup = QStringLiteral("Режимы");

// Letter case is ignored, but any value other than the full one, including an empty one, counts as
// no full access.
bool fullOn(const QString &Section)
{
    return GetAccess(kGroup, Section).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

// Returns 0 when there is no user information; SetAccess relies on that value to avoid treating
// nobody as the teacher.
qint32 currentUser()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

// The timetable lesson of a plan record: the week holding its date, the
// week's variant, the ISO weekday, the period and group, the teacher among
// the lesson's teachers.
const char16_t *const kLessonJoin =
    u"join qdm_weeks w on g.\"date\" between w.wstart_date and w.wend_date "
    u"left join term_weeks tw on tw.week_id = w.week_id "
    u"join qdm_schedule s on s.sh_var_id = COALESCE(NULLIF(tw.sh_var_id, 0), w.sh_var_id) "
    u"and s.day_of_week = extract(isodow from g.\"date\") and s.period = g.f_periods and s.gid = g.f_groupname "
    u"and g.f_people_tchr = ANY(s.teacher_mid) ";

} // namespace ctrl_graph_record

using namespace ctrl_graph_record;

// Lets the database format the date, so the label matches the DD.MM.YYYY dates that the other
// queries of this form produce.
QString ControlDateText(qint32 Key)
{
    QString text;
    dataModule().GetDelimitedFromSQL(
        text,
        xp::format(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') as new_control_date from f_stdyctrlgraph "
                                  "where f_stdyctrlgraph = %d"),
                   {Key}),
        QChar(u'\n'));
    return text;
}

// The controls are built before FinishCreate, because FormCreate fills edtLessonType and needs it
// to exist.
TxpStudyCtrlGraphEditForm::TxpStudyCtrlGraphEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpStudyCtrlGraphEditForm::~TxpStudyCtrlGraphEditForm() = default;

// Controls that are not given DataSource here have no automatic link to the table. Adding such an
// input also means loading it in LoadData or FormShow and writing it in SaveData.
void TxpStudyCtrlGraphEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpStudyCtrlGraphEditForm"));
    UnitName = QStringLiteral("xpStudyCtrlGraphEditFormUnit");
    // The table and its key column share the same name, which is why one identifier appears in
    // both roles here and in the queries.
    Table->SetTableName(QStringLiteral("f_stdyctrlgraph"));
    Table->KeyField = QStringLiteral("f_stdyctrlgraph");
    TableName = QStringLiteral("f_stdyctrlgraph");

    auto *root = new QVBoxLayout(ClientPanel);
    auto *info = new QGroupBox(QStringLiteral("Сведения о занятии"), ClientPanel);
    info->setObjectName(QStringLiteral("gbLesson"));
    auto *infoGrid = new QGridLayout(info);
    int row = 0;
    // The lambda captures row by reference, so it goes on from the current grid position; row is
    // set back to 0 before each of the later grids is filled.
    const auto infoLabel = [info, infoGrid, &row](const char *Name, const QString &Caption) {
        auto *value = new QLabel(info);
        value->setObjectName(QString::fromLatin1(Name));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        AddRow(infoGrid, row, info, Caption, value);
        return value;
    };
    lDate = infoLabel("lDate", QStringLiteral("Дата"));
    lPeriod = infoLabel("lPeriod", QStringLiteral("Учебная пара"));
    lTeacher = infoLabel("lTeacher", QStringLiteral("Преподаватель"));
    lGroupname = infoLabel("lGroupname", QStringLiteral("Учебная группа"));
    lCourse = infoLabel("lCourse", QStringLiteral("Дисциплина"));
    lCathedra = infoLabel("lCathedra", QStringLiteral("Кафедра"));
    lTheme = infoLabel("lTheme", QStringLiteral("Тема занятия"));
    lNumber = infoLabel("lNumber", QStringLiteral("Номер занятия"));
    infoGrid->setColumnStretch(1, 1);
    root->addWidget(info);

    auto *pnlKind = new QWidget(ClientPanel);
    pnlKind->setObjectName(QStringLiteral("pnlKind"));
    auto *kindGrid = new QGridLayout(pnlKind);
    kindGrid->setContentsMargins(0, 0, 0, 0);
    row = 0;
    cbControlKind = FixedListCombo(pnlKind, "cbControlKind");
    // The position in this list is what the database stores in control_kind: the third item is
    // saved as 2. Reordering or inserting items would change the meaning of existing records, so
    // new kinds belong at the end.
    cbControlKind->addItems({QStringLiteral("Контроль учебного занятия"), QStringLiteral("Методический контроль"),
                             QStringLiteral("Тематический контроль")});
    AddRow(kindGrid, row, pnlKind, QStringLiteral("Вид контроля"), cbControlKind);
    cbEventKind = FixedListCombo(pnlKind, "cbEventKind");
    // Stored by position in event_kind, under the same rule as the list above: the first item is
    // 0, the last is 2.
    cbEventKind->addItems({QStringLiteral("Контрольное посещение занятия"), QStringLiteral("Открытое занятие"),
                           QStringLiteral("Показное занятие")});
    AddRow(kindGrid, row, pnlKind, QStringLiteral("Форма проведения"), cbEventKind);
    // Kept for the kinds of methodical lesson, not shown.
    edtLessonType = FixedListCombo(pnlKind, "edtLessonType");
    auto *lessonTypeCaption = Label(pnlKind, "lLessonType", QStringLiteral("Тип методического занятия"));
    kindGrid->addWidget(lessonTypeCaption, row, 0);
    kindGrid->addWidget(edtLessonType, row++, 1);
    // Hidden controls still take part in the record: LoadData selects the stored type and SaveData
    // writes the selected key back, so removing the combo would lose lesson_type.
    lessonTypeCaption->setVisible(false);
    edtLessonType->setVisible(false);
    kindGrid->setColumnStretch(1, 1);
    root->addWidget(pnlKind);

    auto *change = new QGroupBox(QStringLiteral("Изменение котроля"), ClientPanel);
    change->setObjectName(QStringLiteral("gbChange"));
    auto *changeGrid = new QGridLayout(change);
    row = 0;
    cbAuditor = FixedListCombo(change, "cbAuditor");
    cbAuditor->setMinimumWidth(320);
    AddRow(changeGrid, row, change, QStringLiteral("Кто контролирует"), cbAuditor);
    edtGuest = DBText(change, DataSource, "edtGuest", "guest", 120);
    AddRow(changeGrid, row, change, QString(), edtGuest);
    stat_cxCheckBox = new QCheckBox(QStringLiteral("Отметка о выполнении"), change);
    stat_cxCheckBox->setObjectName(QStringLiteral("stat_cxCheckBox"));
    // The mark is set from the list.
    stat_cxCheckBox->setEnabled(false);
    AddRow(changeGrid, row, change, QString(), stat_cxCheckBox);
    lReplaceDate = new QLabel(QStringLiteral("Заменяет контроль занятия "), change);
    lReplaceDate->setObjectName(QStringLiteral("lReplaceDate"));
    AddRow(changeGrid, row, change, QString(), lReplaceDate);
    cxChangeReason = new QLineEdit(change);
    cxChangeReason->setObjectName(QStringLiteral("cxChangeReason"));
    AddRow(changeGrid, row, change, QStringLiteral("Причина замены"), cxChangeReason);
    changeGrid->setColumnStretch(1, 1);
    root->addWidget(change);

    cbCanceled = new TcxDBCheckBox(ClientPanel);
    cbCanceled->setObjectName(QStringLiteral("cbCanceled"));
    cbCanceled->setText(QStringLiteral("Снятие с контроля, причина"));
    cbCanceled->SetDataSource(DataSource);
    cbCanceled->SetDataField(QStringLiteral("canceled"));
    root->addWidget(cbCanceled);
    gbCancel = new QGroupBox(ClientPanel);
    gbCancel->setObjectName(QStringLiteral("gbCancel"));
    auto *cancelGrid = new QGridLayout(gbCancel);
    mReason = DBMemo(gbCancel, DataSource, "mReason", "cancel_reason");
    mReason->setFixedHeight(60);
    cancelGrid->addWidget(mReason, 0, 0, 1, 3);
    cancelGrid->addWidget(Label(gbCancel, "lNewDateCaption", QStringLiteral("Дата нового контроля")), 1, 0);
    lNewDate = new QLabel(gbCancel);
    lNewDate->setObjectName(QStringLiteral("lNewDate"));
    cancelGrid->addWidget(lNewDate, 1, 1);
    bSelectNew = new QPushButton(QStringLiteral("Выбрать занятие"), gbCancel);
    bSelectNew->setObjectName(QStringLiteral("bSelectNew"));
    bSelectNew->setAutoDefault(false);
    cancelGrid->addWidget(bSelectNew, 1, 2);
    cancelGrid->setColumnStretch(1, 1);
    root->addWidget(gbCancel);
    root->addStretch(1);

    connect(cbCanceled, &QCheckBox::stateChanged, this, [this] {
        Guard(QStringLiteral("cbCanceledcxCheckBoxPropertiesChange"), [this] { cbCanceledcxCheckBoxPropertiesChange(); });
    });
    // The connection is kept in a member so that fillAuditors can cut exactly this link while it
    // refills the list.
    m_auditorLink = connect(cbAuditor, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbAuditorcxComboBoxPropertiesChange"), [this] { cbAuditorcxComboBoxPropertiesChange(); });
    });
    connect(bSelectNew, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("bSelectNewClick"), [this] { bSelectNewClick(); }); });
    connect(cbControlKind, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbControlKindcxComboBoxPropertiesChange"), [this] { cbControlKindcxComboBoxPropertiesChange(); });
    });
    connect(cbEventKind, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbEventKindcxComboBoxPropertiesChange"), [this] { cbEventKindcxComboBoxPropertiesChange(); });
    });
    connect(edtLessonType, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("edtLessonTypecxComboBoxPropertiesChange"), [this] { edtLessonTypecxComboBoxPropertiesChange(); });
    });
    // The box is disabled, so its state changes only from code. LoadData sets it with TrackChanges
    // off, which keeps the handler from marking the record as modified.
    connect(stat_cxCheckBox, &QCheckBox::stateChanged, this,
            [this] { Guard(QStringLiteral("stat_cxCheckBoxChange"), [this] { stat_cxCheckBoxChange(); }); });
    resize(640, 680);
}

void TxpStudyCtrlGraphEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Filling the list moves its current index; without the blocker that would run the lesson type
    // handler during creation.
    const QSignalBlocker block(edtLessonType);
    dataModule().SetComboItemsFromSQL(
        edtLessonType, QStringLiteral("select id_type, title from type_sessions  order by sort,title"), false, true);
}

// Either flag is enough to block editing. SetAccess raises both when it denies access, and the
// handlers and SaveData test both.
bool TxpStudyCtrlGraphEditForm::editable() const
{
    return !ReadOnly && !Table->ReadOnly;
}

// Shared by the plain inputs that need no work beyond marking the record. Changes made while
// loading are ignored through TrackChanges.
void TxpStudyCtrlGraphEditForm::markIfTracking()
{
    if (editable() && TrackChanges)
        MarkModified();
}

void TxpStudyCtrlGraphEditForm::NewData()
{
    TxpEditForm::NewData();
    setWindowTitle(QStringLiteral("Новая запись"));
    // The defaults below are not the user's edits, so their change signals must not reach the
    // handlers and mark a new record as modified.
    const QSignalBlocker a(edtLessonType), b(cbControlKind), c(cbEventKind);
    // The last item serves as the default type. With an empty list the expression gives -1, which
    // Qt takes as no selection.
    edtLessonType->setCurrentIndex(edtLessonType->count() - 1);
    cbControlKind->setCurrentIndex(0);
    cbEventKind->setCurrentIndex(0);
}

void TxpStudyCtrlGraphEditForm::LoadData()
{
    setWindowTitle(QStringLiteral("Изменение"));
    TxpEditForm::LoadData();
    // The previous value is remembered and put back at the end instead of simply setting true, so
    // a caller that had already switched tracking off finds it still off.
    const bool tracking = TrackChanges;
    TrackChanges = false;
    cxChangeReason->setText(xp::fieldText(*Table, "change_reason"));
    stat_cxCheckBox->setChecked(xp::fieldInt(*Table, "stat") == 1);
    {
        const QSignalBlocker b(cbControlKind), c(cbEventKind), d(edtLessonType);
        cbControlKind->setCurrentIndex(xp::fieldInt(*Table, "control_kind"));
        cbEventKind->setCurrentIndex(xp::fieldInt(*Table, "event_kind"));
        const int type = xp::fieldInt(*Table, "lesson_type");
        // SaveData stores 0 when no positive key is selected, so 0 or less means no type. Such a
        // record, and one whose type is no longer in the list, falls back to the last item.
        if (type <= 0 || !SelectComboByKey(edtLessonType, type))
            edtLessonType->setCurrentIndex(edtLessonType->count() - 1);
    }
    // Kept as a QVariant so that null can stand for no replacement inspection; FormShow and
    // SaveData both test for it before converting to a number.
    NewControl = Table->FieldByName(u"new_control")->AsVariant();
    TrackChanges = tracking;
}

// The order matters: the lesson data and the inspector list are filled first, then the opening
// inspector is noted, and the modified flag is reset at the very end.
void TxpStudyCtrlGraphEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // These modes come from dynamic properties of the form. SetAccess reads the ManagementMode
    // property as well as the member, so its result does not depend on whether this line has
    // already run.
    ManagementMode = property("ManagementMode").toBool();
    ManagerList = property("ManagerList").toBool();
    // Set explicitly because the check box handler returns early for read-only records and while
    // tracking is off, and so cannot be relied on to match the group to the loaded value.
    gbCancel->setEnabled(cbCanceled->isChecked());
    for (QLabel *l : {lDate, lPeriod, lTeacher, lGroupname, lCourse, lCathedra, lTheme, lNumber})
        l->clear();
    lReplaceDate->clear();
    fillLessonInfo();
    fillAuditors();
    lNewDate->setText(NewControl.isNull() ? QString() : ControlDateText(NewControl.toInt()));
    // Must follow fillAuditors, which selects the stored inspector. The change handler,
    // ValidateData and SaveData compare names with this text to decide whether the inspector was
    // replaced.
    OpeningAuditor = cbAuditor->currentText();
    // A completed inspection keeps its inspector. Disabling the reason field also takes it out of
    // the check in ValidateData, which only looks at an enabled field.
    if (xp::fieldInt(*Table, "stat") == 1) {
        cbAuditor->setEnabled(false);
        cbAuditor->setToolTip(QStringLiteral("Нельзя изменить проверяющего, так как контроль уже выполнен"));
        cxChangeReason->setEnabled(false);
    }
    // Last on purpose: anything marked as modified while the form was being filled is dropped, so
    // only later edits count.
    Modified = false;
}

void TxpStudyCtrlGraphEditForm::fillLessonInfo()
{
    // Reset before the query because the early return below leaves it as it is; 0 makes
    // bSelectNewClick offer lessons of all school years.
    SchoolYear = 0;
    const qint32 key = qint32(xp::varToInt64(ID));
    // The replaced inspection is found backwards, as the record whose new_control points to this
    // one; the lowest key wins if there are several. The group title comes from the owner group
    // when there is one: owner_gid 7 looks up group 7, while 0 or NULL falls back to the group's
    // own gid. A lesson with a topic but a blank topic number reads "(без №): " and the topic, and
    // one without a topic row shows lesson_num.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select to_char(g.\"date\", 'DD.MM.YYYY') as lesson_date, p.name as lesson_period, gh.name as group_title, "
            "xp_f_get_mid_fio(g.f_people_tchr, 0) as teacher, ca.cathedra, c.title as course_title, "
            "(select to_char(r.\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph r where r.new_control = g.f_stdyctrlgraph "
            "order by r.f_stdyctrlgraph limit 1) as replace_date, sy.xp_key as schoolyear, "
            "substr(COALESCE(o.title_index, '') || ' - ' || COALESCE(o.title, ''), 1, 254) as theme, "
            "CASE WHEN s.course_tema_detail_id IS NULL THEN s.lesson_num::text "
            "ELSE COALESCE(NULLIF(trim(ctd.tema_num), ''), '(без №)') || ': ' || COALESCE(ctd.tema, '') END as tema_num "
            "from f_stdyctrlgraph g %s"
            "left join periods p on p.lid = s.period "
            "left join school_year sy on sy.main is null and g.\"date\" between sy.begdate and sy.enddate "
            "left join groupname gn on gn.gid = s.gid "
            "left join group_history gh on gh.gid = COALESCE(NULLIF(gn.owner_gid, 0), gn.gid) and gh.school_year = sy.xp_key "
            "left join cathedras ca on ca.idcathedra = s.idcathedra "
            "left join courses c on c.cid = s.cid "
            "left join organizations o on o.oid = s.f_organizations "
            "left join course_tema_detail ctd on ctd.id = s.course_tema_detail_id "
            "where g.f_stdyctrlgraph = %d"),
        {QString::fromUtf16(kLessonJoin), key}));
    // The week and lesson joins are inner joins, so a record whose lesson has moved or vanished
    // from the timetable gives no row. Several matches are refused as well, since it would be
    // unclear which lesson to show; the labels then stay blank.
    if (!q || q->RecordCount() != 1) {
        ShowInformation(QStringLiteral("Не найдена информация в расписании"));
        return;
    }
    lDate->setText(xp::fieldText(*q, "lesson_date"));
    lPeriod->setText(xp::fieldText(*q, "lesson_period"));
    lGroupname->setText(xp::fieldText(*q, "group_title"));
    lTeacher->setText(xp::fieldText(*q, "teacher"));
    lCathedra->setText(xp::fieldText(*q, "cathedra"));
    lCourse->setText(xp::fieldText(*q, "course_title"));
    lTheme->setText(xp::fieldText(*q, "theme"));
    lNumber->setText(xp::fieldText(*q, "tema_num"));
    const QString replaced = xp::fieldText(*q, "replace_date");
    // The label text from buildUi was cleared in FormShow, so an inspection that replaces nothing
    // shows an empty line here.
    if (!q->FieldByName(u"replace_date")->IsNull())
        lReplaceDate->setText(QStringLiteral("Замена контроля занятия от ") + replaced);
    SchoolYear = xp::fieldInt(*q, "schoolyear");
}

void TxpStudyCtrlGraphEditForm::fillAuditors()
{
    // Refilling and selecting must not look like a change of inspector, which would rewrite the
    // reason text. The link is cut first and made anew once the selection is final.
    disconnect(m_auditorLink);
    {
        const QSignalBlocker block(cbAuditor);
        dataModule().SetComboItemsFromSQL(
            cbAuditor,
            QStringLiteral("select distinct t.mid, xp_f_get_mid_fio(t.mid, 0)::varchar(254) as title from teachers t "
                           "join xp_personal_file pf on pf.mid = t.mid "
                           "where pf.workstatus in ('Работает', 'Внешний совместитель') order by title"),
            false, false);
        // A new record proposes the current user as inspector. Since FormShow takes OpeningAuditor
        // afterwards, accepting that proposal does not ask for a replacement reason.
        if (IsNewRecord()) {
            SelectComboByKey(cbAuditor, ctrl_graph_record::currentUser());
        } else {
            TField *ctrl = Table->FieldByName(u"f_people_ctrl");
            if (!ctrl->IsNull() && !SelectComboByKey(cbAuditor, ctrl->AsInteger())) {
                // An inspector who no longer works still shows by name.
                AddComboItem(cbAuditor, ctrl->AsInteger(),
                             xp::sqlText(xp::format(QStringLiteral("select xp_f_get_mid_fio(%d, 0)"), {ctrl->AsInteger()})));
                SelectComboByKey(cbAuditor, ctrl->AsInteger());
            }
        }
    }
    // The new handle must go into m_auditorLink again; otherwise the next FormShow could not
    // disconnect it, and the handler would run twice per change.
    m_auditorLink = connect(cbAuditor, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbAuditorcxComboBoxPropertiesChange"), [this] { cbAuditorcxComboBoxPropertiesChange(); });
    });
}

void TxpStudyCtrlGraphEditForm::cbAuditorcxComboBoxPropertiesChange()
{
    if (!editable() || !TrackChanges)
        return;
    MarkModified();
    const QString now = cbAuditor->currentText();
    // With "A" at opening and "B" chosen the reason becomes: Замена "A" на "B". The generated text
    // replaces what was typed before, and going back to "A" empties the field. If nobody was
    // selected at opening there is no replacement to describe, so it is emptied too.
    if (!OpeningAuditor.isEmpty() && OpeningAuditor != now)
        cxChangeReason->setText(xp::format(QStringLiteral("Замена \"%0:s\" на \"%1:s\""), {OpeningAuditor, now}));
    else
        cxChangeReason->clear();
}

// Unticking withdraws the whole cancellation: the reason, the shown date and the chosen
// replacement go together. SaveData then finds no date and clears new_control.
void TxpStudyCtrlGraphEditForm::cbCanceledcxCheckBoxPropertiesChange()
{
    if (!editable() || !TrackChanges)
        return;
    const bool checked = cbCanceled->isChecked();
    gbCancel->setEnabled(checked);
    if (!checked) {
        // A dataset takes field values only while editing or inserting, so the field is cleared
        // just in those states; the memo is emptied in either case.
        if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
            Table->FieldByName(u"cancel_reason")->Clear();
        mReason->clear();
        lNewDate->clear();
        NewControl = QVariant();
    }
}

void TxpStudyCtrlGraphEditForm::cbControlKindcxComboBoxPropertiesChange()
{
    markIfTracking();
}

void TxpStudyCtrlGraphEditForm::cbEventKindcxComboBoxPropertiesChange()
{
    markIfTracking();
}

void TxpStudyCtrlGraphEditForm::edtLessonTypecxComboBoxPropertiesChange()
{
    markIfTracking();
}

void TxpStudyCtrlGraphEditForm::stat_cxCheckBoxChange()
{
    markIfTracking();
}

void TxpStudyCtrlGraphEditForm::bSelectNewClick()
{
    if (!editable())
        return;
    // The lessons offered are limited to the school year found by fillLessonInfo; year 0 makes the
    // second half of the condition true and lifts the limit. Where the group has no study year or
    // military profession of its own (0 or NULL), the value of its owner group is used.
    const QString sql = xp::format(
        QStringLiteral(
            "select g.f_stdyctrlgraph, to_char(g.\"date\", 'DD.MM.YYYY') as \"Дата\", p.name as \"Пара\", "
            "xp_f_get_mid_fio(g.f_people_tchr, 0) as \"Преподаватель\", "
            "(select string_agg(distinct ca.cathedra, ', ') from cathedra_personnel cp join cathedras ca on "
            "ca.idcathedra = cp.cid where cp.mid = g.f_people_tchr) as \"Кафедра\", gh.name as \"Группа\", "
            "(select string_agg(distinct cu.cname, ', ') from militaryprofession mp join qualif_demands qd on qd.mpid = "
            "mp.mpid join curriculum cu on cu.q_demand_id = qd.q_demand_id join studyyears2curriculum s2c on "
            "s2c.idcurriculum = cu.idcurriculum and s2c.syid = COALESCE(NULLIF(gn.syid, 0), og.syid) join "
            "curriculum_detail cd on cd.idcurriculum = cu.idcurriculum and cd.cid = g.f_courses where mp.mpid = "
            "COALESCE(NULLIF(gn.f_militaryprofession, 0), og.f_militaryprofession)) as \"Учебный план\", "
            "c.title as \"Дисциплина\" "
            "from f_stdyctrlgraph g "
            "left join periods p on p.lid = g.f_periods "
            "left join school_year sy on sy.main is null and g.\"date\" between sy.begdate and sy.enddate "
            "left join groupname gn on gn.gid = g.f_groupname "
            "left join groupname og on og.gid = NULLIF(gn.owner_gid, 0) "
            "left join group_history gh on gh.gid = COALESCE(og.gid, gn.gid) and gh.school_year = sy.xp_key "
            "left join courses c on c.cid = g.f_courses "
            "where (sy.xp_key = %0:d or %0:d = 0) order by 2, 3"),
        {SchoolYear});
    QString chosen;
    // RecordPicker, when set, stands in for the selection dialog; both receive the same query and
    // return the chosen key as text.
    const bool picked = RecordPicker ? RecordPicker(sql, chosen)
                                     : SelectValues(sql, QStringLiteral("f_stdyctrlgraph"), QStringLiteral("f_stdyctrlgraph"),
                                                    this, QVariant(), chosen, QString(),
                                                    QStringLiteral("Выберите занятие из графика контроля"), false, false, 0,
                                                    QString(), QString(), QString(), false, false);
    // Closing without a choice leaves the earlier replacement and its date untouched.
    if (!picked || chosen.trimmed().isEmpty())
        return;
    // Nothing reaches the table yet. SaveData writes the key only if both NewControl and the date
    // label are filled, so the two must be set together.
    NewControl = QVariant(chosen.trimmed().toInt());
    lNewDate->setText(ControlDateText(NewControl.toInt()));
    MarkModified();
}

// A replaced inspector needs a reason, but only where the user can enter one: a hidden or disabled
// field does not block saving. Spaces alone do not count as a reason.
bool TxpStudyCtrlGraphEditForm::ValidateData()
{
    if (cbAuditor->currentText() != OpeningAuditor && cxChangeReason->isVisible() && cxChangeReason->isEnabled() &&
        cxChangeReason->text().trimmed().isEmpty()) {
        cxChangeReason->setFocus();
        ShowInformation(QStringLiteral("Укажите причину замены контролирующего"));
        return false;
    }
    return TxpEditForm::ValidateData();
}

// Can only tighten what the base class decided: each check runs while the record is still
// writable, and none of them clears ReadOnly.
void TxpStudyCtrlGraphEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    bool readOnly = ReadOnly;
    const qint32 user = ctrl_graph_record::currentUser();
    // The inspected teacher may not edit the record of their own lesson, and management mode does
    // not lift this. User 0 means no user information, so it must not match a teacher key.
    if (!readOnly && xp::fieldInt(*Table, "f_people_tchr") == user && user != 0)
        readOnly = true;
    // Management mode and the administrator section skip the department test. Others need full
    // access to the plan section as well as a common department with the teacher.
    if (!readOnly && !ManagementMode && !property("ManagementMode").toBool()) {
        if (!fullOn(QStringLiteral("План контроля учебных занятий. Администратор"))) {
            // Joins the staff view to itself by department, so the count is above zero as soon as
            // the user and the teacher share one. A user of department 3 and a teacher listed only
            // in 5 give 0, and the record becomes read-only.
            const bool shares =
                xp::sqlInt(xp::format(QStringLiteral("select count(*) from vw_staff su join vw_staff st on st.depid = su.depid "
                                                     "where su.mid = %0:d and st.mid = %1:d"),
                                      {user, xp::fieldInt(*Table, "f_people_tchr")})) > 0;
            readOnly = !(fullOn(QStringLiteral("План контроля учебных занятий")) && shares);
        }
    }
    if (readOnly) {
        ReadOnly = true;
        // A pending edit or insert is dropped before the table is locked, so no half-made change
        // stays behind in a read-only record.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
        cbCanceled->setEnabled(false);
    }
}

void TxpStudyCtrlGraphEditForm::SaveData()
{
    if (ReadOnly || Table->ReadOnly)
        return;
    // An opened record may still be in browse state, where field writes are not accepted; an
    // insert in progress must be left as it is.
    if (Table->State() == dsBrowse)
        Table->Edit();
    const qint32 ctrl = qint32(GetSelectedKey(cbAuditor, 0));
    Table->FieldByName(u"f_people_ctrl")->SetAsInteger(ctrl);
    // Taken before the base class saves, because the failure path needs to know whether the record
    // was new and which key it had at the start.
    const bool wasNew = IsNewRecord();
    const qint64 storedKey = xp::varToInt64(ID);
    // Declared outside the try block so the handler can reach it. While it is empty, the failure
    // came before the fields were collected and there is nothing to restore. By the time the
    // handler runs, the transaction object inside the block has already been destroyed.
    QVariantList values;
    try {
        // The journal rows and the record change together or not at all.
        TxpTransaction transaction(dataModule());
        // Only the journal row of this lesson's week and of this record's teacher
        // (NULL stands for the lesson's teachers): the timetable record recurs in
        // every week and may have several teachers.
        const QString journalRow = xp::format(
            QStringLiteral("f_sheid = %0:d and f_week in (select week_id from qdm_weeks where %1:s between wstart_date and "
                           "wend_date) and (controlled_mid is null or controlled_mid = %2:d)"),
            {xp::fieldInt(*Table, "sheid"), SqlDateLiteral(xp::fieldDate(*Table, "date")), xp::fieldInt(*Table, "f_people_tchr")});
        // Runs on each save, so the journal follows the record even if the inspector was not
        // changed now. COALESCE makes a row without an inspector count as 0: it is updated for
        // inspector 12, but left alone when none is selected.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("update journal_monitoring set execmid = %0:d where COALESCE(execmid, 0) <> %0:d and %1:s"),
            {ctrl, journalRow}));
        Table->FieldByName(u"stat")->SetAsInteger(stat_cxCheckBox->isChecked() ? 1 : 0);
        // An empty date label or a null key each mean no replacement, and the column is then set
        // to NULL rather than 0.
        if (lNewDate->text().isEmpty() || NewControl.isNull())
            Table->FieldByName(u"new_control")->Clear();
        else
            Table->FieldByName(u"new_control")->SetAsInteger(NewControl.toInt());
        // A negative key from the list is raised to 0, the value LoadData reads as no type; -1 is
        // thus stored as 0, and 4 stays 4.
        Table->FieldByName(u"lesson_type")->SetAsInteger(qint32(qMax<qint64>(0, GetSelectedKey(edtLessonType, 0))));
        Table->FieldByName(u"control_kind")->SetAsInteger(cbControlKind->currentIndex());
        Table->FieldByName(u"event_kind")->SetAsInteger(cbEventKind->currentIndex());
        if (cxChangeReason->text().isEmpty())
            Table->FieldByName(u"change_reason")->Clear();
        else
            Table->FieldByName(u"change_reason")->SetAsString(cxChangeReason->text());
        // A reason of spaces alone is stored as NULL, so the column is either empty or holds real
        // text.
        if (mReason->toPlainText().trimmed().isEmpty())
            Table->FieldByName(u"cancel_reason")->Clear();
        const bool auditorChanged = cbAuditor->currentText() != OpeningAuditor;
        Accepted = true;
        Modified = true;
        // Taken after the last field assignment and before the base save, so that a failed save
        // can bring back just what the user chose.
        values = xp::record_form::FieldValues(*Table);
        TxpEditForm::SaveData();
        // The inspector in the journal already matches after the first update, so this one has no
        // test for a difference; it is there to record the reason for the change.
        if (auditorChanged)
            dataModule().ExecuteSQL(xp::format(
                QStringLiteral("update journal_monitoring set execmid = %0:d, execmid_change_reason = %1:s where %2:s"),
                {ctrl, cxChangeReason->text().isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(cxChangeReason->text()),
                 journalRow}));
        // Must stay after the last statement that writes; a failure in the second journal update
        // would otherwise leave the record saved without its reason in the journal.
        transaction.Commit();
    } catch (...) {
        // Rolled back: the record is unsaved again with what the user chose,
        // so that the next save sends it whole.
        if (!values.isEmpty())
            xp::record_form::RestoreAfterFailedSave(*this, wasNew, storedKey, values);
        // Passed on after the restore, so the caller learns that the save failed instead of
        // closing the form as if it had worked.
        throw;
    }
}
