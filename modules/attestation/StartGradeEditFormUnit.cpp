/*
 * Edits one final grade of a learner in tmp_pfg, checking it against the learner's curricula.
 * FormShow fills the lists, and LoadCourses also builds tmp_courses, which ValidateData later
 * queries for the planned forms of control. NewData or LoadData then selects entries in those
 * lists, and SaveData writes the controls back to the record. Semesters exist in two forms: the
 * box holds the tlid key, while the record and the InitialSemester and Semester values use the
 * semester number. The change handlers and SaveData keep the m_ fields current for the opener.
 */
#include "StartGradeEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// Selects the first entry whose key equals Key, compared as whole numbers. If none matches, the
// box is left with no selection instead of keeping the previous one.
void startGradeSelect(TcxComboBox *Box, const QVariant &Key)
{
    int found = -1;
    for (int i = 0; i < Box->count() && found < 0; ++i)
        if (Box->itemData(i).toLongLong() == Key.toLongLong())
            found = i;
    Box->setCurrentIndex(found);
}

// Gives 0 when nothing is selected, so callers can put the result into SQL without a separate
// test.
qint32 startGradeKey(const TcxComboBox *Box)
{
    return Box->currentIndex() >= 0 ? Box->GetSelectedObject().toInt() : 0;
}

} // namespace

// The controls, table name and key field are set up by buildUi before FinishCreate completes the
// construction that TDeferredCreate put off.
TStartGradeEditForm::TStartGradeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TStartGradeEditForm::~TStartGradeEditForm() = default;

void TStartGradeEditForm::buildUi()
{
    setObjectName(QStringLiteral("StartGradeEditForm"));
    setWindowTitle(QStringLiteral("Оценка"));
    UnitName = QStringLiteral("startgradeeditformunit");
    Table->SetTableName(QStringLiteral("tmp_pfg"));
    Table->KeyField = QStringLiteral("xp_pf_g_id");
    TableName = QStringLiteral("tmp_pfg");
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    // Adds a captioned control and moves on to the next row, so after a call the control just
    // placed is at row - 1.
    const auto put = [&](const QString &Caption, QWidget *W) {
        grid->addWidget(new QLabel(Caption, ClientPanel), row, 0);
        grid->addWidget(W, row++, 1);
    };
    const auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };
    cxSemestr = combo("cxSemestr");
    cxCourse = combo("cxCourse");
    cxFinTestType = combo("cxFinTestType");
    cxCertDate = new TcxDateEdit(ClientPanel);
    cxCertDate->setObjectName(QStringLiteral("cxCertDate"));
    cxCertNumber = new TcxTextEdit(ClientPanel);
    cxCertNumber->setObjectName(QStringLiteral("cxCertNumber"));
    cxTeacher = new TqdmButtonEdit(ClientPanel);
    cxTeacher->setObjectName(QStringLiteral("cxTeacher"));
    // The name cannot be typed: key and text change together through setTeacher.
    cxTeacher->setReadOnly(true);
    sbTeacher = new TAdvGlowButton(ClientPanel);
    sbTeacher->setObjectName(QStringLiteral("sbTeacher"));
    sbTeacher->setText(QStringLiteral("..."));
    cxGrade = combo("cxGrade");
    // Grades have no key, only text, which is why they are saved and looked up by their text.
    for (const char *g : {"3", "4", "5", "Зач."})
        cxGrade->addItem(QString::fromUtf8(g));
    // Adding the first item to an empty combo box selects it. The reset makes the user choose a
    // grade, since ValidateData refuses an index of -1.
    cxGrade->setCurrentIndex(-1);
    cxDiplom = new QCheckBox(QStringLiteral("Оценка в диплом"), ClientPanel);
    cxDiplom->setObjectName(QStringLiteral("cxDiplom"));
    put(QStringLiteral("Семестр"), cxSemestr);
    put(QStringLiteral("Дисциплина"), cxCourse);
    put(QStringLiteral("Форма контроля"), cxFinTestType);
    put(QStringLiteral("Дата"), cxCertDate);
    put(QStringLiteral("Номер ведомости"), cxCertNumber);
    put(QStringLiteral("Кто выставил "), cxTeacher);
    // The teacher row was the sixth, row 5, and row is now 6, so row - 1 puts the button beside
    // the teacher's name.
    grid->addWidget(sbTeacher, row - 1, 2);
    put(QStringLiteral("Оценка"), cxGrade);
    grid->addWidget(cxDiplom, row++, 1);
    // Connected only after the grades were filled, so filling them does not run the handler.
    connect(cxGrade, &QComboBox::currentIndexChanged, this, [this] { cxGradeChange(); });
    connect(cxDiplom, &QCheckBox::toggled, this, [this] { cxDiplomChange(); });
    // This handler and the teacher button query the database and therefore run through Guard; the
    // other handlers just copy a value from a control.
    connect(cxSemestr, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxSemestrChange"), [this] { cxSemestrChange(); }); });
    connect(cxCourse, &QComboBox::currentIndexChanged, this, [this] { cxCourseChange(); });
    connect(sbTeacher, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("sbTeacherClick"), [this] { sbTeacherClick(); }); });
    resize(520, 320);
}

// The lists must be filled before a record is shown in them: startGradeSelect finds nothing in an
// empty box and would leave it unselected. PersonId has to be set by then, as LoadCourses filters
// by it.
void TStartGradeEditForm::FormShow()
{
    LoadCourses();
    LoadSemesters();
    LoadControlTypes();
    TxpEditForm::FormShow();
}

// Rebuilds tmp_courses on each showing; the drop lets the form open again on the same connection.
// The fin_ columns are arrays of term keys that ValidateData tests, so the table has to outlive
// this method. The title falls back to the course's own when there is no meta course.
void TStartGradeEditForm::LoadCourses()
{
    // The disciplines of the curricula of every group of the learner, with
    // the terms of their forms of control.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_courses; \r\nCREATE TEMPORARY TABLE tmp_courses AS \r\nSELECT DISTINCT c.cid, "
            "coalesce(mc.name, c.title)::varchar(255) AS title, cd.fin_exam, cd.fin_test, cd.fin_test_with_grade, "
            "cd.fin_test_work \r\nFROM groupuser gu \r\nJOIN groupname g ON g.gid = gu.gid \r\nJOIN militaryprofession mp "
            "ON mp.mpid = g.f_militaryprofession \r\nJOIN qualif_demands qd ON qd.mpid = mp.mpid \r\nJOIN curriculum cu "
            "ON cu.q_demand_id = qd.q_demand_id \r\nJOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id "
            "\r\nJOIN courses c ON c.cid = qdd.cid \r\nLEFT JOIN meta_course mc ON mc.id = c.meta_course \r\nJOIN "
            "discipline_groups dg ON dg.dis_group_id = c.dis_group_id \r\nJOIN discipline_cycles dc ON dc.dis_cycle_id "
            "= dg.dis_cycle_id \r\nJOIN discipline_blocks db ON db.id = dc.block AND coalesce(db.block_type, 0) = 0 "
            "\r\nJOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND s2c.syid = g.syid \r\nJOIN "
            "curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = c.cid \r\nWHERE gu.mid = %0:d; "),
        {PersonId}));
    cxCourse->clear();
    dataModule().FillComboFromSQL(cxCourse, QStringLiteral("SELECT cid, title FROM tmp_courses ORDER BY title"), false,
                                  false);
    // Leaves no discipline selected until NewData, LoadData or the user picks one.
    cxCourse->setCurrentIndex(-1);
}

// Offers the terms with a positive number. The entries carry tlid as their key, not the number.
void TStartGradeEditForm::LoadSemesters()
{
    cxSemestr->clear();
    dataModule().FillComboFromSQL(
        cxSemestr, QStringLiteral("SELECT tlid, name FROM termslist tl WHERE number::int > 0 ORDER BY sorting"), false,
        false);
    cxSemestr->setCurrentIndex(-1);
}

// The four type ids match the cases of the switch in ValidateData. A type added here alone would
// fall to the default there and be refused on every save.
void TStartGradeEditForm::LoadControlTypes()
{
    cxFinTestType->clear();
    dataModule().FillComboFromSQL(
        cxFinTestType,
        QStringLiteral("SELECT typeid, typename FROM eventtools WHERE typeid IN (49, 54, 74, 104) ORDER BY typename"),
        false, false);
    cxFinTestType->setCurrentIndex(-1);
}

// Translates a semester number into the tlid key the box is filled with. The key starts at 0, so a
// number without a term normally ends with no selection.
void TStartGradeEditForm::SelectSemesterByNumber(qint32 Number)
{
    qint32 key = 0;
    dataModule().GetRowFromSQL(QStringLiteral("SELECT tlid FROM termslist WHERE number::int = ") + QString::number(Number),
                               {&key});
    startGradeSelect(cxSemestr, key);
}

// The reverse of SelectSemesterByNumber: from the selected tlid key to the semester number.
qint32 TStartGradeEditForm::SelectedSemesterNumber()
{
    qint32 number = 0;
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral("SELECT number::int FROM termslist WHERE tlid = %d "), {startGradeKey(cxSemestr)}),
        {&number});
    return number;
}

// Sets key and shown name together. A key of zero or less shows an empty name without a query,
// which is how a record with no teacher appears.
void TStartGradeEditForm::setTeacher(qint32 Mid)
{
    cxTeacher->setKeyValue(Mid);
    QString name;
    if (Mid > 0)
        dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {Mid}));
    cxTeacher->setText(name);
}

// The teacher defaults to the current user. Selecting the opener's discipline and semester fires
// the change handlers, which also fill m_course and m_semester.
void TStartGradeEditForm::NewData()
{
    TxpEditForm::NewData();
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(PersonId);
    setTeacher(xpApp().GetUserInfo()->Mid);
    startGradeSelect(cxCourse, InitialCourse);
    SelectSemesterByNumber(InitialSemester);
}

void TStartGradeEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    startGradeSelect(cxCourse, field("cid")->AsInteger());
    // The record stores the semester number, so it goes through the translation, while cid and
    // typeid are already keys.
    SelectSemesterByNumber(field("semestr")->AsInteger());
    startGradeSelect(cxFinTestType, field("typeid")->AsInteger());
    for (QWidget *w : {static_cast<QWidget *>(cxCourse), static_cast<QWidget *>(cxSemestr),
                       static_cast<QWidget *>(cxFinTestType)})
        w->setEnabled(true);
    // A null date is skipped, so the date editor is left as it was.
    if (!field("cert_date")->IsNull())
        cxCertDate->setDate(field("cert_date")->AsDateTime().date());
    cxCertNumber->setText(field("cert_number")->AsString());
    setTeacher(field("teacher_mid")->AsInteger());
    // findText gives -1 for a grade outside the four offered, and the box stays empty until the
    // user picks one; ValidateData insists on it.
    cxGrade->setCurrentIndex(cxGrade->findText(field("grade")->AsString()));
    // Taken from the record and not from the box, after the box has changed: a stored "2" is not
    // in the list, yet Grade still returns "2".
    m_grade = field("grade")->AsString();
    cxDiplom->setChecked(field("to_diplom")->AsInteger() == 1);
}

// Checks run from the simplest to those that need the database, and the first failure ends them
// with the focus on the control to correct.
bool TStartGradeEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Returns false itself, so each check can refuse in a single return statement.
    const auto refuse = [](QWidget *Control, const QString &Text) {
        Control->setFocus();
        ShowInformation(Text);
        return false;
    };
    if (cxSemestr->currentIndex() < 0)
        return refuse(cxSemestr, QStringLiteral("Укажите семестр"));
    if (cxFinTestType->currentIndex() < 0)
        return refuse(cxFinTestType, QStringLiteral("Укажите тип итогового контроля"));
    if (cxGrade->currentIndex() < 0)
        return refuse(cxGrade, QStringLiteral("Укажите оценку"));
    // This is the tlid key, the form in which the fin_ arrays are searched; the semester number
    // would be compared with the wrong values.
    const qint32 term = startGradeKey(cxSemestr);
    QString control;
    // Each form of control has its own array of terms. With type 54 and term key 12 the condition
    // becomes "AND 12 = ANY(fin_exam)".
    switch (startGradeKey(cxFinTestType)) {
    case 49: control = xp::format(QStringLiteral("AND %d = ANY(fin_test)"), {term}); break;
    case 54: control = xp::format(QStringLiteral("AND %d = ANY(fin_exam)"), {term}); break;
    case 74: control = xp::format(QStringLiteral("AND %d = ANY(fin_test_with_grade)"), {term}); break;
    case 104: control = xp::format(QStringLiteral("AND %d = ANY(fin_test_work)"), {term}); break;
    // An unknown type matches no row and is refused as not planned.
    default: control = QStringLiteral("AND false"); break;
    }
    // There is no separate check for a missing discipline: its key is 0, so the search is for cid
    // 0 and normally ends in the refusal below.
    const std::unique_ptr<TqdmQuery> planned = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT cid FROM tmp_courses WHERE cid = %0:d %s"), {startGradeKey(cxCourse), control}));
    const QStringList texts{cxFinTestType->currentText(), cxCourse->currentText(), cxSemestr->currentText()};
    if (planned->IsEmpty())
        return refuse(cxFinTestType,
                      xp::format(QStringLiteral("В учебном плане не предусмотрен контроль \"%0:s\" для дисциплины \"%1:s\" "
                                                "за %2:s семестр"),
                                 {texts[0], texts[1], texts[2]}));
    // Only for a new record, because an existing one would find its own row in tmp_pfg and could
    // not be saved again. The semestr column holds the number, hence SelectedSemesterNumber and
    // not the key used above.
    if (IsNewRecord()) {
        const std::unique_ptr<TqdmQuery> twice = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT 1 FROM tmp_pfg WHERE cid = %d AND semestr = %d"),
                       {startGradeKey(cxCourse), SelectedSemesterNumber()}));
        if (!twice->IsEmpty())
            return refuse(cxCourse, xp::format(QStringLiteral("Уже выставлена оценка за \"%0:s\" для дисциплины \"%1:s\" "
                                                              "за %2:s семестр"),
                                               {texts[0], texts[1], texts[2]}));
    }
    return true;
}

void TStartGradeEditForm::SaveData()
{
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // A record that is only being browsed is switched to editing before its fields are set; one
    // already in another state, such as a new one, is left in it.
    if (Table->State() == dsBrowse)
        Table->Edit();
    const qint32 term = startGradeKey(cxSemestr);
    field("cid")->SetAsInteger(startGradeKey(cxCourse));
    field("course_name")->SetAsString(cxCourse->currentText());
    qint32 number = 0;
    dataModule().GetRowFromSQL(xp::format(QStringLiteral("SELECT number FROM termslist WHERE tlid  = %d"), {term}),
                               {&number});
    // Two semesters make one study year in the integer division below: 5 and 6 both give 3, and 7
    // gives 4.
    field("semestr")->SetAsInteger(number);
    // The study year from the semester's number: the term-list key is a key,
    // not a number.
    field("klass")->SetAsInteger((number + 1) / 2);
    field("typeid")->SetAsInteger(startGradeKey(cxFinTestType));
    // An empty date is stored as null, the state LoadData tests for; a given date is stored as the
    // start of that day.
    if (cxCertDate->text().trimmed().isEmpty())
        field("cert_date")->Clear();
    else
        field("cert_date")->SetAsDateTime(cxCertDate->Date().startOfDay());
    field("cert_number")->SetAsString(cxCertNumber->text());
    // No teacher is stored as null, not as 0.
    if (cxTeacher->KeyValue() > 0)
        field("teacher_mid")->SetAsInteger(cxTeacher->KeyValue());
    else
        field("teacher_mid")->Clear();
    field("grade")->SetAsString(cxGrade->currentText());
    field("to_diplom")->SetAsInteger(cxDiplom->isChecked() ? 1 : 0);
    // Sets the values the opener reads straight from what was written, so they do not depend on
    // which change handlers ran. m_semester gets the number, m_course the key.
    m_grade = cxGrade->currentText();
    m_toDiplom = cxDiplom->isChecked();
    m_semester = number;
    m_course = startGradeKey(cxCourse);
    Accepted = true;
    TxpEditForm::SaveData();
}

// Uses TeacherPicker when it is set, otherwise the lookup form with the present teacher's key
// passed in. Personal file is a required join, while rank and position are optional, so staff
// without them are still listed.
void TStartGradeEditForm::sbTeacherClick()
{
    QString key;
    const bool chosen =
        TeacherPicker ? TeacherPicker(key)
                      : SelectValues(QStringLiteral(
                                         "SELECT t.mid, xp_f_get_mid_fio(t.mid, 0) AS \"ФИО\", mr.title AS \"Звание\", "
                                         "ps.name AS \"Должность\" FROM teachers t JOIN xp_personal_file pf ON pf.mid = "
                                         "t.mid LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" LEFT JOIN "
                                         "vw_staff s ON s.mid = t.mid AND s.is_main LEFT JOIN positions ps ON ps.pid = "
                                         "s.positionid "
                                         "ORDER BY 2"),
                                     QStringLiteral("teachers"), QStringLiteral("mid"), this, QVariant(), key, QString(),
                                     QStringLiteral("Выберите сотрудника"), false, false, cxTeacher->KeyValue(),
                                     QString(), QString(), QString(), false, false);
    // A cancelled choice, or a key that is not a positive number, leaves the teacher as it was.
    // The change is marked here because setTeacher also runs while a record is being loaded, which
    // is no change by the user.
    if (chosen && key.toInt() > 0) {
        setTeacher(key.toInt());
        MarkChanged();
    }
}

void TStartGradeEditForm::cxGradeChange()
{
    m_grade = cxGrade->currentText();
}

void TStartGradeEditForm::cxDiplomChange()
{
    m_toDiplom = cxDiplom->isChecked();
}

// Clearing the selection keeps the last semester number and spares a query, so refilling the list
// does not reset m_semester.
void TStartGradeEditForm::cxSemestrChange()
{
    if (cxSemestr->currentIndex() >= 0)
        m_semester = SelectedSemesterNumber();
}

// Unlike the semester, a cleared discipline sets m_course to 0.
void TStartGradeEditForm::cxCourseChange()
{
    m_course = startGradeKey(cxCourse);
}
