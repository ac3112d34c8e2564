/*
 * Builds and runs the editing dialog for one lesson row of the table schedulingT, together with
 * helpers that ask the server whether teachers and rooms are already taken at a slot. The lists
 * are filled by SQL and depend on one another: lesson kind and cathedra narrow the disciplines,
 * the discipline narrows groups, themes, teachers and rooms, and ticked teachers widen the rooms.
 * The chosen discipline and plan lesson live in m_courseTag and m_lessonNumberTag, outside the
 * table's fields, until SaveData writes them. ValidateData has to run before SaveData: it puts the
 * questions to the user and queues the journal deletions in m_pending, which SaveData carries out
 * in the same transaction as the post.
 */
#include "xpqdmSchedulingEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include "thematic_planning/TemaEditFormUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// SetAccess swaps the words "и выставлены оценки" in this text for "без оценок" when a sheet has
// no grades yet. The wording here and the phrase searched for there must stay the same, or the
// panel would speak of grades that do not exist.
const char16_t *const SchedEditSheetText =
    u"Для данного занятия уже сформирована ведомость и выставлены оценки. \r\nРедактирование отдельных полей недоступно.";

// Gives the text for an SQL IN list: {3, 5} becomes "3,5". An empty vector becomes "0", because
// "IN ()" is a syntax error in PostgreSQL.
QString schedEditIntList(const std::vector<qint32> &Values)
{
    QStringList parts;
    for (qint32 v : Values)
        parts << QString::number(v);
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char(','));
}

// The integers of a comma list (ParseKeyList raises on anything else).
QList<qint64> schedEditIds(const QString &Ids)
{
    QList<qint64> out;
    for (const QString &part : ParseKeyList(Ids, QLatin1Char(',')))
        out << part.toLongLong();
    return out;
}

// The ids as the literal of an integer array ("{}" for none); the text is
// parsed so that nothing but integers reaches the statement.
QString schedEditArrayLiteral(const QString &Ids)
{
    // "5, 7" ends up as '{5,7}'::integer[] and an empty text as '{}'::integer[]. ValidateData
    // compares the stored arrays with this literal and SaveData stores the same form, so both see
    // the ticked keys alike.
    QStringList parts;
    for (qint64 id : schedEditIds(Ids))
        parts << QString::number(id);
    return QStringLiteral("'{") + parts.join(QLatin1Char(',')) + QStringLiteral("}'::integer[]");
}

QString schedEditString(const QString &SQL)
{
    QString s;
    dataModule().GetStringFromSQL(s, SQL);
    return s;
}

// Default is what VarToIntDef falls back on, for example for the NULL of an aggregate over no
// rows. With the default 0 a caller can't tell a stored 0 from no value; pass another default
// where that matters, as metaCourseOf does.
qint32 schedEditInt(const QString &SQL, qint32 Default = 0)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, SQL);
    return VarToIntDef(v, Default);
}

// A date of the first years of the era is the "no date" of GetDateFromSQL.
bool schedEditNoDate(TDateTime Date) { return Date < -600000.0; }

// The object name is set along with the caption, so the button can be found by name from outside
// this class.
QPushButton *schedEditButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

// Makes a list the user can pick from but not type into, so its text is one of the filled
// captions. The status list relies on this: FillStates and FillCancelReasons compare its text with
// a fixed word.
TcxComboBox *schedEditCombo(QWidget *Parent, const char *Name)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->loaded();
    return c;
}

// Filling a list holds its change events: only the selection made
// afterwards runs the list's handler.
void schedEditFill(TcxComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    // The former lock state is remembered and put back rather than simply switched off, so a fill
    // made while a caller already holds the events does not release them early.
    const bool held = Combo->EventsLocked();
    Combo->SetEventsLocked(true, false);
    // A failing query must not leave the list locked: its handler would then stay silent for the
    // rest of the form's life. The lock is undone first and the error passed on.
    try {
        dataModule().FillComboFromSQL(Combo, SQL, WithAll, WithNone);
    } catch (...) {
        Combo->SetEventsLocked(held, false);
        throw;
    }
    Combo->SetEventsLocked(held, false);
}

// The server's check functions return a question, or an empty text when nothing clashes. Empty
// means go on without asking; otherwise the user's answer decides. True therefore means "the save
// may continue", not "nobody is busy".
bool schedEditAnswer(const QString &Question)
{
    return Question.isEmpty() || ConfirmYesNo(Question);
}

} // namespace

// --- busy checks --------------------------------------------------------------

bool CheckTeachersRoomsBusyByDate(TDateTime Date, qint32 GroupId, qint32 Period, const QString &TeacherIds,
                                  const QString &RoomIds, const QString &TeacherIds2, const QString &RoomIds2,
                                  qint32 Kind, qint32 CourseId, qint32 ThemeId, qint32 LessonId)
{
    // The casts give PostgreSQL the exact argument types, so the function is resolved even for
    // quoted literals. The id lists travel as comma texts, and the result is the question that
    // schedEditAnswer shows.
    const QString sql = xp::format(
        QStringLiteral("SELECT check_teachers_rooms_busy_by_date(%s::date, %d::integer, %d::integer, %s::text, "
                       "%s::text, %s::text, %s::text, %d::integer, %d::integer, %d::integer, %d::integer)"),
        {SqlDateLiteral(Date), GroupId, Period, SqlStringLiteral(TeacherIds), SqlStringLiteral(RoomIds),
         SqlStringLiteral(TeacherIds2), SqlStringLiteral(RoomIds2), Kind, CourseId, ThemeId, LessonId});
    return schedEditAnswer(schedEditString(sql));
}

// The counterpart of CheckTeachersRoomsBusyByDate for a lesson with no calendar date: the slot is
// given by timetable variant and weekday. The last argument differs as well: this one takes the
// key of the edited row, the date version takes the lesson's sheid.
bool CheckTeachersRoomsBusyByVariant(qint32 VariantId, qint32 DayOfWeek, qint32 GroupId, qint32 Period,
                                     const QString &TeacherIds, const QString &RoomIds, const QString &TeacherIds2,
                                     const QString &RoomIds2, qint32 Kind, qint32 CourseId, qint32 ThemeId,
                                     qint32 RowId)
{
    const QString sql = xp::format(
        QStringLiteral("SELECT check_teachers_rooms_busy_by_variant(%d::integer, %d::integer, %d::integer, "
                       "%d::integer, %s::text, %s::text, %s::text, %s::text, %d::integer, %d::integer, "
                       "%d::integer, %d::integer)"),
        {VariantId, DayOfWeek, GroupId, Period, SqlStringLiteral(TeacherIds), SqlStringLiteral(RoomIds),
         SqlStringLiteral(TeacherIds2), SqlStringLiteral(RoomIds2), Kind, CourseId, ThemeId, RowId});
    return schedEditAnswer(schedEditString(sql));
}

bool CheckBusyByDate(TDateTime Date, qint32 GroupId, qint32 Period, const QString &TeacherIds, const QString &RoomIds)
{
    // The short form for callers that have just one list of teachers and one of rooms: the second
    // lists go in empty, and kind, discipline, theme and lesson as 0.
    return CheckTeachersRoomsBusyByDate(Date, GroupId, Period, TeacherIds, RoomIds, QString(), QString(), 0, 0, 0, 0);
}

// --- the form ---------------------------------------------------------------------

TxpqdmSchedulingEditForm::TxpqdmSchedulingEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base is constructed with TDeferredCreate so that this constructor can name the table and
    // build the controls first and call FinishCreate last. FormCreate, SetAccess and the loading
    // methods use the controls without null tests, so none of them may run before buildControls.
    setObjectName(QStringLiteral("xpqdmSchedulingEditForm"));
    Table->SetTableName(QStringLiteral("schedulingT"));
    Table->KeyField = QStringLiteral("tid");
    buildControls();
    FinishCreate();
}

TxpqdmSchedulingEditForm::~TxpqdmSchedulingEditForm()
{
    // Focus changes and the hiding of the lists while the widgets go must not
    // run the handlers: the table is gone by then.
    CourseEdit->removeEventFilter(this);
    eLessonNumber->removeEventFilter(this);
    TeacherEdit->setOnCloseUp({});
    TeacherEdit->setOnItemChange({});
    for (TcxComboBox *c : {cxcbxPairType, cxCbxCathedras, cbOrganizations, cxcbxStudyState, cxcbxCancelReason})
        c->Properties()->setOnChange({});
    // The discipline list is wired by a Qt signal, not by setOnChange, and so needs its own
    // disconnect. The other lists store callbacks that capture this form, and the child widgets
    // are destroyed by the base class after this class's own members are gone. A handler added in
    // buildControls needs its release here too.
    disconnect(CourseEdit, nullptr, this, nullptr);
}

// Lays the controls out in a grid of two columns, captions left and editors right, and then wires
// the handlers. The wiring comes last, so nothing done while building can start a handler that
// reads a control not yet made.
void TxpqdmSchedulingEditForm::buildControls()
{
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    // Puts the caption in column 0 of the current row and leaves the row number alone. The editor
    // placed next must advance it, through line() or row++; two captions in a row without an
    // editor would land in the same cell.
    auto label = [&](const QString &Text) {
        auto *l = new QLabel(Text, ClientPanel);
        grid->addWidget(l, row, 0);
        return l;
    };
    // Places the main editor, which takes the spare width, with its side widgets in column 1 and
    // then moves on to the next row.
    auto line = [&](QWidget *Main, std::initializer_list<QWidget *> Side) {
        auto *box = new QHBoxLayout;
        box->addWidget(Main, 1);
        for (QWidget *w : Side)
            box->addWidget(w);
        grid->addLayout(box, row++, 1);
    };

    GroupNameCaption = label(QStringLiteral("Группа"));
    GroupNameLabel = new QLabel(ClientPanel);
    GroupNameLabel->setObjectName(QStringLiteral("GroupNameLabel"));
    grid->addWidget(GroupNameLabel, row++, 1);

    LessonLabel = label(QStringLiteral("Пара"));
    LessonLabel->setObjectName(QStringLiteral("LessonLabel"));
    PeriodNameLabel = new QLabel(ClientPanel);
    PeriodNameLabel->setObjectName(QStringLiteral("PeriodNameLabel"));
    cbParts = schedEditCombo(ClientPanel, "cbParts");
    // The order of these entries is the stored value of the field part: 0 the full pair, 1 the
    // first hour, 2 the second. LoadData sets the index from the field, and SaveData writes it
    // back and derives the hours from it, so entries must not be reordered or inserted.
    cbParts->addItems({QStringLiteral("полная пара"), QStringLiteral("1-й час"), QStringLiteral("2-й час")});
    line(PeriodNameLabel, {cbParts});

    label(QStringLiteral("Вид занятия"));
    cxcbxPairType = schedEditCombo(ClientPanel, "cxcbxPairType");
    cxRetake = new QCheckBox(QStringLiteral("Пересдача"), ClientPanel);
    cxRetake->setObjectName(QStringLiteral("cxRetake"));
    // For display: NewData and LoadData set the tick and decide with applyKindState whether the
    // box is shown, and the user can't change it.
    cxRetake->setEnabled(false);
    line(cxcbxPairType, {cxRetake});

    label(QStringLiteral("Читающая кафедра"));
    cxCbxCathedras = schedEditCombo(ClientPanel, "cxCbxCathedras");
    AllCathedrasButton = schedEditButton(ClientPanel, "AllCathedrasButton", QStringLiteral("Показать всех"));
    line(cxCbxCathedras, {AllCathedrasButton});

    label(QStringLiteral("Дисциплина"));
    CourseEdit = schedEditCombo(ClientPanel, "CourseEdit");
    // The filter reports when the focus leaves the list, which runs CourseEditExit; the signal
    // connected further down covers just the choice in the list.
    CourseEdit->installEventFilter(this);
    SelectCourse = schedEditButton(ClientPanel, "SelectCourse", QStringLiteral("..."));
    line(CourseEdit, {SelectCourse});

    label(QStringLiteral("Группа/подгруппа"));
    GroupEdit = schedEditCombo(ClientPanel, "GroupEdit");
    grid->addWidget(GroupEdit, row++, 1);

    label(QStringLiteral("Преподаватель"));
    TeacherEdit = new TcxCheckComboBox(ClientPanel);
    TeacherEdit->setObjectName(QStringLiteral("TeacherEdit"));
    AllTeacherButton = schedEditButton(ClientPanel, "AllTeacherButton", QStringLiteral("Показать всех"));
    line(TeacherEdit, {AllTeacherButton});

    label(QStringLiteral("Аудитория"));
    RoomEdit = new TcxCheckComboBox(ClientPanel);
    RoomEdit->setObjectName(QStringLiteral("RoomEdit"));
    AllRoomsButton = schedEditButton(ClientPanel, "AllRoomsButton", QStringLiteral("Показать все"));
    line(RoomEdit, {AllRoomsButton});

    label(QStringLiteral("Тема занятия"));
    AddTema = schedEditButton(ClientPanel, "AddTema", QStringLiteral("+"));
    // Stays off until AllThemesButtonClick has shown the wide theme list.
    AddTema->setEnabled(false);
    cbOrganizations = schedEditCombo(ClientPanel, "cbOrganizations");
    AllThemesButton = schedEditButton(ClientPanel, "AllThemesButton", QStringLiteral("Показать все"));
    {
        auto *box = new QHBoxLayout;
        box->addWidget(AddTema);
        box->addWidget(cbOrganizations, 1);
        box->addWidget(AllThemesButton);
        grid->addLayout(box, row++, 1);
    }

    label(QStringLiteral("Номер занятия"));
    eLessonNumber = new QLineEdit(ClientPanel);
    eLessonNumber->setObjectName(QStringLiteral("eLessonNumber"));
    eLessonNumber->installEventFilter(this);
    SpeedButton1 = schedEditButton(ClientPanel, "SpeedButton1", QStringLiteral("..."));
    line(eLessonNumber, {SpeedButton1});

    label(QStringLiteral("Статус занятия"));
    cxcbxStudyState = schedEditCombo(ClientPanel, "cxcbxStudyState");
    cbxIsWebinar = new TcxDBCheckBox(ClientPanel);
    cbxIsWebinar->setObjectName(QStringLiteral("cbxIsWebinar"));
    cbxIsWebinar->setText(QStringLiteral("Дистанционное занятие"));
    cbxIsWebinar->SetDataSource(DataSource);
    // Bound to the field through the data source, so ticking it needs no handler here. LoadData
    // replaces a NULL in this field with 0.
    cbxIsWebinar->SetDataField(QStringLiteral("is_webinar"));
    line(cxcbxStudyState, {cbxIsWebinar});

    label(QStringLiteral("Преподаватель\r\nдо замены"));
    edtTeachetReplacement = new QLineEdit(ClientPanel);
    edtTeachetReplacement->setObjectName(QStringLiteral("edtTeachetReplacement"));
    edtTeachetReplacement->setReadOnly(true);
    grid->addWidget(edtTeachetReplacement, row++, 1);

    label(QStringLiteral("Причина отмены"));
    cxcbxCancelReason = schedEditCombo(ClientPanel, "cxcbxCancelReason");
    grid->addWidget(cxcbxCancelReason, row++, 1);

    Panel2 = new QFrame(ClientPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *panelBox = new QVBoxLayout(Panel2);
    cxLabel4 = new QLabel(QString::fromUtf16(SchedEditSheetText), Panel2);
    cxLabel4->setObjectName(QStringLiteral("cxLabel4"));
    panelBox->addWidget(cxLabel4);
    // Hidden until SetAccess finds a certification sheet for the lesson.
    Panel2->setVisible(false);
    grid->addWidget(Panel2, row++, 0, 1, 2);
    // After the last row++ the counter points at an unused row below the controls. Giving that one
    // the stretch collects the spare height at the bottom instead of spreading it between the
    // editors.
    grid->setRowStretch(row, 1);

    // Turns a handler method into the callback the lists expect: the sender is dropped and the
    // method runs through Guard under the handler's name. The returned closure holds this form,
    // which is why the destructor empties these callbacks.
    const auto guarded = [this](const QString &Name, void (TxpqdmSchedulingEditForm::*Handler)()) {
        return [this, Name, Handler](QObject *) { Guard(Name, [this, Handler] { (this->*Handler)(); }); };
    };
    cxcbxPairType->Properties()->setOnChange(
        guarded(QStringLiteral("cxcbxPairTypePropertiesChange"), &TxpqdmSchedulingEditForm::cxcbxPairTypePropertiesChange));
    cxCbxCathedras->Properties()->setOnChange(guarded(QStringLiteral("cxCbxCathedrasPropertiesChange"),
                                                      &TxpqdmSchedulingEditForm::cxCbxCathedrasPropertiesChange));
    // The user's choice in the list only: FillDisciplines selects by code.
    connect(CourseEdit, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("CourseEditPropertiesCloseUp"), [this] { CourseEditPropertiesCloseUp(); });
    });
    cbOrganizations->Properties()->setOnChange(guarded(QStringLiteral("FOrg_cxDBLookupComboBoxPropertiesChange"),
                                                       &TxpqdmSchedulingEditForm::FOrg_cxDBLookupComboBoxPropertiesChange));
    cxcbxStudyState->Properties()->setOnChange(guarded(QStringLiteral("cxcbxStudyStatePropertiesChange"),
                                                       &TxpqdmSchedulingEditForm::cxcbxStudyStatePropertiesChange));
    cxcbxCancelReason->Properties()->setOnChange(guarded(QStringLiteral("cxcbxCancelReasonPropertiesChange"),
                                                         &TxpqdmSchedulingEditForm::cxcbxCancelReasonPropertiesChange));
    // Two hooks on the teacher list: closing it refreshes the names of the replaced teachers, and
    // ticking an entry refills the rooms at once, since the room list takes the ticked teachers
    // into account.
    TeacherEdit->setOnCloseUp(guarded(QStringLiteral("TeacherEditCloseUp"), &TxpqdmSchedulingEditForm::TeacherEditCloseUp));
    TeacherEdit->setOnItemChange([this](QObject *, int) {
        Guard(QStringLiteral("TeacherEditItemClick"), [this] { TeacherEditItemClick(); });
    });
    // The same wrapping for buttons. The connection has this form as its context object, so Qt
    // drops it when the form goes.
    const auto click = [this](QPushButton *Button, const QString &Name, void (TxpqdmSchedulingEditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this, [this, Name, Handler] { Guard(Name, [this, Handler] { (this->*Handler)(); }); });
    };
    click(AllCathedrasButton, QStringLiteral("AllCathedrasButtonClick"), &TxpqdmSchedulingEditForm::AllCathedrasButtonClick);
    click(SelectCourse, QStringLiteral("CourseEditPropertiesButtonClick"),
          &TxpqdmSchedulingEditForm::CourseEditPropertiesButtonClick);
    click(AllTeacherButton, QStringLiteral("AllTeacherButtonClick"), &TxpqdmSchedulingEditForm::AllTeacherButtonClick);
    click(AllRoomsButton, QStringLiteral("AllRoomsButtonClick"), &TxpqdmSchedulingEditForm::AllRoomsButtonClick);
    click(AllThemesButton, QStringLiteral("AllThemesButtonClick"), &TxpqdmSchedulingEditForm::AllThemesButtonClick);
    click(AddTema, QStringLiteral("AddTemaClick"), &TxpqdmSchedulingEditForm::AddTemaClick);
    click(SpeedButton1, QStringLiteral("SpeedButton1Click"), &TxpqdmSchedulingEditForm::SpeedButton1Click);
}

bool TxpqdmSchedulingEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Returning true swallows the key. Keys that produce no text, such as the arrows, pass on to
    // the editor, and Backspace is let through before its text is looked at. Other text is put to
    // eLessonNumberKeyPress by its first character.
    if (Watched == eLessonNumber && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Backspace)
            return false;
        const QString text = key->text();
        if (!text.isEmpty() && !eLessonNumberKeyPress(text.at(0)))
            return true;
    }
    // The visibility test keeps the focus loss of a form being hidden from querying the database
    // and moving the selection. The event is not consumed, so the list still handles its own loss
    // of focus.
    if (Watched == CourseEdit && Event->type() == QEvent::FocusOut && isVisible())
        Guard(QStringLiteral("CourseEditExit"), [this] { CourseEditExit(); });
    return TxpEditForm::eventFilter(Watched, Event);
}

// --- helpers -----------------------------------------------------------------------

TField *TxpqdmSchedulingEditForm::field(const char *Name) const
{
    // For fields that must exist: callers use the result at once without a null test. fieldInt is
    // the tolerant way to read.
    return Table->FieldByName(QString::fromLatin1(Name));
}

qint32 TxpqdmSchedulingEditForm::fieldInt(const char *Name, qint32 Default) const
{
    // A closed table, an unknown field and a NULL give Default, so the method may be called before
    // data is loaded. With the usual default, "no value" and 0 look the same to the caller.
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : Default;
}

bool TxpqdmSchedulingEditForm::writable() const
{
    // To be asked before a field is set. Handlers also run when code selects an entry in a list,
    // and on a read-only row they must then leave the table alone.
    return Table->Active() && !Table->ReadOnly;
}

IxpLessonEditOwner *TxpqdmSchedulingEditForm::editOwner() const
{
    // Null when the owner does not implement the interface. The form works without it: FillGroups
    // then uses year 0, and choosing a discipline skips the refill of the groups.
    return dynamic_cast<IxpLessonEditOwner *>(Owner());
}

qint32 TxpqdmSchedulingEditForm::cellGroup() const { return Cell ? Cell->LessonCellGroupId() : 0; }
qint32 TxpqdmSchedulingEditForm::cellWeek() const { return Cell ? Cell->LessonCellWeekId() : 0; }
// Without a cell the lesson counts as a normal pair of 2 hours. That value also keeps the choice
// of parts enabled in LoadData, which asks for fewer than 3.
qint32 TxpqdmSchedulingEditForm::cellHours() const { return Cell ? Cell->LessonCellHours() : 2; }

qint32 TxpqdmSchedulingEditForm::mainCathedraOf(qint32 Cid)
{
    // min() returns one row even if no cathedra is marked as main; its NULL then becomes 0, which
    // callers treat as "no cathedra". With several marked ones the lowest id wins, so the answer
    // is stable.
    return schedEditInt(xp::format(QStringLiteral("SELECT min(cathedraid) FROM course2cathedra "
                                                  "WHERE cid = %d AND coalesce(is_main, 0) <> 0"),
                                   {Cid}));
}

qint32 TxpqdmSchedulingEditForm::metaCourseOf(qint32 Cid, qint32 None)
{
    // The caller names the value for a discipline without a meta course.
    // CourseEditPropertiesButtonClick passes -1 for the old and -2 for the new one, so two
    // disciplines that both lack it never compare as equal.
    return schedEditInt(xp::format(QStringLiteral("SELECT meta_course FROM courses WHERE cid = %d"), {Cid}), None);
}

// The disciplines of the cell group's curriculum: the group's military
// profession, its qualification demand's curriculum in the group's study year.
QString TxpqdmSchedulingEditForm::curriculumDisciplinesSQL() const
{
    // Just the text of a subquery with the single column cid, to be put inside "IN (...)".
    // FillCathedras, GroupHasCurriculum, FillDisciplines and the discipline dialog share it, so a
    // change to the joins changes what each of them offers.
    return xp::format(QStringLiteral("SELECT qd.cid FROM groupname g "
                                     "JOIN qualif_demands q ON q.mpid = g.f_militaryprofession "
                                     "JOIN curriculum cu ON cu.q_demand_id = q.q_demand_id "
                                     "JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid "
                                     "JOIN q_demand_disciplines qd ON qd.q_demand_id = q.q_demand_id "
                                     "WHERE g.gid = %d"),
                      {cellGroup()});
}

void TxpqdmSchedulingEditForm::setCourseTag(qint32 Tag)
{
    // Member and widget property are set together, so go through this method instead of writing
    // m_courseTag. 0 means no discipline. The value may be negative, as LoadData passes sh_cid
    // with its sign, and lookups by discipline therefore use std::abs in several places.
    m_courseTag = Tag;
    CourseEdit->setProperty("Tag", Tag);
}

void TxpqdmSchedulingEditForm::setLessonNumber(qint32 Tag, const QString &Text, bool ReadOnlyEdit)
{
    // A tag above 0 is the id of a plan lesson in course_tema_detail, and the text is then its
    // caption, not a number to be typed. Tag 0 means the text is the number the user enters.
    // SaveData goes by the tag, so text and tag must be changed together.
    m_lessonNumberTag = Tag;
    eLessonNumber->setText(Text);
    eLessonNumber->setReadOnly(ReadOnlyEdit);
}

QString TxpqdmSchedulingEditForm::planLessonText(qint32 DetailId)
{
    // A plan lesson numbered 4 with the topic "Введение " reads "4: Введение"; without a number it
    // reads "(без №): Введение".
    return schedEditString(xp::format(
        QStringLiteral("SELECT coalesce(tema_num, '(без №)') || ': ' || btrim(coalesce(tema, '')) "
                       "FROM course_tema_detail WHERE id = %d"),
        {DetailId}));
}

qint32 TxpqdmSchedulingEditForm::selectedState() const
{
    // 0, the ordinary lesson, also when nothing is selected. Two values have a meaning in this
    // code: 1 is a replacement, and 2 stores the discipline with a negative sign.
    return qint32(GetSelectedKey(cxcbxStudyState, 0));
}

// --- periods, create, show ---------------------------------------------------------

void TxpqdmSchedulingEditForm::ShowPeriods(IxpLessonCell *ACell, TLessonData *ALesson)
{
    // The form keeps the cell and reads group, week, weekday and hours from it until it closes, so
    // the cell must live that long. A null cell is accepted: the name of the period stays as it is
    // and the cell getters give their defaults.
    Cell = ACell;
    Lesson = ALesson;
    if (!Cell)
        return;
    // The cell's own period and its extra ones are joined into one caption in order of starting
    // time. Without extra periods the list is "0", which keeps the statement valid.
    PeriodNameLabel->setText(schedEditString(xp::format(
        QStringLiteral("SELECT string_agg(short_name, ', ' ORDER BY starttime) FROM periods "
                       "WHERE lid = %d OR lid IN (%s)"),
        {Cell->LessonCellPeriod(), schedEditIntList(Cell->LessonCellExtraPeriods())})));
}

void TxpqdmSchedulingEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The "show all" choices start off in each new dialog; once a button has set its flag, this
    // class does not reset it elsewhere.
    AllCathedras = AllTeachers = AllRooms = AllThemes = false;
    LastThemeId = 0;
    cbParts->setVisible(xpApp().IsLessonPair);
    // Permission to change the group, separate from the widget's enabled state. SetAccess may
    // withdraw it, and applyKindState and FillGroups consult it before they enable the list again.
    GroupEnabled = true;
}

void TxpqdmSchedulingEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The popup gets nearly the width of the form, because the captions hold name, rank and
    // division.
    TeacherEdit->view()->setMinimumWidth(width() - 20);
    UnitName = QStringLiteral("xpSchedulingEditFormUnit");
    if (!xpApp().IsLessonPair)
        LessonLabel->setText(QStringLiteral("Занятие"));
    GroupEdit->setEnabled(GroupEnabled);
    // Takes the discipline from the row once more on showing, so the tag agrees with the stored
    // value before the user starts.
    if (Table->Active())
        setCourseTag(fieldInt("sh_cid"));
}

void TxpqdmSchedulingEditForm::SaveButtonClick()
{
    // Moves the focus off the editors before the save. If the discipline list had it, its FocusOut
    // runs CourseEditExit now, so cathedra and groups are settled before validation reads them.
    setFocus();
    // Turned to true by SaveData alone, so a refusal or an error on the way leaves the dialog as
    // not accepted.
    Accepted = false;
    // Every save attempt ends without the validation's temporary table, also
    // one the validation refused.
    struct DropTmpModules
    {
        ~DropTmpModules()
        {
            // A destructor is noexcept by default, and an exception leaving it would end the
            // program, most directly while another one is being handled. A failing drop is
            // therefore ignored.
            try {
                dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_modules"));
            } catch (...) {
            }
        }
    } drop;
    // The guard object above lives until this call has returned or thrown. The list ValidateData
    // may open on tmp_modules is closed by then.
    TxpEditForm::SaveButtonClick();
}

// --- access, new, load ------------------------------------------------------------

void TxpqdmSchedulingEditForm::SetAccess()
{
    TxpForm *owner = OwnerForm();
    // Read-only is inherited from the owning form. The lesson id is then not even queried and
    // stays 0, which ends the method before the checks on sheets.
    ReadOnly = owner && owner->ReadOnly;
    qint32 lesson = 0;
    if (!ReadOnly)
        lesson = schedEditInt(xp::format(QStringLiteral("SELECT SHEID FROM SchedulingT WHERE tid = %d;"),
                                         {qint32(xp::varToInt64(ID))}));
    // An edit in progress is cancelled before the table is locked, so no half-changed row is left
    // in a table that can't post it.
    if (ReadOnly && Table->Active()) {
        if (Table->State() == dsEdit || Table->State() == dsInsert)
            Table->Cancel();
        Table->ReadOnly = true;
    }
    AllTeacherButton->setEnabled(!ReadOnly);
    AllRoomsButton->setEnabled(!ReadOnly);
    // Without a stored lesson id no certification sheet can refer to the row, so there is nothing
    // to lock.
    if (ReadOnly || lesson <= 0)
        return;
    const qint32 sheets = schedEditInt(
        xp::format(QStringLiteral("SELECT count(*) FROM journalcertification WHERE f_qdm_schedule = %d"), {lesson}));
    // Counts grades rather than sheets, through the join. One sheet with 12 grades gives sheets =
    // 1 and grades = 12; an empty sheet gives 1 and 0, which is the first of the two cases below.
    const qint32 grades = schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM journalcertification j "
                                                                 "JOIN term_grades g ON g.jcid = j.jcid "
                                                                 "WHERE j.f_qdm_schedule = %d"),
                                                  {lesson}));
    // A sheet without grades fixes kind, cathedra, discipline and group but still lets the status
    // change, so the lesson can be cancelled or replaced. With grades, status, cancel reason and
    // the webinar tick are locked too.
    if (sheets > 0 && grades == 0) {
        cxcbxPairType->setEnabled(false);
        cxCbxCathedras->setEnabled(false);
        CourseEdit->setEnabled(false);
        SelectCourse->setEnabled(false);
        GroupEnabled = false;
        cxLabel4->setText(cxLabel4->text().replace(QStringLiteral("и выставлены оценки"), QStringLiteral("без оценок")));
        Panel2->setVisible(true);
    } else if (grades > 0) {
        cxcbxPairType->setEnabled(false);
        cxCbxCathedras->setEnabled(false);
        CourseEdit->setEnabled(false);
        GroupEnabled = false;
        cxcbxStudyState->setEnabled(false);
        cxcbxCancelReason->setEnabled(false);
        cbxIsWebinar->setEnabled(false);
        SelectCourse->setEnabled(false);
        Panel2->setVisible(true);
    }
    // The present state is part of the condition, so the list can only be switched off here. A
    // group list disabled by a full-day kind stays disabled.
    GroupEdit->setEnabled(GroupEnabled && GroupEdit->isEnabled());
}

void TxpqdmSchedulingEditForm::NewData()
{
    TxpEditForm::NewData();
    if (writable()) {
        // -1 is the stored form of "no theme"; the handlers and SaveData write the same value.
        field("f_organizations")->SetAsInteger(-1);
        field("is_webinar")->SetAsInteger(0);
        // gid is the main group and gid1 the group or subgroup that has the lesson. A new lesson
        // starts with the whole group, so both are equal; the clash checks depend on that
        // difference.
        field("gid")->SetAsInteger(cellGroup());
        field("gid1")->SetAsInteger(cellGroup());
        field("day_of_week")->SetAsInteger(Cell ? Cell->LessonCellDayOfWeek() : 0);
        field("period")->SetAsInteger(Cell ? Cell->LessonCellPeriod() : 0);
        field("retake")->SetAsInteger(0);
        field("hours")->SetAsInteger(2);
    }
    cxRetake->setVisible(false);
    cxRetake->setChecked(false);
    // The fills build on each other. Disciplines read the selected cathedra and HasCurriculum, so
    // both come first, and lesson kinds come early because they decide whether the kind lasts the
    // full day.
    FillStates();
    FillLessonKinds();
    FillCathedras(AllCathedras);
    FillThemes(0, 0, AllThemes);
    HasCurriculum = GroupHasCurriculum();
    FillGroups();
    FillDisciplines(0);
    cbParts->SetItemIndex(0);
    // With the parts switched off, SaveData takes the hours from the cell instead of from the
    // chosen part.
    if (getParam(QStringLiteral("has_full_pair")) == 1)
        cbParts->setEnabled(false);
}

void TxpqdmSchedulingEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A cell of 3 or more hours can't be split into a first and a second hour, so the choice is
    // closed and SaveData stores the cell's hours.
    cbParts->setEnabled(cellHours() < 3);
    if (writable()) {
        // A row without a main group takes the cell's, along with the group's name in the current
        // school year, since names are kept per year in group_history.
        if (fieldInt("gid") < 1) {
            field("gid")->SetAsInteger(cellGroup());
            field("groupname")->SetAsString(schedEditString(xp::format(
                QStringLiteral("SELECT name FROM group_history WHERE gid = %d AND school_year = %d"),
                {cellGroup(), SchoolYearId})));
        }
        if (fieldInt("gid1") < 1)
            field("gid1")->SetAsInteger(cellGroup());
    }
    cbParts->SetItemIndex(fieldInt("part"));
    if (writable() && field("is_webinar")->IsNull())
        field("is_webinar")->SetAsInteger(0);
    GroupNameLabel->setText(field("groupname")->AsString());
    // This has to precede the next step, because it sets FullDayKind, which decides whether
    // cathedras are loaded. A row that already has a cathedra gets the full list, so that its own
    // is certain not to be filtered out.
    FillLessonKinds();
    if (!FullDayKind)
        FillCathedras(fieldInt("idcathedra") != 0);
    // Set after the cathedra list on purpose. Selecting the stored cathedra can run its change
    // handler, which drops the discipline when that cathedra is not its main one; with the tag
    // still unset there is nothing to drop.
    setCourseTag(fieldInt("sh_cid"));
    HasCurriculum = GroupHasCurriculum();
    FillDisciplines(m_courseTag);
    FillStates();
    FillGroups();
    FillThemes(fieldInt("sh_cid"), fieldInt("f_organizations"), false);
    // Kept as the reference for ValidateData: the theme handler writes f_organizations as soon as
    // the user picks another theme, so the field can't tell what was loaded.
    LoadedThemeId = fieldInt("f_organizations");
    // Above 0 the row refers to a plan lesson, shown by number and topic and read-only. With 0 the
    // stored number is shown and can be typed over; a negative value shows the number but locks
    // it.
    const qint32 detail = fieldInt("course_tema_detail_id");
    if (detail < 1)
        setLessonNumber(detail, field("lesson_num")->IsNull() ? QString() : field("lesson_num")->AsString(), detail != 0);
    else
        setLessonNumber(detail, planLessonText(detail), true);
    // The teacher and room arrays are read separately as comma texts such as "5,7", the form the
    // check lists take.
    const std::unique_ptr<TqdmQuery> ids = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT array_to_string(teacherMid, ',') AS t, array_to_string(roomid, ',') AS r "
                       "FROM %s WHERE %s = %d"),
        {Table->TableName(), Table->KeyField, qint32(xp::varToInt64(ID))}));
    if (!ids->IsEmpty()) {
        // Teachers go before rooms, as the room list includes the rooms of the ticked teachers.
        // The line on replaced teachers comes after both, because it leaves out whoever is ticked.
        FillTeachers(false, ids->Fields()[0]->AsString());
        FillRooms(false, ids->Fields()[1]->AsString());
    }
    ShowTeacherBeforeReplacement();
    cxRetake->setChecked(fieldInt("retake") > 0);
    cxRetake->setVisible(schedEditInt(xp::format(QStringLiteral("SELECT trmtid FROM eventtools WHERE typeid = %d"),
                                                 {fieldInt("pair_type_id")})) > 0);
}

// --- lists -------------------------------------------------------------------------

void TxpqdmSchedulingEditForm::FillLessonKinds()
{
    schedEditFill(cxcbxPairType, QStringLiteral("SELECT typeid, typename FROM eventtools ORDER BY typename"),
                                  false, false);
    // Selecting the stored kind may run the change handler, but selecting the entry that is
    // already current need not. applyKindState is therefore called directly afterwards, so the
    // flags fit the row either way.
    if (Table->Active())
        SelectComboByKey(cxcbxPairType, fieldInt("pair_type_id"));
    applyKindState();
}

void TxpqdmSchedulingEditForm::FillCathedras(bool All)
{
    QString sql;
    if (All) {
        sql = QStringLiteral("SELECT idcathedra, cathedra FROM cathedras ORDER BY for_sorted_with_numder4(cathedra)");
    } else {
        // The narrow list joins four sources: the cathedras of the faculty (of all faculties when
        // FacultyId is 0), the group's own cathedra, those teaching the active disciplines of its
        // curriculum, and those with a non-zero cathtype. UNION removes the duplicates between
        // them.
        sql = xp::format(
            QStringLiteral("SELECT c.idcathedra, c.cathedra FROM cathedras c WHERE c.idcathedra IN ("
                           "SELECT idcathedra FROM cathedras WHERE %d = 0 OR faculty = %d "
                           "UNION SELECT idcathedra FROM groupname WHERE gid = %d "
                           "UNION SELECT cc.cathedraid FROM course2cathedra cc JOIN courses crs ON crs.cid = cc.cid "
                           "WHERE coalesce(crs.status, 0) = 0 AND cc.cid IN (%s) "
                           "UNION SELECT idcathedra FROM cathedras WHERE coalesce(cathtype, 0) <> 0) "
                           "ORDER BY for_sorted_with_numder4(c.cathedra)"),
            {FacultyId, FacultyId, cellGroup(), curriculumDisciplinesSQL()});
    }
    schedEditFill(cxCbxCathedras, sql, true, false);
    // This selection is made outside the event lock, so it runs the cathedra handler, which
    // refills disciplines and teachers.
    if (Table->Active() && fieldInt("idcathedra") != 0)
        SelectComboByKey(cxCbxCathedras, fieldInt("idcathedra"));
}

bool TxpqdmSchedulingEditForm::GroupHasCurriculum()
{
    // False when the curriculum has no active discipline. FillDisciplines then stops filtering by
    // curriculum, as the list would otherwise offer nothing but the current entry.
    return schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM courses WHERE coalesce(status, 0) = 0 "
                                                  "AND cid IN (%s)"),
                                   {curriculumDisciplinesSQL()})) > 0;
}

void TxpqdmSchedulingEditForm::FillDisciplines(qint32 Cid)
{
    const qint32 cathedra = qint32(GetSelectedKey(cxCbxCathedras, 0));
    // A cathedra of 0 switches the cathedra condition off, and without a curriculum the literal
    // "true" does the same for the other one. The discipline Cid is let in whatever its status or
    // cathedra, so a row with a retired discipline still shows it. The constant 0 in the third
    // column keeps "нет" on top.
    const QString sql = xp::format(
        QStringLiteral("SELECT 0 AS cid, ' нет' AS title, 0 AS o UNION ALL "
                       "SELECT * FROM (SELECT c.cid, btrim(coalesce(c.title, '') || ' ' || coalesce(c.course_index, '')), 1 "
                       "FROM courses c WHERE c.cid = %d OR (coalesce(c.status, 0) = 0 "
                       "AND (%d = 0 OR c.cid IN (SELECT cid FROM course2cathedra WHERE cathedraid = %d)) "
                       "AND (%s OR c.cid IN (%s)))) d ORDER BY 3, 2"),
        {Cid, cathedra, cathedra, QString::fromLatin1(HasCurriculum ? "false" : "true"), curriculumDisciplinesSQL()});
    schedEditFill(CourseEdit, sql, false, false);
    // Setting the entry here is not a choice by the user, so events are held. Without a
    // discipline, or if it is not in the list, the first entry "нет" is selected.
    CourseEdit->SetEventsLocked(true, false);
    if (Cid < 1 || !SelectComboByKey(CourseEdit, Cid))
        CourseEdit->SetItemIndex(0);
    CourseEdit->SetEventsLocked(false, false);
}

void TxpqdmSchedulingEditForm::FillGroups()
{
    IxpLessonEditOwner *owner = editOwner();
    const qint32 year = owner ? owner->LessonEditSchoolYear() : 0;
    const qint32 gid = fieldInt("gid");
    const qint32 gid1 = fieldInt("gid1");
    // The main group -999 also admits the elective groups of the discipline.
    const QString extra = gid == -999 ? xp::format(QStringLiteral(" OR (g.IsElective = -1 AND g.cid = %d)"), {m_courseTag})
                                      : QString();
    // A row held by a subgroup offers just the subgroups of that main group for this discipline:
    // gid 10 and gid1 12 list the groups owned by 10. If gid1 is 0 or equals gid, the main group
    // itself and its subgroups are offered, where cid -1 marks a whole group.
    QString condition;
    if (gid1 != gid && gid1 != 0)
        condition = xp::format(QStringLiteral("(g.owner_gid = %d AND g.cid = %d)"), {gid, m_courseTag});
    else
        condition = xp::format(QStringLiteral("((g.gid = %d OR g.owner_gid = %d) AND (g.cid = -1 OR g.cid = %d))"),
                               {gid, gid, m_courseTag});
    // The sort key is false for groups without an owner, and false sorts first in PostgreSQL, so
    // the whole group stands above its subgroups.
    const QString sql = xp::format(QStringLiteral("SELECT g.gid, xp_fget_group_name(g.gid, %d) AS name FROM groupname g "
                                                  "WHERE %s%s "
                                                  "ORDER BY (coalesce(g.owner_gid, 0) > 0), 2"),
                                   {year, condition, extra});
    schedEditFill(GroupEdit, sql, false, false);
    GroupEdit->SetEventsLocked(true, false);
    if (GroupEdit->count() == 1)
        GroupEdit->SetItemIndex(0);
    // Selects gid1, or the main group when gid1 is not set. A lone entry is taken even if neither
    // matches, so the user need not open a list that has no alternative.
    if (GroupEdit->count() > 0 && !SelectComboByKey(GroupEdit, gid1 < 1 ? gid : gid1) && GroupEdit->count() == 1)
        GroupEdit->SetItemIndex(0);
    GroupEdit->SetEventsLocked(false, false);
    // The last word on the enabled state: neither the lock by SetAccess nor a full-day kind may be
    // undone by a refill.
    GroupEdit->setEnabled(GroupEnabled && !FullDayKind);
}

void TxpqdmSchedulingEditForm::FillThemes(qint32 Cid, qint32 ThemeId, bool All)
{
    QString sql;
    // The wide list takes the themes of the discipline that are not archived, without regard to
    // work programmes. ThemeId is added even if it is archived or belongs elsewhere, so a stored
    // theme can still be shown.
    if (All) {
        sql = xp::format(QStringLiteral("SELECT oid, btrim(coalesce(title_index, '') || ' ' || coalesce(title, '')) "
                                        "FROM organizations WHERE (cid = %d AND archive IS DISTINCT FROM 1) OR oid = %d "
                                        "ORDER BY 2"),
                         {Cid, ThemeId});
    } else {
        // The themes of the approved work programme of the discipline for the
        // plan group's course year and its terms, that have hours and a
        // current thematic plan: a subgroup's own plan when it has one; a
        // whole group leaves out the plans its subgroups keep for themselves.
        const qint32 group = qint32(GetSelectedKey(GroupEdit, fieldInt("gid1")));
        // The second part of the UNION adds the current theme with the highest integer as sort
        // key. If the programme contains it too, the grouping merges both rows and min() keeps its
        // real position; otherwise it goes to the end of the list.
        sql = xp::format(
            QStringLiteral(
                "SELECT t.oid, t.name FROM ("
                "SELECT o.oid, btrim(coalesce(o.title_index, '') || ' ' || coalesce(o.title, '')) AS name, "
                "cc.id_curriculum_course AS cc, ccd.\"order\" AS ord FROM groupname sg "
                "JOIN groupname pg ON pg.gid = CASE WHEN sg.cid = -1 THEN sg.gid ELSE sg.owner_gid END "
                "JOIN group_history gh ON gh.gid = pg.gid AND gh.school_year = %d "
                "JOIN educationyears ey ON ey.number = gh.year "
                "JOIN qualif_demands q ON q.mpid = pg.f_militaryprofession "
                "JOIN curriculum cu ON cu.q_demand_id = q.q_demand_id "
                "JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = pg.syid "
                "JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = %d "
                "JOIN curriculum_course cc ON (cc.id_curr_detail = cd.id_curr_detail "
                " OR cd.id_curr_detail = ANY(cc.id_curr_details)) AND cc.status = 2 "
                "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course "
                " AND ccd.eyid = ey.eyid AND ccd.tlid IN (SELECT tl.tlid FROM termslist tl WHERE tl.eyid = ey.eyid) "
                " AND EXISTS (SELECT 1 FROM curriculum_course_detail_hours h "
                "  WHERE h.id_curriculum_course_details = ccd.id_curriculum_course_details) "
                "JOIN organizations o ON o.oid = ccd.oid AND o.archive IS DISTINCT FROM 1 "
                "JOIN course_tema_plan p ON p.id_curriculum_course = cc.id_curriculum_course AND coalesce(p.status, 0) = 0 "
                "WHERE sg.gid = %d AND CASE WHEN coalesce(sg.course_tema_plan, 0) > 0 THEN p.id = sg.course_tema_plan "
                " WHEN sg.cid = -1 THEN p.id NOT IN (SELECT s2.course_tema_plan FROM groupname s2 "
                "  WHERE s2.owner_gid = sg.gid AND coalesce(s2.course_tema_plan, 0) > 0) "
                " ELSE true END "
                "UNION ALL SELECT o.oid, btrim(coalesce(o.title_index, '') || ' ' || coalesce(o.title, '')), "
                "2147483647, 2147483647 FROM organizations o WHERE o.oid = %d) t "
                "GROUP BY t.oid, t.name ORDER BY min(t.cc), min(t.ord), t.name"),
            {SchoolYearId, Cid, group, ThemeId});
    }
    schedEditFill(cbOrganizations, sql, false, false);
    // Events are held so that showing a theme does not count as choosing one: the handler would
    // write f_organizations and empty the lesson number. Callers that really change the theme
    // therefore set the field themselves.
    cbOrganizations->SetEventsLocked(true, false);
    SelectComboByKey(cbOrganizations, ThemeId);
    cbOrganizations->SetEventsLocked(false, false);
}

void TxpqdmSchedulingEditForm::FillTeachers(bool All, const QString &CurrentIds)
{
    // With no discipline, no independent kind and nobody ticked there is no basis for a list, and
    // the one already shown is left as it is.
    if (m_courseTag == 0 && !IndependentKind && CurrentIds.isEmpty())
        return;
    // The ids are parsed and written anew, so that nothing but integers reaches the SQL text. An
    // empty list becomes -1 to keep "IN (...)" valid.
    QStringList ids;
    for (qint64 id : schedEditIds(CurrentIds))
        ids << QString::number(id);
    const QString current = ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(','));
    const qint32 cathedra = qint32(GetSelectedKey(cxCbxCathedras, 0));
    // Staff are matched by the cathedra id with one high bit set: cathedra 12 is looked up as
    // depid 536870924. A plain comparison with the id would find nobody.
    const qint32 dep = cathedra | 536870912;
    const QString working = QStringLiteral("pf.workstatus = 'Работает' AND btrim(coalesce(p.lastname, '')) <> ''");
    QString who;
    // The ticked teachers are joined by OR outside the bracket, so they stay in the list even if
    // they have left or belong to another cathedra or discipline. Inside it, a cathedra or
    // discipline of 0 drops its own condition. The wide form keeps just the test for working staff
    // with a surname.
    if (!All && !IndependentKind)
        who = xp::format(QStringLiteral("(%s AND (%d = 0 OR EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = p.mid AND s.depid = %d)) "
                                        "AND (%d = 0 OR EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid AND t.cid = %d))) "
                                        "OR p.mid IN (%s)"),
                         {working, cathedra, dep, m_courseTag, m_courseTag, current});
    else
        who = working + QStringLiteral(" OR p.mid IN (") + current + QStringLiteral(")");
    // A scheduling name from the personal file is used as it is. Otherwise the caption is built
    // from name and rank, and with a cathedra selected, teachers from outside it also get the
    // short names of their main divisions. concat_ws skips the parts that are NULL.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT p.mid, coalesce(nullif(pf.\"ShedulingName\", ''), concat_ws(', ', "
            "xp_format_fio(p.lastname, p.firstname, p.patronymic, 6), "
            "nullif(nullif(r.short_title, ''), 'без звания'), "
            "CASE WHEN %d <> 0 AND NOT EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = p.mid AND s.depid = %d) THEN "
            "(SELECT string_agg(DISTINCT sd.shortname, ', ') FROM vw_staff s "
            " JOIN struct_divisions sd ON (sd.sdid | 268435456) = s.depid WHERE s.mid = p.mid AND s.is_main) END)) AS name "
            "FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid "
            "LEFT JOIN military_rank r ON r.id_mil_rank = pf.\"MilitaryRank\" "
            "WHERE %s ORDER BY 2"),
        {cathedra, dep, who});
    dataModule().SetCheckComboItemsFromSQL(static_cast<QComboBox *>(TeacherEdit), sql, false, false);
    // The list was filled anew, so the ticks are set again from the ids that were passed in.
    // Callers hand over the ticked keys to keep the selection, or an empty text to clear it.
    CheckComboSetKeys(TeacherEdit, CurrentIds, QLatin1Char(','));
}

void TxpqdmSchedulingEditForm::FillRooms(bool All, const QString &CurrentIds)
{
    if (m_courseTag == 0 && !IndependentKind && CurrentIds.isEmpty())
        return;
    QStringList ids;
    for (qint64 id : schedEditIds(CurrentIds))
        ids << QString::number(id);
    const QString current = ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(','));
    // The result depends on TeacherEdit as it stands now, so teachers must be filled and ticked
    // before this method runs.
    QString teachers = CheckComboCheckedKeysText(TeacherEdit);
    if (teachers.isEmpty())
        teachers = QStringLiteral("-1");
    QString where;
    if (!All && !IndependentKind) {
        // A room qualifies through one of several ways: fit for the discipline, currently ticked,
        // of the type the kind asks for, assigned to a ticked teacher, or used before for the
        // discipline. It must also have space: with volume_groups 2 and one other group at the
        // slot, 2 > 1 keeps it, while a second group makes 2 > 2 false. A NULL volume counts as 1,
        // and ticked rooms skip the test.
        const qint32 kind = qint32(GetSelectedKey(cxcbxPairType, 0));
        // A room is full when as many groups as it holds already have a
        // lesson in it at the slot (their work-table version when there is one).
        where = xp::format(
            QStringLiteral(
                "r.rid IN (SELECT rid FROM rooms WHERE status = 1 AND (%d = 0 OR rid IN (SELECT rid FROM rooms2course WHERE cid = %d)) "
                "UNION SELECT rid FROM rooms WHERE rid IN (%s) "
                "UNION SELECT rid FROM rooms WHERE status = 1 AND type = (SELECT roomtype FROM eventtools WHERE typeid = %d) "
                "UNION SELECT rid FROM rooms WHERE status = 1 AND rid IN (SELECT room "
                "FROM xp_teacher_room WHERE teacher IN (%s)) "
                "UNION SELECT rid FROM rooms WHERE status = 1 AND rid IN (SELECT unnest(s.rid) FROM qdm_schedule s WHERE %d = 0 OR abs(s.cid) = %d)) "
                "AND (r.rid IN (%s) OR coalesce(r.volume_groups, 1) > (SELECT count(DISTINCT x.gid) FROM ("
                "SELECT coalesce(w.gid1, s.gid) AS gid, coalesce(w.roomid, s.rid) AS rid FROM qdm_schedule s "
                "LEFT JOIN schedulingT w ON w.sheid = s.sheid AND w.actualstate = 1 "
                "WHERE s.sh_var_id = %d AND s.day_of_week = %d AND s.period = %d AND s.sheid <> %d) x "
                "WHERE r.rid = ANY(x.rid)))"),
            {m_courseTag, m_courseTag, current, kind, teachers, m_courseTag, m_courseTag, current, fieldInt("sh_var_id"),
             fieldInt("day_of_week"), fieldInt("period"), fieldInt("sheid")});
    } else {
        where = QStringLiteral("true");
    }
    // The short title of the building is added just where another building has a room with the
    // same short name. Two rooms "101" in different buildings can then be told apart, and other
    // captions stay short.
    const QString sql = QStringLiteral(
                            "SELECT r.rid, coalesce(r.short_name, '') || CASE WHEN EXISTS (SELECT 1 FROM rooms o "
                            "WHERE o.short_name = r.short_name AND coalesce(o.tfoid, 0) <> coalesce(r.tfoid, 0)) "
                            "THEN coalesce(': ' || f.short_title, '') ELSE '' END AS name "
                            "FROM rooms r LEFT JOIN training_facilites_objects f ON f.tfoid = r.tfoid WHERE ")
                        + where + QStringLiteral(" ORDER BY 2");
    dataModule().SetCheckComboItemsFromSQL(static_cast<QComboBox *>(RoomEdit), sql, false, false);
    CheckComboSetKeys(RoomEdit, CurrentIds, QLatin1Char(','));
}

void TxpqdmSchedulingEditForm::FillStates()
{
    // Read first: filling and clearing the lists runs their handlers.
    const bool noState = !Table->Active() || field("st_state_id")->IsNull();
    const qint32 loadedState = fieldInt("st_state_id");
    cxcbxCancelReason->SetItemIndex(-1);
    cxcbxCancelReason->setEnabled(false);
    // The ordinary state 0 is added by the query itself and placed before the states of the table.
    schedEditFill(cxcbxStudyState,
                                  QStringLiteral("SELECT 0 AS st_state_id, 'Обычное' AS study_state UNION ALL "
                                                 "SELECT * FROM (SELECT st_state_id, study_state FROM study_states "
                                                 "ORDER BY st_state_id) s"),
                                  false, false);
    // Both selections can run the status handler, which on a writable row writes the state back
    // and refreshes the cancel reasons.
    if (noState)
        cxcbxStudyState->SetItemIndex(0);
    else
        SelectComboByKey(cxcbxStudyState, loadedState);
    // Cancelling is recognised by the caption in the list, here and in FillCancelReasons, so
    // renaming that state in study_states would close the list of reasons.
    if (cxcbxStudyState->Text() == QStringLiteral("Отмена")) {
        cxcbxCancelReason->setEnabled(true);
        FillCancelReasons();
    }
    // SaveData compares with this value to see whether the lesson has just become a replacement or
    // has just ceased to be one.
    LoadedStateId = loadedState;
}

void TxpqdmSchedulingEditForm::FillCancelReasons()
{
    // The stored reason is read before anything else, because the branch for other states clears
    // the field.
    const bool noReason = !Table->Active() || field("st_state_id")->IsNull() || field("st_cancel_id")->IsNull();
    const qint32 reason = fieldInt("st_cancel_id");
    schedEditFill(cxcbxCancelReason,
                                  QStringLiteral("SELECT clrid, name FROM cancellessonreasons ORDER BY number"), false,
                                  false);
    // A reason makes sense for a cancelled lesson alone. For other states the field is set to
    // NULL, so a reason from an earlier cancellation does not stay with the row.
    if (cxcbxStudyState->Text() == QStringLiteral("Отмена")) {
        cxcbxCancelReason->setEnabled(true);
    } else {
        if (writable())
            field("st_cancel_id")->Clear();
        cxcbxCancelReason->setEnabled(false);
    }
    if (!noReason && cxcbxCancelReason->isEnabled())
        SelectComboByKey(cxcbxCancelReason, reason);
    else
        cxcbxCancelReason->SetItemIndex(-1);
}

void TxpqdmSchedulingEditForm::ShowTeacherBeforeReplacement()
{
    // The decision rests on the field, not the list, so the status handler must have written
    // st_state_id before it calls this.
    if (fieldInt("st_state_id") != 1) {
        edtTeachetReplacement->clear();
        return;
    }
    QString ticked = CheckComboCheckedKeysText(TeacherEdit);
    if (ticked.isEmpty())
        ticked = QStringLiteral("-1");
    // Shows the teachers from before the replacement who are not ticked now. With {5, 7} stored
    // and 7 still ticked, just the name of 5 appears. The -1 stands in for an empty list of ticks.
    edtTeachetReplacement->setText(schedEditString(xp::format(
        QStringLiteral("SELECT xp_f_get_mid_fio(array(SELECT x FROM schedulingT w, unnest(w.teacher_mid_before_replace) x "
                       "WHERE w.tid = %d AND x NOT IN (%s)), 4, ', ')"),
        {qint32(xp::varToInt64(Table->FindField(u"tid") ? Table->FindField(u"tid")->AsVariant() : ID)), ticked})));
}

// Returns the SQL for the dialog of SpeedButton1Click. A plan lesson is offered while its hours
// exceed those already used elsewhere: with 4 planned and one other lesson of 2 hours, 4 > 2 keeps
// it, and a second one makes 4 > 4 false. Lessons without stored hours count as 2. Kind 0 admits
// plan lessons of any kind.
QString TxpqdmSchedulingEditForm::BuildPlanLessonsSQL(qint32 ThemeId, qint32 Kind)
{
    // Without a theme the statement yields no rows but keeps the same two columns, so the dialog
    // can still open on it.
    if (ThemeId == 0)
        return QStringLiteral("SELECT 0 AS id, '' AS \"Занятие\" WHERE false");
    const qint32 lesson = fieldInt("sheid");
    const qint32 key = qint32(xp::varToInt64(ID));
    // The week of the cell comes first, and the form's own WeekId is used when the cell gives
    // none.
    const qint32 week = cellWeek() != 0 ? cellWeek() : WeekId;
    // The plan lessons of the theme in a current plan of the discipline for
    // the row's main group (or its owner) in the school year, fitting the
    // rooms of that group's lessons of the day, whose hours are still open
    // twice over: against the journal topics of other lessons or weeks that
    // carry them, and against the group's lessons of the discipline, saved
    // ones (their work-table version when there is one) and the work
    // table's, this lesson left out.
    return xp::format(
        QStringLiteral(
            "SELECT id, \"Занятие\" FROM ("
            "SELECT DISTINCT d.id, coalesce(d.tema_num, '(без №)') || ': ' || coalesce(d.tema, '') AS \"Занятие\", "
            "d.tema_num FROM course_tema_detail d JOIN course_tema_plan p ON p.id = d.course_tema_plan "
            "JOIN groupname rg ON rg.gid = %d "
            "JOIN groupname pg ON pg.gid = CASE WHEN coalesce(rg.owner_gid, 0) > 0 THEN rg.owner_gid ELSE rg.gid END "
            "JOIN group_history gh ON gh.gid = pg.gid AND gh.school_year = %d "
            "JOIN qualif_demands q ON q.mpid = pg.f_militaryprofession "
            "JOIN curriculum cu ON cu.q_demand_id = q.q_demand_id "
            "JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = pg.syid "
            "JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = %d "
            "JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
            " AND (cc.id_curr_detail = cd.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details)) "
            "JOIN schedulingT w ON w.gid = pg.gid AND w.day_of_week = %d "
            "LEFT JOIN rooms rm ON rm.rid = ANY(w.roomid) "
            "WHERE d.oid = %d AND coalesce(p.status, 0) = 0 "
            "AND (coalesce(d.place, 0) = 0 OR d.place = rm.type OR w.roomid IS NULL OR cardinality(w.roomid) = 0) "
            "AND (%d = 0 OR d.eventtool = %d) "
            "AND coalesce(d.hours, 0) > (SELECT coalesce(sum(coalesce(s.hours, 2)), 0) FROM qdm_schedule_modules m "
            " LEFT JOIN qdm_schedule s ON s.sheid = m.sheid "
            " WHERE m.course_tema_detail = d.id AND (m.sheid <> %d OR m.week_id <> %d)) "
            "AND coalesce(d.hours, 0) > (SELECT coalesce(sum(coalesce(x.hours, 2)), 0) FROM ("
            " SELECT s.hours FROM qdm_schedule s JOIN groupname sg ON sg.gid = s.gid "
            " WHERE s.course_tema_detail_id = d.id AND abs(s.cid) = %d AND s.sheid <> %d "
            " AND CASE WHEN coalesce(sg.owner_gid, 0) > 0 THEN sg.owner_gid ELSE sg.gid END = pg.gid "
            " AND NOT EXISTS (SELECT 1 FROM schedulingT v WHERE v.sheid = s.sheid AND v.actualstate = 1) "
            " UNION ALL SELECT v.hours FROM schedulingT v "
            " WHERE v.actualstate = 1 AND v.course_tema_detail_id = d.id AND abs(v.sh_cid) = %d AND v.gid = pg.gid "
            " AND v.tid <> %d AND v.tid <> %d AND (%d < 1 OR v.sheid <> %d)) x)) t "
            "ORDER BY tema_num, id"),
        {fieldInt("gid"), SchoolYearId, std::abs(m_courseTag), Cell ? Cell->LessonCellDayOfWeek() : 0, ThemeId, Kind,
         Kind, lesson, week, std::abs(m_courseTag), lesson, std::abs(m_courseTag), key, SourceRowId, lesson, lesson});
}

// --- handlers ----------------------------------------------------------------------

void TxpqdmSchedulingEditForm::applyKindState()
{
    // Works out what the selected kind means for the rest of the form and stores it in FullDayKind
    // and IndependentKind, which the fills, validation and saving read later. It must run again
    // whenever the kind changes.
    const qint32 kind = qint32(GetSelectedKey(cxcbxPairType, 0));
    // The boolean is fetched as text and compared with "True"; BuildCourseName makes the same
    // comparison on its own query.
    FullDayKind = schedEditString(xp::format(QStringLiteral("SELECT full_day FROM eventtools WHERE typeid = %d"), {kind}))
                  == QStringLiteral("True");
    // bool_and over no rows is NULL, so the count makes sure that a kind without a process gives 0
    // and not an undefined result.
    IndependentKind =
        schedEditInt(xp::format(QStringLiteral("SELECT CASE WHEN count(*) > 0 AND bool_and(coalesce(p.is_independent, false)) "
                                               "THEN 1 ELSE 0 END FROM eventtools e JOIN processes p ON p.pid = e.processtypeid "
                                               "WHERE e.typeid = %d"),
                                {kind}))
        == 1;
    const bool on = !FullDayKind;
    // A lesson for the full day has no cathedra, discipline, teacher or room of its own. The lists
    // are reset under the event lock, as the cathedra handler would otherwise refill disciplines
    // and teachers in the middle of the reset.
    if (!on) {
        cxCbxCathedras->SetEventsLocked(true, false);
        cxCbxCathedras->SetItemIndex(-1);
        cxCbxCathedras->SetEventsLocked(false, false);
        setCourseTag(0);
        CourseEdit->SetEventsLocked(true, false);
        CourseEdit->SetItemIndex(-1);
        CourseEdit->SetEventsLocked(false, false);
        TeacherEdit->setCurrentIndex(-1);
        RoomEdit->setCurrentIndex(-1);
        setLessonNumber(0, QString(), eLessonNumber->isReadOnly());
    }
    for (QWidget *w : std::initializer_list<QWidget *>{cxCbxCathedras, AllCathedrasButton, CourseEdit, TeacherEdit,
                                                       AllTeacherButton, RoomEdit, AllRoomsButton, cbOrganizations,
                                                       eLessonNumber})
        w->setEnabled(on);
    // GroupEnabled is included so that changing the kind can't reopen a group that SetAccess has
    // locked.
    GroupEdit->setEnabled(on && GroupEnabled);
    cxRetake->setVisible(schedEditInt(xp::format(QStringLiteral("SELECT trmtid FROM eventtools WHERE typeid = %d"), {kind}))
                         > 0);
}

void TxpqdmSchedulingEditForm::cxcbxPairTypePropertiesChange()
{
    applyKindState();
}

void TxpqdmSchedulingEditForm::cxCbxCathedrasPropertiesChange()
{
    // The disciplines are refilled first, with the present one kept in the list. It is dropped
    // afterwards if the newly selected cathedra is not its main one; a selection of 0, meaning all
    // cathedras, leaves it in place.
    FillDisciplines(m_courseTag);
    const qint32 cathedra = qint32(GetSelectedKey(cxCbxCathedras, 0));
    if (m_courseTag != 0 && cathedra > 0 && cathedra != mainCathedraOf(m_courseTag)) {
        setCourseTag(0);
        CourseEdit->SetEventsLocked(true, false);
        CourseEdit->SetItemIndex(-1);
        CourseEdit->SetEventsLocked(false, false);
    }
    // The teachers follow the new cathedra, and those already ticked are passed along so that they
    // stay in the list.
    FillTeachers(AllTeachers, CheckComboCheckedKeysText(TeacherEdit));
    TeacherEdit->setCurrentIndex(-1);
    RoomEdit->setCurrentIndex(-1);
}

void TxpqdmSchedulingEditForm::AllCathedrasButtonClick()
{
    AllCathedras = true;
    FillCathedras(true);
}

void TxpqdmSchedulingEditForm::CourseEditPropertiesCloseUp()
{
    // The tag is set first, since each refill below reads it.
    setCourseTag(qint32(GetSelectedKey(CourseEdit, 0)));
    IxpLessonEditOwner *owner = editOwner();
    if (owner && owner->IsWeeklyLessonEditor())
        FillGroups();
    FillTeachers(AllTeachers, CheckComboCheckedKeysText(TeacherEdit));
    // Comes after the teachers, whose ticks it reads. Theme and lesson number are emptied next,
    // because they belong to the former discipline.
    FillRooms(AllRooms, CheckComboCheckedKeysText(RoomEdit));
    FillThemes(m_courseTag, 0, false);
    setLessonNumber(0, QString(), eLessonNumber->isReadOnly());
    // Set by hand: FillThemes holds the events of the theme list, so its handler has not written
    // the field.
    if (writable())
        field("f_organizations")->SetAsInteger(-1);
}

void TxpqdmSchedulingEditForm::CourseEditExit()
{
    const qint32 cathedra = qint32(GetSelectedKey(cxCbxCathedras, 0));
    // If the selected cathedra does not teach the discipline, the discipline's main one is
    // selected. This runs the cathedra handler, which leaves the discipline alone, as the cathedra
    // now is the main one.
    if (m_courseTag > 0 && cxCbxCathedras->count() > 0
        && schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM course2cathedra WHERE cid = %d AND cathedraid = %d"),
                                   {m_courseTag, cathedra}))
               == 0)
        SelectComboByKey(cxCbxCathedras, mainCathedraOf(m_courseTag));
    cbOrganizations->setEnabled(m_courseTag > 0);
    FillGroups();
}

void TxpqdmSchedulingEditForm::CourseEditPropertiesButtonClick()
{
    // Taken before the dialog, because setCourseTag later replaces the discipline it is read from.
    const qint32 oldMeta = metaCourseOf(m_courseTag, -1);
    const qint32 cathedra = qint32(GetSelectedKey(cxCbxCathedras, 0));
    // The bracket opened after the first OR stays open here: the curriculum condition may still be
    // added, and the text with ORDER BY closes it.
    QString sql = xp::format(
        QStringLiteral("SELECT cid, alias AS \"Кор. наим.\", course_index AS \"Индекс\", title AS \"Наименование\" FROM courses c "
                       "WHERE c.cid = %d OR (coalesce(c.status, 0) = 0 "
                       "AND (%d = 0 OR c.cid IN (SELECT cid FROM course2cathedra WHERE cathedraid = %d))"),
        {m_courseTag, cathedra, cathedra});
    // {&FILTER} stands inside the bracket of the curriculum condition. SelectValues receives a
    // caption for disciplines outside the curriculum together with "or true"; placed at the mark,
    // those words make the condition hold for every discipline while status and cathedra still
    // apply.
    if (HasCurriculum)
        sql += QStringLiteral(" AND (c.cid IN (") + curriculumDisciplinesSQL() + QStringLiteral(") {&FILTER})");
    sql += QStringLiteral(") ORDER BY course_index, alias");
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(),
                      QString(), false, false, m_courseTag, QString(),
                      HasCurriculum ? QStringLiteral("включая дисциплины вне учебного плана") : QString(),
                      HasCurriculum ? QStringLiteral("or true") : QString(), false, false))
        return;
    setCourseTag(chosen.toInt());
    const qint32 newMeta = metaCourseOf(m_courseTag, -2);
    FillDisciplines(m_courseTag);
    FillGroups();
    FillThemes(m_courseTag, fieldInt("f_organizations"), false);
    // Disciplines of the same meta course can share teachers and rooms, so a change between them
    // keeps the ticks. Otherwise both lists are filled without a selection. An old discipline
    // without a meta course gives -1 and is treated as a change.
    if (oldMeta != newMeta || oldMeta < 0) {
        FillTeachers(false, QString());
        FillRooms(false, QString());
    }
}

void TxpqdmSchedulingEditForm::TeacherEditCloseUp()
{
    if (fieldInt("st_state_id") == 1)
        ShowTeacherBeforeReplacement();
}

void TxpqdmSchedulingEditForm::TeacherEditItemClick()
{
    // The rooms of a teacher are part of the narrow list, so it is built again after each tick;
    // rooms that are already ticked are kept.
    FillRooms(false, CheckComboCheckedKeysText(RoomEdit));
}

void TxpqdmSchedulingEditForm::AllTeacherButtonClick()
{
    // The flag is remembered so that later changes of cathedra or discipline go on showing the
    // wide list.
    AllTeachers = true;
    FillTeachers(true, CheckComboCheckedKeysText(TeacherEdit));
}

void TxpqdmSchedulingEditForm::AllRoomsButtonClick()
{
    AllRooms = true;
    FillRooms(true, CheckComboCheckedKeysText(RoomEdit));
}

void TxpqdmSchedulingEditForm::FOrg_cxDBLookupComboBoxPropertiesChange()
{
    // Choices made by code while changes are not tracked, or on a row that can't be written, must
    // not reach the field.
    if (!TrackChanges || !writable())
        return;
    qint32 theme = qint32(GetSelectedKey(cbOrganizations, -1));
    // "Nothing selected" and 0 are both stored as -1.
    if (theme < 1)
        theme = -1;
    field("f_organizations")->SetAsInteger(theme);
    // The handler may run again for the same theme; the lesson number is emptied just when the
    // theme differs from the last one. A plan lesson belongs to its theme, so the editor also
    // becomes writable again.
    if (theme != LastThemeId) {
        LastThemeId = theme;
        setLessonNumber(0, QString(), false);
    }
}

void TxpqdmSchedulingEditForm::AllThemesButtonClick()
{
    AllThemes = true;
    FillThemes(m_courseTag, fieldInt("f_organizations"), true);
    AddTema->setEnabled(true);
}

void TxpqdmSchedulingEditForm::AddTemaClick()
{
    // The unique_ptr destroys the dialog on leaving, whether it was confirmed or not, although
    // this form is passed to it as well. The theme id is read before that happens.
    std::unique_ptr<TTemaEditForm> dialog(
        TTemaEditForm::CreateForCourse(this, cellGroup(), Cell ? Cell->LessonCellFurtherKey() : 0, m_courseTag));
    if (dialog->ShowModal() != 1)
        return;
    // The wide list is used, since a theme just created need not be part of the approved
    // programme. The field is then written directly, because the fill holds the events.
    FillThemes(m_courseTag, dialog->Oid(), true);
    if (writable())
        field("f_organizations")->SetAsInteger(dialog->Oid());
}

void TxpqdmSchedulingEditForm::SpeedButton1Click()
{
    const qint32 theme = qint32(GetSelectedKey(cbOrganizations, 0));
    // Plan lessons are looked up by theme, so without one there is nothing to choose from.
    if (theme < 1)
        return;
    QString chosen;
    if (!SelectValues(BuildPlanLessonsSQL(theme, qint32(GetSelectedKey(cxcbxPairType, 0))),
                      QStringLiteral("course_tema_detail"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QString(), false, false, m_lessonNumberTag, QString(), QString(), QString(), false, false))
        return;
    const qint32 id = chosen.toInt();
    // Locked, because the text is now a caption and the tag identifies the lesson. Choosing
    // another theme or clearing it in the theme list makes the editor writable again.
    setLessonNumber(id, planLessonText(id), true);
}

bool TxpqdmSchedulingEditForm::eLessonNumberKeyPress(QChar Key)
{
    if (Key == QChar(8))
        return true;
    if (!Key.isDigit())
        return false;
    // Allows up to four digits. Selected characters count as gone, since typing replaces them:
    // "1234" with "34" selected gives 4 - 2 = 2 and accepts the key, without a selection 4 < 4 is
    // false.
    return eLessonNumber->text().length() - eLessonNumber->selectedText().length() < 4;
}

void TxpqdmSchedulingEditForm::cxcbxStudyStatePropertiesChange()
{
    if (!writable())
        return;
    const qint32 state = selectedState();
    // The field is written before the two refreshes at the end, because both read st_state_id from
    // the row and not from the list.
    field("st_state_id")->SetAsInteger(state);
    TField *cid = field("sh_cid");
    if (!cid->IsNull()) {
        // State 2 keeps the discipline as a negative number: 57 becomes -57, and choosing another
        // state turns it back to 57. std::abs makes selecting state 2 twice harmless. Code that
        // compares disciplines has to ignore the sign.
        if (state == 2)
            cid->SetAsInteger(-std::abs(cid->AsInteger()));
        else if (cid->AsInteger() < 0)
            cid->SetAsInteger(-cid->AsInteger());
    }
    field("state_color")->SetAsInteger(
        state == 0 ? 0
                   : schedEditInt(xp::format(QStringLiteral("SELECT state_color FROM study_states WHERE st_state_id = %d"),
                                             {state})));
    FillCancelReasons();
    ShowTeacherBeforeReplacement();
}

void TxpqdmSchedulingEditForm::cxcbxCancelReasonPropertiesChange()
{
    if (!writable())
        return;
    // No selection is stored as NULL, so that it can't be taken for a reason with the key 0.
    if (cxcbxCancelReason->ItemIndex() < 0)
        field("st_cancel_id")->Clear();
    else
        field("st_cancel_id")->SetAsInteger(qint32(GetSelectedKey(cxcbxCancelReason, 0)));
}

// --- saving ------------------------------------------------------------------------

QString TxpqdmSchedulingEditForm::BuildCourseName()
{
    // Returns the text for coursename and on the way writes two fields, pair_type and
    // lesson_topic. It reads f_organizations and m_lessonNumberTag, so both must be final when
    // SaveData calls it.
    const qint32 kind = qint32(GetSelectedKey(cxcbxPairType, 0));
    QString alias;
    QString fullDay;
    const std::unique_ptr<TqdmQuery> k = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT alias, full_day FROM eventtools WHERE typeid = %d"), {kind}));
    if (!k->IsEmpty()) {
        alias = k->Fields()[0]->AsString();
        fullDay = k->Fields()[1]->AsString();
    }
    field("pair_type")->SetAsString(alias);
    // A full-day kind has no discipline, so its alias serves as the course name and the topic is
    // not built.
    if (fullDay == QStringLiteral("True"))
        return alias;
    const qint32 theme = fieldInt("f_organizations");
    QString part;
    // The second half of the topic: the number of the plan lesson, or its title if it has none,
    // and otherwise the number the user typed. An empty number or 0 adds nothing.
    if (m_lessonNumberTag > 0) {
        part = schedEditString(xp::format(QStringLiteral("SELECT coalesce(tema_num, tema) FROM course_tema_detail WHERE id = %d"),
                                          {m_lessonNumberTag}));
    } else {
        const qint32 typed = eLessonNumber->text().trimmed().toInt();
        if (typed != 0)
            part = schedEditString(QStringLiteral("SELECT ") + SqlStringLiteral(eLessonNumber->text().trimmed()));
    }
    // A theme with index "3" and lesson number 2 gives "(3/2)", without a lesson number "(3)". The
    // title takes the place of an empty index.
    const QString topic = schedEditString(xp::format(
        QStringLiteral("SELECT '(' || coalesce(nullif(title_index, ''), title) || %s || ')' FROM organizations WHERE oid = %d"),
        {SqlStringLiteral(part.isEmpty() ? QString() : QStringLiteral("/") + part), theme}));
    field("lesson_topic")->SetAsString(topic);
    // The first name that is not empty is used, in the order alias, short name and name of the
    // meta course, full title. The sign is removed because the tag may come from a lesson in state
    // 2.
    return schedEditString(xp::format(
        QStringLiteral("SELECT coalesce(nullif(c.alias, ''), nullif(m.shortname, ''), nullif(m.name, ''), c.title) "
                       "FROM courses c LEFT JOIN meta_course m ON m.id = c.meta_course WHERE c.cid = %d"),
        {std::abs(m_courseTag)}));
}

QString TxpqdmSchedulingEditForm::clashSQL(const QString &Condition) const
{
    // Counts other current rows at the same weekday, period and part. The edited row is left out,
    // as is SourceRowId, so that a row does not clash with itself or with the one it comes from.
    // Rows without a discipline do not occupy the slot.
    QString sql = xp::format(QStringLiteral("SELECT count(*) FROM SchedulingT WHERE day_of_week = %d AND period = %d "
                                            "AND part = %d AND ActualState = 1 AND sh_cid <> 0 AND tid <> %d AND tid <> %d "),
                             {fieldInt("day_of_week"), fieldInt("period"), fieldInt("part"),
                              qint32(xp::varToInt64(ID)), SourceRowId});
    // Without a week in the cell the rows of all weeks are compared. The caller's condition is
    // appended last and must be a complete SQL expression.
    if (cellWeek() > 0)
        sql += xp::format(QStringLiteral("AND week_id = %d "), {cellWeek()});
    return sql + QStringLiteral("AND ") + Condition;
}

bool TxpqdmSchedulingEditForm::HasDuplicateLesson()
{
    // Reads gid1 from the row, so SaveData has to write the selected group before it asks.
    return schedEditInt(clashSQL(xp::format(QStringLiteral("gid1 = %d"), {fieldInt("gid1")}))) != 0;
}

bool TxpqdmSchedulingEditForm::HasGroupSubgroupClash()
{
    const qint32 gid = fieldInt("gid");
    // Looks for the opposite case at the same slot. With gid 10 and gid1 10, the whole group, it
    // searches for lessons of its subgroups; with gid1 12 it searches for a lesson of the whole
    // group 10. Two different subgroups may have lessons side by side.
    const QString condition = gid == fieldInt("gid1") ? xp::format(QStringLiteral("gid = %d AND gid <> gid1"), {gid})
                                                      : xp::format(QStringLiteral("gid = %d AND gid = gid1"), {gid});
    return schedEditInt(clashSQL(condition)) != 0;
}

bool TxpqdmSchedulingEditForm::abortSave(const QString &Message, QWidget *Focus)
{
    // Shows the reason and returns false, but does not end the save. The caller sets its own flag,
    // so that the clean-up after the checks still runs.
    if (Focus)
        Focus->setFocus();
    ShowWarning(Message);
    return false;
}

void TxpqdmSchedulingEditForm::SaveData()
{
    if (!writable())
        return;
    // The row as the user left it, to put back when the writing fails: the
    // post has then taken its values as stored although nothing was.
    std::vector<QVariant> values;
    // Taken before this method changes a field. restoreRow goes by position in the field list, so
    // the order must not change until then.
    for (int i = 0; i < Table->FieldCount(); ++i)
        values.push_back(Table->Fields()[i]->AsVariant());
    bool refused = false;
    QString teacherIds;
    QString roomIds;
    QString replacement;
    try {
        setCourseTag(m_courseTag);
        field("sh_cid")->SetAsInteger(m_courseTag);
        const QString courseName = BuildCourseName();
        // A stored row whose lesson id is still below 1 also counts as new: no homework or grades
        // can refer to it.
        const bool isNew = IsNewRecord() || fieldInt("sheid") < 1;
        // A list without a selection has the index -1, which is stored as the full pair, 0.
        field("part")->SetAsInteger(std::max(0, cbParts->ItemIndex()));
        // With the part list disabled the hours come from the cell, for example 4. Otherwise the
        // full pair gives 2 hours and either single hour gives 1.
        field("hours")->SetAsInteger(!cbParts->isEnabled() ? cellHours() : (cbParts->ItemIndex() > 0 ? 1 : 2));
        field("coursename")->SetAsString(courseName);
        if (IsNewRecord()) {
            field("g_cid")->SetAsInteger(m_courseTag);
            field("sheid")->SetAsInteger(0);
        }
        // 0 stands for "all cathedras", which can't be stored with a lesson; the main cathedra of
        // the discipline is used instead.
        qint32 cathedra = qint32(GetSelectedKey(cxCbxCathedras, 0));
        if (cathedra == 0)
            cathedra = mainCathedraOf(std::abs(m_courseTag));
        field("idcathedra")->SetAsInteger(cathedra);
        const qint32 state = selectedState();
        roomIds = CheckComboCheckedKeysText(RoomEdit);
        const qint32 group = qint32(GetSelectedKey(GroupEdit, -1));
        field("gid1")->SetAsInteger(group);
        const QString key = QString::number(xp::varToInt64(ID));
        // With the tag below 1 and a kind that is not independent, the id lists and names are
        // emptied, and the array update at the end then stores empty arrays. An independent kind
        // keeps its teachers and rooms without a discipline.
        if (m_courseTag < 1 && !IndependentKind) {
            teacherIds.clear();
            roomIds.clear();
            field("teacher")->SetAsString(QString());
            field("roomname")->SetAsString(QString());
        } else {
            if (group < 1) {
                // A flag instead of an early return: the temporary table and the pending
                // statements have to be cleared on a refusal too.
                refused = true;
                abortSave(QStringLiteral("Укажите группу/подгруппу"), GroupEdit);
            } else {
                teacherIds = CheckComboCheckedKeysText(TeacherEdit);
                field("name1")->SetAsString(GroupEdit->Text());
                // The replacement bookkeeping waits for the post, so that a
                // refused save leaves the row as it was.
                if (state == 1 && LoadedStateId != 1)
                    replacement = QStringLiteral("UPDATE %0:s SET teacher_mid_before_replace = teacherMid WHERE %1:s = %2:d ");
                else if (state != 1 && state != LoadedStateId)
                    replacement = QStringLiteral("UPDATE %0:s SET teacher_mid_before_replace = null WHERE %1:s = %2:d ");
                field("st_state_id")->SetAsInteger(state);
                field("teacher")->SetAsString(TeacherEdit->CheckedText());
                field("roomname")->SetAsString(RoomEdit->CheckedText());
                field("course_tema_detail_id")->SetAsInteger(m_lessonNumberTag);
                // A typed number is stored as it is. For a plan lesson its number is used if it
                // consists of digits: "12" gives 12, while "12а" gives NULL in the query and so 0.
                if (m_lessonNumberTag == 0)
                    field("lesson_num")->SetAsInteger(eLessonNumber->text().trimmed().toInt());
                else
                    field("lesson_num")->SetAsInteger(schedEditInt(xp::format(
                        QStringLiteral("SELECT CASE WHEN tema_num ~ '^[0-9]+$' THEN tema_num::integer END "
                                       "FROM course_tema_detail WHERE id = %d"),
                        {m_lessonNumberTag})));
            }
        }
        if (!refused) {
            field("pair_type_id")->SetAsInteger(qint32(GetSelectedKey(cxcbxPairType, 0)));
            field("state_color")->SetAsInteger(
                state == 0 ? 0
                           : schedEditInt(xp::format(QStringLiteral("SELECT state_color FROM study_states WHERE st_state_id = %d"),
                                                     {state})));
            // Read from the database, because the field gid1 already holds the new selection.
            const qint32 storedGid1 = schedEditInt(
                xp::format(QStringLiteral("SELECT gid1 FROM SchedulingT WHERE tid = %d"), {qint32(key.toInt())}));
            const qint32 lesson = fieldInt("sheid");
            // Homework of a lesson belongs to the group that was stored, so the group can't be
            // exchanged under it unless the lesson is marked as a replacement. The refusals form
            // one chain, and the user sees the first that applies.
            if (state != 1 && !isNew
                && schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM qdm_homework WHERE sheid = %d"), {lesson})) > 0
                && storedGid1 != group) {
                refused = true;
                abortSave(QStringLiteral("Редактирование запрещено!\r\nПо занятию имеются темы или домашние задания.\r\n"
                                         "Замена группы доступна только при указании статуса занятия \"замена\"."),
                          nullptr);
            } else if (HasDuplicateLesson()) {
                refused = true;
                abortSave(QStringLiteral("Повтор занятия на то же самое время для той же группы/подгруппы!"), nullptr);
            } else if (HasGroupSubgroupClash()) {
                refused = true;
                abortSave(QStringLiteral("Занятие в то же самое время у группы и у подгруппы!"), nullptr);
            } else if (state == 2 && !isNew) {
                if (schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM qdm_sh_grades WHERE sheid = %d"), {lesson})) > 0) {
                    refused = true;
                    abortSave(QStringLiteral("В журнале по данному предмету присутствуют оценки!"), nullptr);
                } else {
                    // sh_cid was written from the tag at the start of the method, which may have
                    // removed the sign set by the status handler. State 2 therefore gets its
                    // negative sign again here.
                    field("sh_cid")->SetAsInteger(-std::abs(fieldInt("sh_cid")));
                }
            }
        }
    } catch (...) {
        // Deletions agreed to for this attempt must not be carried out by a later one; the next
        // ValidateData builds the list afresh.
        m_pending.clear();
        // The first failure is the one to report, not one of the clean-up.
        try {
            dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_modules"));
        } catch (const std::exception &) {
        }
        throw;
    }
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_modules"));
    if (refused) {
        m_pending.clear();
        // abortSave has already told the user why. In Delphi's convention EAbort ends an operation
        // without another message.
        throw EAbort();
    }
    // A theme without a discipline is not kept, and values below 1 are brought to the common -1.
    if (fieldInt("sh_cid") == 0 || fieldInt("f_organizations") < 1)
        field("f_organizations")->SetAsInteger(-1);
    Accepted = true;
    field("isedited")->SetAsInteger(1);
    // The list is copied and emptied before anything is written, so a failure below leaves no
    // statements behind.
    const QStringList pending = m_pending;
    m_pending.clear();
    // The post can change ID for a new row. After a rollback that key does not exist in the
    // database, so the former value is kept to be put back.
    const QVariant oldId = ID;
    const bool wasNew = IsNewRecord();
    try {
        // The post, the journal clean-up the user agreed to, the replacement
        // bookkeeping and the arrays go together or not at all.
        TxpTransaction transaction(dataModule());
        // Posts the row first, because the statements after it need its final key.
        TxpEditForm::SaveData();
        const qint32 rowKey = qint32(xp::varToInt64(ID));
        for (const QString &statement : pending)
            dataModule().ExecuteSQL(statement);
        // A new row's key is known only after the post.
        if (!replacement.isEmpty())
            dataModule().ExecuteSQL(xp::format(replacement, {Table->TableName(), Table->KeyField, rowKey}));
        // The arrays are written by a statement of their own, after the replacement bookkeeping.
        // That one copies teacherMid into teacher_mid_before_replace; run the other way round, it
        // would save the new teachers as the former ones.
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE %s SET teacherMid = %s, roomid = %s WHERE %s = %d"),
                                           {Table->TableName(), schedEditArrayLiteral(teacherIds),
                                            schedEditArrayLiteral(roomIds), Table->KeyField, rowKey}));
        // Leaving the block by an exception before this point undoes the post, the deletions and
        // the updates together.
        transaction.Commit();
    } catch (...) {
        // Rolled back, post included: the caller must not count the row as saved.
        Accepted = false;
        ID = oldId;
        try {
            restoreRow(values, wasNew);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
}

// After a rolled-back save: the row as stored again, in edit, with the
// user's values, so that another save writes them all.
void TxpqdmSchedulingEditForm::restoreRow(const std::vector<QVariant> &Values, bool WasNew)
{
    Table->Close();
    // A new row is gone after the rollback, so the key filter "0" opens the table without it and
    // Append starts it again. An existing row is reopened by its key and put into edit.
    Table->SetKeyFilter(WasNew ? QStringLiteral("0") : QString::number(xp::varToInt64(ID)));
    Table->Open();
    if (WasNew)
        Table->Append();
    else
        Table->Edit();
    const int count = std::min(Table->FieldCount(), int(Values.size()));
    for (int i = 0; i < count; ++i) {
        TField *f = Table->Fields()[i];
        // The key of a new row is skipped: the old value belongs to the post that was undone.
        if (WasNew && f->FieldName().compare(Table->KeyField, Qt::CaseInsensitive) == 0)
            continue;
        // Only values that differ are written, so untouched fields keep what was just read from
        // the database.
        if (!TCustomQDMTable::ValuesEqual(f->AsVariant(), Values[size_t(i)]))
            f->SetAsVariant(Values[size_t(i)]);
    }
    // The restored values are not stored anywhere yet, so the form is marked as changed.
    Modified = true;
}

// --- validation --------------------------------------------------------------------

bool TxpqdmSchedulingEditForm::ValidateData()
{
    // The user may have refused or corrected an earlier attempt, so the consent given then is
    // forgotten and asked for again.
    m_pending.clear();
    m_journalClearPending = false;
    if (!TxpEditForm::ValidateData())
        return false;
    // A full-day kind has its group list disabled, so no group is demanded for it.
    if (!FullDayKind && !CheckComboSelected(GroupEdit, QStringLiteral("Укажите группу/подгруппу.")))
        return false;
    const qint32 key = qint32(xp::varToInt64(ID));
    const qint32 lesson = fieldInt("sheid");
    const qint32 kind = qint32(GetSelectedKey(cxcbxPairType, 0));
    const qint32 state = selectedState();
    const QString teachers = CheckComboCheckedKeysText(TeacherEdit);
    const QString rooms = CheckComboCheckedKeysText(RoomEdit);
    // The checks on journal, grades and held lessons apply to a stored lesson. A new one goes
    // straight on to the teacher and room checks at the end.
    if (lesson >= 1) {
        bool teacherChanged = false;
        bool roomChanged = false;
        {
            // The server compares the stored arrays with the ticked keys and returns 1 for a
            // change. If the row is not found, both flags stay false.
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT CASE WHEN anyarray_similar(teacherMid, %s, true, true, true) THEN 0 ELSE 1 END AS teacher_changed, "
                               "CASE WHEN anyarray_similar(roomid, %s, true, true, true) THEN 0 ELSE 1 END AS room_changed "
                               "FROM SchedulingT WHERE tid = %d"),
                {schedEditArrayLiteral(teachers), schedEditArrayLiteral(rooms), key}));
            if (!q->IsEmpty()) {
                teacherChanged = q->Fields()[0]->AsInteger() == 1;
                roomChanged = q->Fields()[1]->AsInteger() == 1;
            }
        }
        // Asked of the database, because the status handler has already written the new state into
        // the row; a comparison with the field would never show a change.
        const qint32 storedState = schedEditInt(
            xp::format(QStringLiteral("SELECT st_state_id FROM %s WHERE %s = %d"), {Table->TableName(), Table->KeyField, key}));
        // The sign is ignored: going from 57 to -57 is a change of status, not of discipline.
        const bool courseChanged = std::abs(m_courseTag) != std::abs(fieldInt("sh_cid"));
        // The theme is compared with the value from loading, since its field changes at once. The
        // plan lesson is compared with its field, which SaveData alone writes.
        const bool themeChanged = fieldInt("f_organizations") != LoadedThemeId
                                  || fieldInt("course_tema_detail_id") != m_lessonNumberTag;
        const bool stateChanged = state != storedState;
        const auto count = [&](const char *Table) {
            return schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM %s WHERE sheid = %d"),
                                           {QString::fromLatin1(Table), lesson}));
        };
        const auto refuse = [&](const QString &Message, QWidget *Focus) {
            Focus->setFocus();
            ShowWarning(Message);
            return false;
        };
        // An entry here marks the lesson as held, and none of the six properties may then change.
        // The first change found is reported and its editor gets the focus.
        if (count("qdm_sh_module_fact") > 0) {
            const QString held = QStringLiteral(", т. к. занятие отмечено как проведенное");
            if (kind != fieldInt("pair_type_id"))
                return refuse(QStringLiteral("Невозможно изменить вид занятия") + held + QLatin1Char('.'), cxcbxPairType);
            if (courseChanged)
                return refuse(QStringLiteral("Невозможно изменить дисциплину") + held + QLatin1Char('.'), CourseEdit);
            if (themeChanged)
                return refuse(QStringLiteral("Невозможно изменить тему/номер занятия") + held + QLatin1Char('.'), eLessonNumber);
            if (stateChanged)
                return refuse(QStringLiteral("Невозможно изменить статус занятия") + held, cxcbxStudyState);
            if (teacherChanged)
                return refuse(QStringLiteral("Невозможно изменить преподавателя") + held + QLatin1Char('.'), TeacherEdit);
            if (roomChanged)
                return refuse(QStringLiteral("Невозможно изменить аудиторию") + held + QLatin1Char('.'), RoomEdit);
        }
        // Grades rule out a change of discipline, theme or status. Teacher and room may still be
        // changed after a question, since the grades do not hang on them.
        if (count("qdm_sh_grades") > 0) {
            const QString graded = QStringLiteral(", т. к. по заданию выставлены оценки.");
            if (courseChanged) {
                ShowWarning(QStringLiteral("Невозможно изменить дисциплину") + graded);
                return false;
            }
            if (themeChanged) {
                ShowWarning(QStringLiteral("Невозможно изменить тему/номер занятия") + graded);
                return false;
            }
            if (stateChanged) {
                ShowWarning(QStringLiteral("Невозможно изменить статус занятия") + graded);
                return false;
            }
            if (teacherChanged && !ConfirmYesNo(QStringLiteral("По заданию выставлены оценки. Подтвердите изменение преподавателя."))) {
                TeacherEdit->setFocus();
                return false;
            }
            if (roomChanged && !ConfirmYesNo(QStringLiteral("По заданию выставлены оценки. Подтвердите изменение аудитории."))) {
                RoomEdit->setFocus();
                return false;
            }
        }
        if (count("qdm_schedule_modules") > 0 || count("qdm_homework") > 0) {
            // Setting state 2 does not by itself clear the journal; other changes of status do, as
            // does a new discipline, theme or lesson number.
            if (courseChanged || themeChanged || (state != 2 && stateChanged)) {
                if (!ConfirmYesNo(QStringLiteral("По занятию заполнены тема/задание на СР в журнале. При изменении будет "
                                                 "выполнена очистка данных журнала (тема/задание СР). Продолжить?")))
                    return false;
                // Cleared only when the save goes through (with the post).
                m_journalClearPending = true;
                // Queued, not run: SaveData executes them after the post in the same transaction,
                // so a save that fails later leaves the journal untouched.
                m_pending << xp::format(QStringLiteral("DELETE FROM qdm_schedule_modules WHERE sheid = %d"), {lesson})
                          << xp::format(QStringLiteral("DELETE FROM qdm_homework WHERE sheid = %d"), {lesson});
            }
            if (teacherChanged
                && !ConfirmYesNo(QStringLiteral("По занятию заполнены тема/задание на СР в журнале. Подтвердите изменение "
                                                "преподавателя. Данные темы/задания сохранятся"))) {
                TeacherEdit->setFocus();
                return false;
            }
            if (roomChanged
                && !ConfirmYesNo(QStringLiteral("По занятию заполнены тема/задание на СР в журнале. Подтвердите изменение "
                                                "аудитории. Данные темы/задания сохранятся"))) {
                RoomEdit->setFocus();
                return false;
            }
        }
        // A table of this name may remain on the connection from an earlier attempt, and CREATE
        // would then fail.
        dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_modules"));
        // Collects the journal topics whose kind differs from the one selected; kinds that are 0
        // or NULL do not count. If clearing has been agreed, the condition is "false" and the
        // table stays empty, because those topics are about to be deleted.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("CREATE TEMP TABLE tmp_modules AS SELECT m.sh_mod_id, v.lesson_date, e.typename AS TypeName, o.title "
                           "FROM qdm_schedule_modules m JOIN vw_schedule v ON v.sheid = m.sheid AND v.week_id = m.week_id "
                           "JOIN organizations o ON o.oid = m.module_id LEFT JOIN eventtools e ON e.typeid = m.event_type "
                           "WHERE m.sheid = %d AND coalesce(m.event_type, 0) NOT IN (0, %d) AND %s"),
            {lesson, kind, QString::fromLatin1(m_journalClearPending ? "false" : "true")}));
        if (schedEditInt(QStringLiteral("SELECT count(*) FROM tmp_modules")) > 0) {
            // The question decides just whether the list is shown. The save is refused in both
            // cases, as the topics have to be cleared in the journal first.
            if (ConfirmYesNo(QStringLiteral("Для занятия существует тематическое планирование с другим видом занятия.\r\n"
                                            "Для сохранения необходимо произвести очистку тематического планирования в режиме "
                                            "\"Журнал учета учебных занятий\".\r\nПоказать список тем?"))) {
                std::unique_ptr<TxpLookForm> list(
                    CreateLookForm(QStringLiteral("tmp_modules"), QStringLiteral("sh_mod_id"), this, QString()));
                list->SetSQL(QStringLiteral("SELECT sh_mod_id, lesson_date AS \"Дата\", title AS \"Тема\", "
                                            "typename AS \"Тип\" FROM tmp_modules ORDER BY lesson_date"));
                list->setWindowTitle(QStringLiteral("Занятия с тематическим планированием"));
                list->AutoRefresh = true;
                list->SetReferenceMode();
                // Nor copies: a read-only result list.
                list->HiddenButtons |= 8;
                list->ShowModal();
            }
            return false;
        }
        if (state == 0 && !m_journalClearPending) {
            // Looks at the topics alone, while the query above loses those without a matching week
            // or theme through its joins. Such leftovers block the save of an ordinary lesson
            // here.
            if (schedEditInt(xp::format(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = %d "
                                                       "AND coalesce(event_type, 0) NOT IN (0, %d)"),
                                        {lesson, kind}))
                > 0) {
                ShowInformation(QStringLiteral("Вид занятия отличается от заданного в режиме\r\n\"Журнал учета учебных занятий\" "
                                               "в плане проведения занятия.\r\nДля сохранения необходимо изменить \"Статус занятия\"."));
                return false;
            }
        }
    }
    QVariant planned;
    dataModule().GetValueFromSQL(planned, xp::format(QStringLiteral("SELECT sc.f_people_tchr FROM SchedulingT s JOIN f_stdyctrlgraph sc "
                                                                    "ON sc.sheid = s.sheid WHERE s.tid = %d "),
                                                     {key}));
    const qint32 plannedTeacher = VarToIntDef(planned, -1);
    // If the lesson is part of a control plan, the teacher named there must be among the ticked
    // ones. Without a plan the value is -1 and the rule does not apply.
    if (plannedTeacher > 0 && !schedEditIds(teachers).contains(qint64(plannedTeacher))) {
        ShowInformation(QStringLiteral("Преподаватель ")
                        + schedEditString(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {plannedTeacher}))
                        + QStringLiteral("\r\n") + QStringLiteral("должен быть в списке преподавателей согласно плану контроля"));
        return false;
    }
    // Weekday 1 is the start date of the week itself, and weekday 3 falls two days later. The week
    // comes from the cell, or from WeekId when the cell has 0.
    const TDateTime date = dataModule().GetDateFromSQL(
        xp::format(QStringLiteral("SELECT wstart_date + %2:d - 1 FROM qdm_weeks WHERE week_id = COALESCE(NULLIF(%0:d, 0), %1:d)"),
                   {cellWeek(), WeekId, Cell ? Cell->LessonCellDayOfWeek() : 0}));
    const qint32 theme = qint32(GetSelectedKey(cbOrganizations, 0));
    // With no week there is no date, and the slot is checked by variant and weekday instead. That
    // call identifies the lesson by the row key, the one by date by sheid. In both the ticked
    // teachers and rooms are passed twice, as first and second lists.
    if (schedEditNoDate(date))
        return CheckTeachersRoomsBusyByVariant(fieldInt("sh_var_id"), fieldInt("day_of_week"), cellGroup(), fieldInt("period"),
                                               teachers, rooms, teachers, rooms, kind, m_courseTag, theme, key);
    return CheckTeachersRoomsBusyByDate(date, cellGroup(), fieldInt("period"), teachers, rooms, teachers, rooms, kind,
                                        m_courseTag, theme, lesson);
}
