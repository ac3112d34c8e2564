/*
 * Creates an early or retake sheet from a main attestation sheet, or edits an existing sheet,
 * together with the lesson it is tied to. The opener sets the keys, the kind, the date limits and
 * the learners before showing; FormShow() then picks the mode and loads the controls. Date, group
 * and teachers decide which periods are offered and which are marked as taken. Saving first runs
 * ValidateInput(), then writes lesson, sheet and members as one unit, and Saved turns true only
 * after that write. FLoaded is false while loading, which suspends the rules meant for the user's
 * own clicks.
 */
#include "JournalCertRetakeEditFormUnit.h"

#include "Clock.h"
#include "Field.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpRecordFormControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

using attestation::TRetakePeriodRow;

namespace {

// The date edit whose calendar picks go through the form's check first.
class TRetakeDateEdit : public TcxRxDateEdit
{
public:
    TRetakeDateEdit(QWidget *Parent, std::function<bool(const QDate &)> Accept)
        : TcxRxDateEdit(Parent), m_accept(std::move(Accept))
    {
    }

    // Remembers the date shown before the popup opens, as the value to return to when a pick is
    // refused. Dates typed by hand do not pass here; ValidateInput() tests them on saving.
    void ShowCalendarPopup() override
    {
        const QDate before = Date();
        TcxRxDateEdit::ShowCalendarPopup();
        // The calendar is looked for after the base call, which may be what creates it. Hooking
        // once matters: a second connection would run the check, and show its message, twice per
        // pick.
        if (!m_hooked && Calendar()) {
            m_hooked = true;
            // After the edit's own handler has taken the pick.
            connect(Calendar(), &QCalendarWidget::clicked, this, [this](const QDate &picked) {
                // An accepted pick becomes the new fallback. Opened on 10 May, with 12 May
                // accepted and then 1 March refused, the edit returns to 12 May and not to 10 May.
                if (!m_accept(picked))
                    setDate(m_before);
                else
                    m_before = picked;
            });
        }
        m_before = before;
    }

private:
    std::function<bool(const QDate &)> m_accept;
    QDate m_before;
    bool m_hooked = false;
};

// PostgreSQL rejects an empty "IN ()", so an empty list is replaced by a single 0.
QString retakeKeysOrZero(const QString &Keys)
{
    const QString safe = xp::SafeKeyList(Keys);
    return safe.isEmpty() ? QStringLiteral("0") : safe;
}

// "ARRAY[1,2]::int[]"; "ARRAY[]::int[]" for none.
QString retakeIntArray(const QString &Keys)
{
    QStringList parts;
    for (const QString &k : Keys.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = k.trimmed().toInt(&ok);
        if (ok)
            parts << QString::number(v);
    }
    // Parts that are not integers were dropped, so "1,x,3" gives ARRAY[1,3]::int[]. The cast is
    // required for an empty list, whose element type PostgreSQL cannot work out.
    return QStringLiteral("ARRAY[") + parts.join(u',') + QStringLiteral("]::int[]");
}

// The integer before the first ","; 0 when it is not a number.
qint32 retakeFirstListId(const QString &Keys)
{
    bool ok = false;
    const int v = Keys.section(u',', 0, 0).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// 1 Monday .. 7 Sunday.
int retakeDayOfWeek(const QDate &Date)
{
    // Qt already counts from Monday as 1; an invalid date gives 0.
    return Date.dayOfWeek();
}

} // namespace

TJournalCertRetakeEditForm::TJournalCertRetakeEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls must exist before FinishCreate() completes the creation.
    buildUi();
    FinishCreate();
}

TJournalCertRetakeEditForm::~TJournalCertRetakeEditForm() = default;

void TJournalCertRetakeEditForm::buildUi()
{
    setObjectName(QStringLiteral("JournalCertRetakeEditForm"));
    UnitName = QStringLiteral("JournalCertRetakeEditFormUnit");
    setWindowTitle(QStringLiteral("Создание ведомости пересдачи"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *form = new QFormLayout;
    const auto readOnly = [this](const char *Name) { return xp::record_form::ReadOnlyText(ClientArea(), Name); };
    eNumber = readOnly("eNumber");
    eCourse = readOnly("eCourse");
    eGroup = readOnly("eGroup");
    eEventType = readOnly("eEventType");
    form->addRow(QStringLiteral("Номер"), eNumber);
    form->addRow(QStringLiteral("Дисциплина"), eCourse);
    form->addRow(QStringLiteral("Группа"), eGroup);
    form->addRow(QStringLiteral("Форма контроля"), eEventType);
    auto *dateRow = new QHBoxLayout;
    // The calendar check calls back into this form, so a pick is judged by the SheetKind and date
    // limits in force at that moment.
    eDate = new TRetakeDateEdit(ClientArea(), [this](const QDate &D) { return eDateAcceptDate(D); });
    eDate->setObjectName(QStringLiteral("eDate"));
    cxLabel8 = new QLabel(ClientArea());
    cxLabel8->setObjectName(QStringLiteral("cxLabel8"));
    dateRow->addWidget(eDate);
    dateRow->addWidget(cxLabel8);
    form->addRow(QStringLiteral("Дата"), dateRow);
    cbRooms = new TcxCheckComboBox(ClientArea());
    cbRooms->setObjectName(QStringLiteral("cbRooms"));
    form->addRow(QStringLiteral("Аудитория"), cbRooms);
    auto *teacherRow = new QHBoxLayout;
    cxTeachers = new TcxCheckComboBox(ClientArea());
    cxTeachers->setObjectName(QStringLiteral("cxTeachers"));
    cxTeacherByCourse = new QCheckBox(QStringLiteral("По дисциплине"), ClientArea());
    cxTeacherByCourse->setObjectName(QStringLiteral("cxTeacherByCourse"));
    // Set before the signal is connected below, so LoadTeachers() does not run before a sheet is
    // known.
    cxTeacherByCourse->setChecked(true);
    teacherRow->addWidget(cxTeachers, 1);
    teacherRow->addWidget(cxTeacherByCourse);
    form->addRow(QStringLiteral("Преподаватель"), teacherRow);
    root->addLayout(form);

    root->addWidget(new QLabel(QStringLiteral("Время пересдачи"), ClientArea()));
    vtPeriods = new TVirtualStringTree(ClientArea());
    vtPeriods->setObjectName(QStringLiteral("vtPeriods"));
    vtPeriods->setRootIsDecorated(false);
    vtPeriods->setHeaderLabels({QStringLiteral("Выбран"), QStringLiteral("Название"), QStringLiteral("Начало"),
                                QStringLiteral("Конец"), QStringLiteral("Уч. период"), QStringLiteral("Пересдача")});
    root->addWidget(vtPeriods, 1);

    pHistory = new QWidget(ClientArea());
    pHistory->setObjectName(QStringLiteral("pHistory"));
    auto *history = new QFormLayout(pHistory);
    history->setContentsMargins(0, 0, 0, 0);
    eHistoryDate = new QLineEdit(pHistory);
    eHistoryDate->setObjectName(QStringLiteral("eHistoryDate"));
    eHistoryDate->setReadOnly(true);
    mHistoryReason = new QPlainTextEdit(pHistory);
    mHistoryReason->setObjectName(QStringLiteral("mHistoryReason"));
    mHistoryReason->setMaximumHeight(60);
    history->addRow(QStringLiteral("Дата до переноса"), eHistoryDate);
    history->addRow(QStringLiteral("Причина переноса"), mHistoryReason);
    root->addWidget(pHistory);

    root->addLayout(xp::record_form::SaveCancelRow(ClientArea(), SaveButton, CancelButton));

    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(eDate, &QLineEdit::editingFinished, this, [this] { Guard(QStringLiteral("eDateExit"), [this] { eDateExit(); }); });
    connect(cxTeacherByCourse, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cxTeacherByCourseChange"), [this] { cxTeacherByCourseChange(); }); });
    // These handlers also run when code sets the marks, not just on a user's click, which is why
    // the loaders keep their own copy of the keys.
    cbRooms->setOnItemChange([this](QObject *, int) { Guard(QStringLiteral("cbRoomsItemChange"), [this] { cbRoomsItemChange(); }); });
    cxTeachers->setOnItemChange(
        [this](QObject *, int) { Guard(QStringLiteral("cxTeachersItemChange"), [this] { cxTeachersItemChange(); }); });

    vtPeriods->OnInitNode = [](TVirtualStringTree *Sender, PVirtualNode Node) {
        Sender->SetCheckType(Node, TCheckType::ctCheckBox);
    };
    // The first column holds the checkbox and gets no text.
    vtPeriods->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TRetakePeriodRow *r = TVirtualStringTree::GetNodeData<TRetakePeriodRow>(Node);
        if (!r)
            return;
        switch (Column) {
        case 1: Text = r->Name; break;
        case 2: Text = r->Start; break;
        case 3: Text = r->Stop; break;
        case 4: Text = r->Study; break;
        default: Text.clear(); break;
        }
    };
    // Passes the wished state on, so that vtPeriodsChecking() can tell a real change from a repeat
    // of the current state.
    vtPeriods->OnChecking = [this](TVirtualStringTree *, PVirtualNode Node, TCheckState &NewState, bool &Allowed) {
        Allowed = vtPeriodsChecking(Node, NewState == TCheckState::csCheckedNormal);
    };
    vtPeriods->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    vtPeriods->OnBeforeCellPaint = [this](TVirtualStringTree *Sender, QPainter *Canvas, PVirtualNode Node, TColumnIndex,
                                          TVTCellPaintMode Mode, const QRect &CellRect, QRect &) {
        // Fills the cell's background in the normal paint pass alone, and only for rows that have
        // a colour.
        if (Mode != TVTCellPaintMode::cpmPaint)
            return;
        const QColor c = PeriodCellColor(Sender->indexOfTopLevelItem(Node));
        if (c.isValid())
            Canvas->fillRect(CellRect, c);
    };
    resize(560, 520);
}

// Null for a row outside the list, so callers may ask for it without testing the range first.
const TRetakePeriodRow *TJournalCertRetakeEditForm::PeriodRow(int Row) const
{
    QTreeWidgetItem *n = PeriodNode(Row);
    return n ? TVirtualStringTree::GetNodeData<TRetakePeriodRow>(n) : nullptr;
}

// The range test lets vtPeriodsChecking() ask for the neighbours of the first and last rows, -1
// and the row count, and get null.
QTreeWidgetItem *TJournalCertRetakeEditForm::PeriodNode(int Row) const
{
    return Row >= 0 && Row < vtPeriods->topLevelItemCount() ? vtPeriods->topLevelItem(Row) : nullptr;
}

int TJournalCertRetakeEditForm::PeriodCount() const
{
    return vtPeriods->topLevelItemCount();
}

// Grey marks a period in which the group or one of the teachers already has a lesson on the shown
// date. The invalid colour returned otherwise tells the paint handler to leave the cell alone.
QColor TJournalCertRetakeEditForm::PeriodCellColor(int Row) const
{
    const TRetakePeriodRow *r = PeriodRow(Row);
    return r && r->Sheid != 0 ? QColor(192, 192, 192) : QColor();
}

void TJournalCertRetakeEditForm::FormShow()
{
    TxpForm::FormShow();
    // The mode is fixed here for the life of the window. It is not worked out again later, since
    // CreateSheet() fills SheetKey.
    FNewMode = SheetKey == 0 && MainSheetKey > 0;
    UpdateCaptions();
    if (FNewMode)
        PrepareFromMainSheet();
    else
        LoadSheet();
}

// SheetKind is -1 for an early sheet, 0 for a main one and 1 for a retake. A new sheet has texts
// for -1 and 1; any other kind keeps the title given in buildUi().
void TJournalCertRetakeEditForm::UpdateCaptions()
{
    if (FNewMode) {
        if (SheetKind == 1) {
            setWindowTitle(QStringLiteral("Новая ведомость пересдачи"));
            cxLabel8->setText(QStringLiteral("пересдача"));
        } else if (SheetKind == -1) {
            setWindowTitle(QStringLiteral("Новая досрочная ведомость"));
            cxLabel8->setText(QStringLiteral("досрочная"));
        }
        return;
    }
    switch (SheetKind) {
    case -1:
        setWindowTitle(QStringLiteral("Изменение досрочной ведомости"));
        cxLabel8->setText(QStringLiteral("досрочная"));
        break;
    case 0:
        setWindowTitle(QStringLiteral("Изменение ведомости"));
        cxLabel8->setVisible(false);
        break;
    case 1:
        setWindowTitle(QStringLiteral("Изменение ведомости пересдачи"));
        cxLabel8->setText(QStringLiteral("Пересдача"));
        break;
    default: break;
    }
}

// Fills the form for a sheet that does not exist yet: subject, group, rooms, teachers and event
// type are taken from the main sheet, and the number is derived from it. Nothing is written until
// saving.
void TJournalCertRetakeEditForm::PrepareFromMainSheet()
{
    FLoaded = false;
    // The left joins still return the sheet when its lesson, course or event type is missing. The
    // group's name is the one it had in the school year that contains the sheet's date.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT jc.jcid, jc.jnumber, jc.certdate, jc.cid, c.title, jc.gid, coalesce(jc.to_diplom, 0) AS to_diplom, "
            "(SELECT gh.name FROM group_history gh JOIN school_year y ON y.xp_key = gh.school_year WHERE gh.gid = jc.gid "
            "AND jc.certdate BETWEEN y.begdate AND y.enddate ORDER BY y.begdate LIMIT 1) AS groupname, "
            "array_to_string(s.rid, ',') AS rooms, array_to_string(s.teacher_mid, ',') AS teachers, s.pair_type_id, "
            "e.typename, e.alias, e.typeid, coalesce(jc.template_zez, 0) AS template_zez, "
            "coalesce(jc.idcathedra, 0) AS idcathedra "
            "FROM journalcertification jc LEFT JOIN courses c ON c.cid = jc.cid "
            "LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule "
            "LEFT JOIN eventtools e ON e.typeid = s.pair_type_id WHERE jc.jcid = %0:d"),
        {MainSheetKey}));
    QString rooms;
    if (q && !q->Eof()) {
        FMainNumber = xp::fieldText(*q, "jnumber");
        eDate->setDate(xp::fieldDate(*q, "certdate"));
        FCid = xp::fieldInt(*q, "cid");
        eCourse->setText(xp::fieldText(*q, "title"));
        FGid = xp::fieldInt(*q, "gid");
        eGroup->setText(xp::fieldText(*q, "groupname"));
        FToDiplom = xp::fieldInt(*q, "to_diplom");
        rooms = xp::fieldText(*q, "rooms");
        FTeacherKeys = xp::fieldText(*q, "teachers");
        eEventType->setText(xp::fieldText(*q, "typename"));
        FEventAlias = xp::fieldText(*q, "alias");
        FEventType = xp::fieldInt(*q, "typeid");
        FTemplateZez = xp::fieldInt(*q, "template_zez");
        FCathedra = xp::fieldInt(*q, "idcathedra");
    }
    FReferenceSheet = MainSheetKey;
    QString suffix;
    if (SheetKind == -1) {
        // Early sheets are numbered downwards from -1, so the sign tells them from retakes. With
        // two of them present the result is -(1 + 2) = -3, and a main number 15 gives "15/д3".
        FRetakeNumber = -(1 + xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM journalcertification WHERE root_jcid = "
                                                                   "%0:d AND COALESCE(retake, 0) < 0"),
                                                    {MainSheetKey})));
        suffix = QStringLiteral("д") + QString::number(-FRetakeNumber);
    } else {
        // Retakes are stored counting from 0 but shown counting from 1: with two present, the
        // stored number is 2 and a main number 15 gives "15/3".
        FRetakeNumber = xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM journalcertification WHERE root_jcid = %0:d "
                                                             "AND COALESCE(retake, 0) >= 0"),
                                              {MainSheetKey}));
        suffix = QString::number(FRetakeNumber + 1);
    }
    eNumber->setText(FMainNumber + u'/' + suffix);
    // The items must be loaded before marks can be set on them. LoadTeachers() needs FCid and
    // FReferenceSheet from above, and LoadPeriods() comes last because it reads the date, the
    // group and the teacher keys.
    LoadRooms();
    FRoomKeys = rooms;
    CheckComboSetKeys(cbRooms, rooms, u',');
    LoadTeachers();
    LoadPeriods();
    pHistory->setVisible(false);
    // A new sheet has no move to explain, so the window shrinks by the height of the hidden
    // history panel.
    resize(width(), height() - pHistory->sizeHint().height());
    UpdateCaptions();
    FLoaded = true;
}

// Loads an existing sheet and its lesson for editing. Every step after the query depends on the
// fields it fills, so the order of the calls matters.
void TJournalCertRetakeEditForm::LoadSheet()
{
    FLoaded = false;
    // The reference is the root sheet or, where root_jcid is 0 or null, the sheet itself;
    // LoadTeachers() uses it to find the teachers tied to the main sheet. A missing lesson gives
    // period 0 and sheid 0 instead of null.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT jc.certdate, jc.jnumber, coalesce(jc.retake, 0) AS retake, jc.cid, jc.gid, "
            "coalesce(nullif(jc.root_jcid, 0), jc.jcid) AS reference, coalesce(mc.name, c.title) AS course, "
            "(SELECT gt.name FROM vw_group_terms gt WHERE gt.gid = jc.gid AND jc.certdate BETWEEN gt.term_begin AND "
            "gt.term_end ORDER BY gt.term_begin LIMIT 1) AS groupname, e.typename, "
            "array_to_string(s.teacher_mid, ',') AS teachers, array_to_string(s.rid, ',') AS rooms, "
            "coalesce(s.period, 0) AS period, array_to_string(s.extra_periods, ',') AS extra, coalesce(s.sheid, 0) AS sheid "
            "FROM journalcertification jc LEFT JOIN courses c ON c.cid = jc.cid "
            "LEFT JOIN meta_course mc ON mc.id = c.meta_course "
            "LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule "
            "LEFT JOIN eventtools e ON e.typeid = s.pair_type_id WHERE jc.jcid = %0:d"),
        {SheetKey}));
    qint32 period = 0;
    QString extra;
    QString rooms;
    if (q && !q->Eof()) {
        eDate->setDate(xp::fieldDate(*q, "certdate"));
        eNumber->setText(xp::fieldText(*q, "jnumber"));
        if (SheetKind == -1 || SheetKind == 1)
            FRetakeNumber = xp::fieldInt(*q, "retake");
        FCid = xp::fieldInt(*q, "cid");
        FGid = xp::fieldInt(*q, "gid");
        FReferenceSheet = xp::fieldInt(*q, "reference");
        eCourse->setText(xp::fieldText(*q, "course"));
        eGroup->setText(xp::fieldText(*q, "groupname"));
        eEventType->setText(xp::fieldText(*q, "typename"));
        FTeacherKeys = xp::fieldText(*q, "teachers");
        rooms = xp::fieldText(*q, "rooms");
        period = xp::fieldInt(*q, "period");
        extra = xp::fieldText(*q, "extra");
        FSheid = xp::fieldInt(*q, "sheid");
    }
    FMainNumber = MainNumber;
    LoadTeachers();
    LoadRooms();
    FRoomKeys = rooms;
    CheckComboSetKeys(cbRooms, rooms, u',');
    QApplication::processEvents();
    // The rows must exist before the lesson's periods can be marked. FLoaded is still false at
    // this point: the lesson's own periods can count as taken, and the rules for clicks would
    // refuse to mark those.
    LoadPeriods();
    CheckLessonPeriods(period, extra);
    // Comes after the date has been set, because the loaded date is what a later move is compared
    // with.
    LoadHistory();
    FLoaded = true;
}

// Rebuilds the list without losing the current choice. Teachers already chosen come first and are
// listed whatever their work status; the others must be working and have a last name.
void TJournalCertRetakeEditForm::LoadTeachers()
{
    const QString kept = retakeKeysOrZero(FTeacherKeys);
    // Limits the offered staff to those who teach the course, were set for the reference sheet's
    // lesson or are among its members.
    const QString filter = xp::format(
        QStringLiteral("AND (p.mid IN (SELECT t.mid FROM teachers t WHERE t.cid = %0:d) OR p.mid IN (SELECT unnest(s.teacher_mid) "
                       "FROM journalcertification jc JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule WHERE jc.jcid = %1:d) "
                       "OR p.mid IN (SELECT m.mid FROM journalcertificationmembers m WHERE m.jcid = %1:d))"),
        {FCid, FReferenceSheet});
    // With the checkbox off, "-- " turns the filter into an SQL comment and all working staff are
    // offered. This relies on the line breaks: the filter must stay on one line, and the break
    // after it ends the comment before the closing bracket. The NOT IN keeps a chosen teacher from
    // appearing a second time with the other sort value.
    const QString sql = xp::format(
        QStringLiteral("SELECT x.mid, x.name FROM (SELECT p.mid, xp_f_get_mid_fio(p.mid, 6) AS name, 0 AS sort FROM people p "
                       "WHERE p.mid IN (%0:s) \r\nUNION SELECT p.mid, xp_f_get_mid_fio(p.mid, 6) AS name, 1 AS sort FROM people p "
                       "JOIN xp_personal_file f ON f.mid = p.mid WHERE f.workstatus = 'Работает' AND trim(coalesce(p.lastname, '')) "
                       "<> '' AND p.mid NOT IN (%0:s) \r\n%1:s%2:s\r\n) x ORDER BY x.sort, x.name"),
        {kept, cxTeacherByCourse->isChecked() ? QString() : QString(QStringLiteral("-- ")), filter});
    // The check handler rewrites the kept keys while the marks are set.
    const QString keys = FTeacherKeys;
    dataModule().SetCheckComboItemsFromSQL(static_cast<QComboBox *>(cxTeachers), sql, false, false);
    CheckComboSetKeys(cxTeachers, keys, u',');
    // Read back from the marks, so a key that has no item in the new list is dropped here.
    FTeacherKeys = CheckComboCheckedKeysText(cxTeachers);
}

void TJournalCertRetakeEditForm::LoadRooms()
{
    dataModule().SetCheckComboItemsFromSQL(static_cast<QComboBox *>(cbRooms),
                                           QStringLiteral("SELECT rid, name FROM rooms ORDER BY name"), false, true);
    // Adds the "no room" entry with key -1 unless the list already ends with it. The count is
    // tested first, so an empty table does not lead to a request for item -1.
    if (cbRooms->Count() == 0 || cbRooms->GetItemKey(cbRooms->Count() - 1) != -1)
        cbRooms->AddItem(QStringLiteral("Нет"), -1);
}

// Finds the school year through the group's terms, so the answer depends on FGid as well as on the
// date. It is 0 for an invalid date or one outside the terms; if terms overlap, the one that
// begins first wins.
qint32 TJournalCertRetakeEditForm::GetSchoolYear(const QDate &Date) const
{
    if (!Date.isValid())
        return 0;
    return xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce((SELECT school_year FROM vw_group_terms WHERE gid = %0:d AND "
                                                "%1:s BETWEEN term_begin AND term_end ORDER BY term_begin LIMIT 1), 0)"),
                                 {FGid, SqlDateLiteral(Date)}));
}

// Lists the periods of the date's school year and marks those already taken. Clearing the tree
// drops all marks, so a reload makes the user choose the time again.
void TJournalCertRetakeEditForm::LoadPeriods()
{
    vtPeriods->Clear();
    const QDate day = eDate->Date();
    // Noted before the early return below, so that leaving the date field again does not repeat
    // the message for the same date.
    FShownDate = day;
    const qint32 year = GetSchoolYear(day);
    // The list stays empty here, and ValidateInput() then refuses to save because no time is
    // checked.
    if (year == 0) {
        ShowInformation(QStringLiteral("Для этой даты не задан учебный год"));
        return;
    }
    // Times are stored as minutes: 545 becomes 09 and 05, shown as "09:05". A period is taken when
    // a lesson of that day uses it, as main or extra period, and belongs to the group or shares a
    // teacher with the chosen ones; with no teachers the group alone counts. Grouping with min()
    // leaves one row per period however many lessons meet in it, and sheid is 0 for a free one.
    // Editing offers just the periods with status 1.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT p.lid, p.name, p.starttime, "
            "lpad((coalesce(p.starttime, 0) / 60)::text, 2, '0') || ':' || lpad(mod(coalesce(p.starttime, 0), 60)::text, 2, '0') "
            "AS start_text, "
            "lpad((coalesce(p.stoptime, 0) / 60)::text, 2, '0') || ':' || lpad(mod(coalesce(p.stoptime, 0), 60)::text, 2, '0') "
            "AS stop_text, CASE WHEN coalesce(p.status, 0) = 0 THEN 'Нет' ELSE 'Да' END AS study, "
            "coalesce(p.count_hours, 0) AS hours, coalesce(min(v.sheid), 0) AS sheid "
            "FROM periods p JOIN school_year y ON y.xp_key = p.s_year_id "
            "LEFT JOIN vw_schedule v ON v.lesson_date = %1:s AND (v.period = p.lid OR p.lid = ANY(coalesce(v.extra_periods, "
            "'{}'::int[]))) AND (v.gid = %2:d OR v.teacher_mid && coalesce(string_to_array(nullif(%3:s, ''), ',')::int[], "
            "'{}'::int[])) "
            "WHERE y.xp_key = %0:d %4:s"
            "GROUP BY p.lid, p.name, p.starttime, p.stoptime, p.status, p.count_hours ORDER BY p.starttime, p.lid"),
        {year, SqlDateLiteral(day), FGid, SqlStringLiteral(xp::SafeKeyList(FTeacherKeys)),
         FNewMode ? QString() : QString(QStringLiteral("AND p.status = 1 "))}));
    vtPeriods->BeginUpdate();
    for (; q && !q->Eof(); q->Next()) {
        PVirtualNode n = vtPeriods->AddChild(nullptr);
        // The node's own data is filled in place, which is where PeriodRow() and the text handler
        // read it from.
        TRetakePeriodRow *r = TVirtualStringTree::GetNodeData<TRetakePeriodRow>(n);
        r->Sheid = xp::fieldInt(*q, "sheid");
        r->Lid = xp::fieldInt(*q, "lid");
        r->Name = xp::fieldText(*q, "name");
        r->Start = xp::fieldText(*q, "start_text");
        r->Stop = xp::fieldText(*q, "stop_text");
        r->Study = xp::fieldText(*q, "study");
        r->Hours = xp::fieldInt(*q, "hours");
    }
    vtPeriods->EndUpdate();
}

// Marks the main and extra periods of a stored lesson: 3 and "4,5" check the rows with Lid 3, 4
// and 5. A sheet without a lesson passes 0, and text that is not a number becomes 0 too; the test
// on Lid keeps 0 from matching a row.
void TJournalCertRetakeEditForm::CheckLessonPeriods(qint32 Period, const QString &ExtraPeriods)
{
    QList<int> wanted{Period};
    for (const QString &p : ExtraPeriods.split(u',', Qt::SkipEmptyParts))
        wanted << p.trimmed().toInt();
    for (int i = 0; i < PeriodCount(); ++i)
        if (const TRetakePeriodRow *r = PeriodRow(i); r && r->Lid != 0 && wanted.contains(r->Lid))
            vtPeriods->SetCheckState(PeriodNode(i), TCheckState::csCheckedNormal);
}

// Decides whether a mark may change, with the aim that the chosen periods follow one another. With
// rows 2, 3 and 4 checked and free, rows 1 and 5 may be added and row 6 may not; rows 2 and 4 may
// be cleared, but clearing row 3 would leave a gap.
bool TJournalCertRetakeEditForm::vtPeriodsChecking(QTreeWidgetItem *Node, bool NewChecked) const
{
    // Marks set while loading come from the stored lesson and are let through untested.
    if (!FLoaded)
        return true;
    const int row = vtPeriods->indexOfTopLevelItem(Node);
    const TRetakePeriodRow *r = PeriodRow(row);
    if (!r)
        return false;
    const bool checked = vtPeriods->Checked(Node);
    if (checked == NewChecked)
        return true;
    // A taken period cannot be checked, but one that is checked may be cleared; this is settled
    // before the neighbours are looked at.
    if (r->Sheid != 0)
        return checked;
    // The null test covers the rows before the first and after the last, which count as unchecked.
    auto isChecked = [this](int i) { return PeriodNode(i) && vtPeriods->Checked(PeriodNode(i)); };
    const bool before = isChecked(row - 1);
    const bool after = isChecked(row + 1);
    if (!checked) {
        bool any = false;
        for (int i = 0; i < PeriodCount() && !any; ++i)
            any = isChecked(i);
        // The first mark may go anywhere; later ones must touch a checked row.
        return !any || before || after;
    }
    return !(before && after);
}

// Both limits belong to the range. An invalid date is refused, so the checks that follow this one
// in ValidateInput() work with a real date.
bool TJournalCertRetakeEditForm::DateInRange(const QDate &Date) const
{
    return Date.isValid() && Date >= EarliestDate && Date <= LatestDate;
}

// The flag changes the wording for a main sheet alone: the longer text is used on saving, the
// shorter one on a calendar pick.
QString TJournalCertRetakeEditForm::DateRangeMessage(bool Validation) const
{
    switch (SheetKind) {
    case -1: return QStringLiteral("Дата досрочной ведомости должна быть ранее даты основной ведомости");
    case 1: return QStringLiteral("Дата ведомости пересдачи должна быть позднее даты основной ведомости");
    default:
        return Validation ? QStringLiteral("Дата основной ведомости должна быть позднее даты досрочной ведомости и ранее даты "
                                           "ведомости пересдачи")
                          : QStringLiteral("Дата ведомости должна быть позднее даты досрочной ведомости и ранее ведомости "
                                           "пересдачи");
    }
}

// Judges a date picked in the calendar; false makes the edit restore the earlier one. An early
// sheet is tested against the upper limit only and a retake against the lower only.
// ValidateInput() applies both limits to every kind.
bool TJournalCertRetakeEditForm::eDateAcceptDate(const QDate &Date)
{
    bool refused = false;
    if (SheetKind == -1)
        refused = Date > LatestDate;
    else if (SheetKind == 1)
        refused = Date < EarliestDate;
    else
        refused = !DateInRange(Date);
    if (refused)
        ShowInformation(DateRangeMessage(false));
    return !refused;
}

void TJournalCertRetakeEditForm::eDateExit()
{
    // Reloads only for a date other than the one listed, because LoadPeriods() clears the marks
    // and simply passing through the field would lose them.
    if (FLoaded && eDate->Date() != FShownDate)
        LoadPeriods();
}

void TJournalCertRetakeEditForm::cbRoomsItemChange()
{
    // Kept as text because the sheet's own row stores a single room, the first key of this list,
    // while the lesson stores them all.
    FRoomKeys = CheckComboCheckedKeysText(cbRooms);
}

void TJournalCertRetakeEditForm::cxTeachersItemChange()
{
    // The next LoadTeachers() keeps these teachers in the list, and the next LoadPeriods() looks
    // for lessons they already have.
    FTeacherKeys = CheckComboCheckedKeysText(cxTeachers);
}

void TJournalCertRetakeEditForm::cxTeacherByCourseChange()
{
    // The list is made again; the teachers checked before stay checked.
    LoadTeachers();
}

// Returns the name of the first chosen learner with a matching transfer after the main sheet's
// date and up to the new date, that day included; empty if there is none. For a date not later
// than the main sheet's the range holds nothing, so an early sheet passes. An empty learner list
// becomes 0, which the query excludes.
QString TJournalCertRetakeEditForm::FindLearnersOutsideGroup() const
{
    QString name;
    dataModule().GetStringFromSQL(
        name, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(t.mid, 1) FROM groupuser_transfer t WHERE t.mid IN (%0:s) AND "
                                        "t.mid <> 0 AND t.xp_date > (SELECT certdate FROM journalcertification WHERE jcid = %1:d) "
                                        "AND t.xp_date <= %2:s AND t.xp_status IN (2, 4, 5, 6, 7, 8) ORDER BY t.xp_date, t.mid "
                                        "LIMIT 1"),
                         {retakeKeysOrZero(Learners), MainSheetKey, SqlDateLiteral(eDate->Date())}));
    return name;
}

// Runs the checks in order and stops at the first failure with its message. Nothing is written
// before all have passed.
bool TJournalCertRetakeEditForm::ValidateInput()
{
    const QDate day = eDate->Date();
    // A teacher is demanded only when the list offers one; with an empty list the sheet may be
    // saved without.
    if (cxTeachers->Count() > 0 && CheckComboCheckedKeysText(cxTeachers).isEmpty()) {
        ShowInformation(QStringLiteral("Выберите преподавателя."));
        cxTeachers->setFocus();
        return false;
    }
    if (!DateInRange(day)) {
        ShowInformation(DateRangeMessage(true));
        return false;
    }
    bool anyPeriod = false;
    for (int i = 0; i < PeriodCount() && !anyPeriod; ++i)
        anyPeriod = vtPeriods->Checked(PeriodNode(i));
    if (!anyPeriod) {
        ShowInformation(QStringLiteral("Укажите время."));
        vtPeriods->setFocus();
        return false;
    }
    if (day.dayOfWeek() == Qt::Sunday) {
        ShowInformation(QStringLiteral("Нельзя уcтановить дату на воскресный день."));
        eDate->setFocus();
        return false;
    }
    // Only the retake sheets are counted, not every sheet of the main one:
    // an early sheet always lies before the main date, so counting it would
    // refuse any move of a main sheet that has one. The range above keeps
    // the main date after its early sheets.
    if (MainSheetKey == 0 && SheetKey > 0
        && xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM journalcertification WHERE root_jcid = %0:d AND "
                                                "COALESCE(retake, 0) >= 0 AND certdate < %1:s"),
                                 {SheetKey, SqlDateLiteral(day)}))
               > 0) {
        ShowInformation(QStringLiteral("Существуют ведомости пересдачи на более раннюю дату."));
        eDate->setFocus();
        return false;
    }
    // Applies only when the opener has passed learners.
    if (!Learners.trimmed().isEmpty()) {
        const QString outside = FindLearnersOutsideGroup();
        if (!outside.isEmpty()) {
            ShowInformation(QStringLiteral("Ведомость не может быть создана, так как не все выбранные обучающиеся на ")
                            + day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" находятся в составе группы")
                            + QStringLiteral("\r\n") + outside);
            return false;
        }
    }
    return true;
}

void TJournalCertRetakeEditForm::SaveButtonClick()
{
    if (!ValidateInput())
        return;
    SaveSheet();
    SetModalResult(mrOk);
}

void TJournalCertRetakeEditForm::CancelButtonClick()
{
    // Reset explicitly, so the opener does not take the cancelled form for a saved one.
    Saved = false;
    SetModalResult(mrCancel);
}

void TJournalCertRetakeEditForm::SaveSheet()
{
    if (FNewMode) {
        CreateSheet();
        return;
    }
    // The history goes in the update's own script: a move that was not
    // written leaves it as it was.
    UpdateSheet();
}

// Splits the checked rows the way the lesson stores them. Rows run by start time, so the earliest
// becomes the main period: with Lid 3 and 4 checked at 2 hours each, Period is 3, Extra holds 4
// and Hours is 4. With nothing checked all three come back empty or 0.
void TJournalCertRetakeEditForm::CheckedPeriods(qint32 &Period, QList<int> &Extra, qint32 &Hours) const
{
    Period = 0;
    Hours = 0;
    Extra.clear();
    bool first = true;
    for (int i = 0; i < PeriodCount(); ++i) {
        if (!vtPeriods->Checked(PeriodNode(i)))
            continue;
        const TRetakePeriodRow *r = PeriodRow(i);
        if (first)
            Period = r->Lid;
        else
            Extra << r->Lid;
        Hours += r->Hours;
        first = false;
    }
}

// Finds the week that contains the date and the group's schedule variant in it. The answer must be
// a single pair; none or several give false and two zeros, so callers do not write a lesson into a
// guessed week.
bool TJournalCertRetakeEditForm::FindWeek(qint32 &WeekId, qint32 &Variant) const
{
    WeekId = 0;
    Variant = 0;
    const QDate day = eDate->Date();
    // DISTINCT folds repeated rows of the view, which would otherwise look like several answers.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT DISTINCT v.week_id, v.sh_var_id FROM vw_week_group_variant v JOIN qdm_weeks w ON w.week_id = "
                       "v.week_id WHERE v.gid = %0:d AND v.school_year = %1:d AND %2:s BETWEEN w.wstart_date AND w.wend_date"),
        {FGid, GetSchoolYear(day), SqlDateLiteral(day)}));
    int rows = 0;
    for (; q && !q->Eof(); q->Next()) {
        ++rows;
        WeekId = xp::fieldInt(*q, "week_id");
        Variant = xp::fieldInt(*q, "sh_var_id");
    }
    if (rows != 1) {
        WeekId = 0;
        Variant = 0;
        return false;
    }
    return true;
}

// Writes the lesson for the new sheet and returns its key, with which CreateSheet() links the two.
// The lesson itself takes the variant and the day of the week; the week is stored with the sheet.
qint32 TJournalCertRetakeEditForm::InsertLesson(qint32 WeekId, qint32 Variant)
{
    Q_UNUSED(WeekId);
    qint32 period = 0;
    qint32 hours = 0;
    QList<int> extra;
    CheckedPeriods(period, extra, hours);
    // The lesson's title is made of lines: the event's alias, then the rooms and the teachers,
    // each only if some are checked.
    QString title = FEventAlias;
    if (!CheckComboCheckedKeysText(cbRooms).isEmpty())
        title += QStringLiteral("\r\n") + cbRooms->DisplayText();
    if (!CheckComboCheckedKeysText(cxTeachers).isEmpty())
        title += QStringLiteral("\r\n") + cxTeachers->DisplayText();
    // RETURNING hands back the new key from the same statement, so no second query has to look for
    // it.
    return xp::sqlInt(xp::format(
        QStringLiteral("INSERT INTO qdm_schedule (title, cid, rid, gid, xp_part, teacher_mid, sh_var_id, period, day_of_week, "
                       "st_state_id, pair_type_id, idcathedra, is_webinar, st_cancel_id, f_organizations, retake, "
                       "course_tema_detail_id, lesson_num, hours, extra_periods) VALUES (%0:s, %1:d, %2:s, %3:d, 0, %4:s, %5:d, "
                       "%6:d, %7:d, NULL, %8:d, NULL, 0, NULL, -1, %9:d, NULL, NULL, %10:d, %11:s) RETURNING sheid"),
        {SqlStringLiteral(title), FCid, retakeIntArray(CheckComboCheckedKeysText(cbRooms)), FGid,
         retakeIntArray(CheckComboCheckedKeysText(cxTeachers)), Variant, period, retakeDayOfWeek(eDate->Date()), FEventType,
         FRetakeNumber, hours, IntArrayToSqlArray(extra)}));
}

// Creates lesson, sheet, learners and members in that order, since each later row needs a key from
// an earlier one. Both failure returns come before Commit() and leave Saved as it was.
void TJournalCertRetakeEditForm::CreateSheet()
{
    TxpDataModule &dm = dataModule();
    qint32 week = 0;
    qint32 variant = 0;
    // Lesson, sheet, learners and members go in together or not at all.
    TxpTransaction tx(dm);
    // Without a clear week no lesson is attempted, and 0 then leads to the same warning as a
    // failed insert.
    const qint32 lesson = FindWeek(week, variant) ? InsertLesson(week, variant) : 0;
    if (lesson <= 0) {
        ShowWarning(QStringLiteral("Не удалось создать занятие для пересдачи."));
        return;
    }
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // root_jcid ties the sheet to its main sheet; PrepareFromMainSheet() counts by it when it
    // numbers the next one. The lesson and the week come from the steps above.
    const qint32 jcid = xp::sqlInt(xp::format(
        QStringLiteral("INSERT INTO journalcertification (cid, certdate, gid, whocreate, whencreate, closed, to_diplom, "
                       "f_qdm_schedule, f_qdm_weeks, jnumber, retake, root_jcid, rid, template_zez, idcathedra) VALUES (%0:d, "
                       "%1:s, %2:d, %3:d, %4:s, 0, %5:d, %6:d, %7:d, %8:s, %9:d, %10:d, %11:d, %12:d, %13:d) RETURNING jcid"),
        {FCid, SqlDateLiteral(eDate->Date()), FGid, user, SqlDateLiteral(xp::today()), FToDiplom, lesson, week,
         SqlStringLiteral(eNumber->text()), FRetakeNumber, MainSheetKey, retakeFirstListId(FRoomKeys), FTemplateZez,
         FCathedra}));
    if (jcid <= 0) {
        ShowWarning(QStringLiteral("Не удалось сохранить ведомость пересдачи"));
        return;
    }
    SheetKey = jcid;
    FSheid = lesson;
    FWeekId = week;
    // Selecting the learners from people drops keys that have no person, and an empty list still
    // gives valid SQL. The members are copied from the main sheet with their teacherType.
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO jc_retake_students (jcid, mid) SELECT %0:d, p.mid FROM people p WHERE "
                                            "p.mid IN (%1:s); "),
                             {jcid, retakeKeysOrZero(Learners)})
                  + QStringLiteral("\r\n")
                  + xp::format(QStringLiteral("INSERT INTO journalcertificationmembers (jcid, mid, \"teacherType\") SELECT %0:d, "
                                              "m.mid, m.\"teacherType\" FROM journalcertificationmembers m WHERE m.jcid = %1:d; "),
                               {jcid, MainSheetKey}));
    tx.Commit();
    Saved = true;
}

// Moves the existing lesson and sheet to the entered date, time, rooms and teachers. All
// statements are collected first and run as one batch; false means that the warning was shown and
// Saved was not set.
bool TJournalCertRetakeEditForm::UpdateSheet()
{
    qint32 week = 0;
    qint32 variant = 0;
    // Without its week the lesson cannot move: say so rather than close as if saved.
    if (!FindWeek(week, variant)) {
        ShowWarning(QStringLiteral("Не удалось изменить ведомость"));
        return false;
    }
    qint32 period = 0;
    qint32 hours = 0;
    QList<int> extra;
    CheckedPeriods(period, extra, hours);
    const QString teachers = xp::SafeKeyList(CheckComboCheckedKeysText(cxTeachers));
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    QStringList parts;
    // The lesson keeps its key, so the sheet's link to it stays valid. The day of the week and the
    // variant must change together with the sheet's week below, as all three describe the same
    // date.
    parts << xp::format(QStringLiteral("UPDATE qdm_schedule SET sh_var_id = %0:d, day_of_week = %1:d, teacher_mid = %2:s, rid = "
                                       "%3:s, period = %4:d, extra_periods = %5:s, hours = %6:d WHERE sheid = %7:d; "),
                        {variant, retakeDayOfWeek(eDate->Date()), retakeIntArray(teachers),
                         retakeIntArray(CheckComboCheckedKeysText(cbRooms)), period, IntArrayToSqlArray(extra), hours, FSheid});
    parts << xp::format(QStringLiteral("UPDATE journalcertification SET f_qdm_weeks = %0:d, certdate = %1:s, rid = %2:d, "
                                       "whocreate = %3:d, whencreate = NOW() WHERE jcid = %4:d; "),
                        {week, SqlDateLiteral(eDate->Date()), retakeFirstListId(FRoomKeys), user, SheetKey});
    // Removes the members who are no longer checked. The 0 put in for an empty choice keeps the
    // statement valid.
    parts << xp::format(QStringLiteral("DELETE FROM journalcertificationmembers WHERE jcid = %0:d AND mid NOT IN (%1:s); "),
                        {SheetKey, retakeKeysOrZero(teachers)});
    // Adds only those who are missing, so a member who stays keeps the stored teacherType. With
    // members 5 and 7 and teachers 7 and 9 checked, 5 is deleted, 7 is left alone and 9 is added.
    for (const QString &t : teachers.split(u',', Qt::SkipEmptyParts))
        parts << xp::format(QStringLiteral("INSERT INTO journalcertificationmembers (jcid, mid, \"teacherType\") SELECT %0:d, "
                                           "%1:d, '' WHERE NOT EXISTS (SELECT 1 FROM journalcertificationmembers WHERE jcid = "
                                           "%0:d AND mid = %1:d); "),
                            {SheetKey, t.toInt()});
    parts << SaveHistory();
    // An exception from the batch ends here as a warning, and the lines that record success are
    // skipped.
    try {
        TxpTransaction::RunBatch(dataModule(), parts, TxpTransaction::Upper());
    } catch (const std::exception &) {
        ShowWarning(QStringLiteral("Не удалось изменить ведомость"));
        return false;
    }
    FWeekId = week;
    Saved = true;
    return true;
}

// Finds the date that counts as the one before the move: the one stored in the history or, if
// there is none yet, the sheet's present date. SaveHistory() compares the entered date with it.
void TJournalCertRetakeEditForm::LoadHistory()
{
    FRememberedDate = eDate->Date();
    eHistoryDate->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM journalcertification_history WHERE jcid = %0:d; "), {SheetKey}));
    if (q && !q->Eof()) {
        const QDate d = xp::fieldDate(*q, "date");
        if (d.isValid()) {
            eHistoryDate->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
            FRememberedDate = d;
        }
        mHistoryReason->setPlainText(xp::fieldText(*q, "reason"));
    }
}

// Returns the statements without running them, so that UpdateSheet() can put them in its batch.
// The first one updates the reason and changes nothing when the sheet has no history row.
QStringList TJournalCertRetakeEditForm::SaveHistory() const
{
    const QString reason = SqlStringLiteral(mHistoryReason->toPlainText());
    QStringList sql{xp::format(QStringLiteral("UPDATE journalcertification_history SET reason = %1:s WHERE jcid = %0:d; "),
                               {SheetKey, reason})};
    // A row is added on the first move only. A sheet moved from 10 to 17 May stores 10 May; moved
    // on to 24 May, it finds the row present and keeps 10 May, so the history holds the original
    // date and the latest reason.
    if (eDate->Date() != FRememberedDate)
        sql << xp::format(QStringLiteral("INSERT INTO journalcertification_history (jcid, \"date\", reason) SELECT %0:d, %2:s, "
                                         "%1:s WHERE NOT EXISTS (SELECT 1 FROM journalcertification_history WHERE jcid = %0:d); "),
                          {SheetKey, reason, SqlDateLiteral(FRememberedDate)});
    return sql;
}
