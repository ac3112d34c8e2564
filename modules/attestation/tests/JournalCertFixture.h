/*
 * Sets up one known attestation term in the test database and opens the attestation form on it, so
 * that a test can compare the form with rows it knows by key. SetUp pins the clock, replaces the
 * user's rights and installs a fake access service; TearDown deletes the forms and puts those
 * process-wide settings back. Tests call open() for a form with its starting filters or loaded()
 * for one whose grid holds group 9741's sheets, then read it through row(), cell() and
 * sheetCaptions(). The SQL helpers bypass the form, to call the database routines directly or to
 * check what was stored.
 */
#pragma once

// The attestation sheets' fixture: a term with sheets, retakes and an early
// sheet, and the form opened on it.

#include "ModalDriver.h"
#include "AttestationTestSupport.h"
#include "ModuleTest.h"
#include "FakeAccess.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "Clock.h"
#include "Field.h"
#include "ModuleContract.h"
#include "Registry.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "FormatSettings.h"
#include "cxeditors.h"
#include "cxtreeeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalCertFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>

#include <memory>

// Declared by hand, and before the unnamed namespace opens: inside it the name would mean a
// separate function local to this unit, and the link to the module's function would fail.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// A school year with an autumn and a spring term (and a second-type term
// listed after them), a faculty with two cathedras (and an inactive one),
// two groups, lesson kinds of summary groups 2, 3 and 6 and of process 62,
// one week with lessons, a main exam sheet of group 9741 with an early sheet
// and two retakes, a final exam of group 9742 and its credit sheet.
const char *const kCertFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9701, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (9713, 'Модуль 1', 9701, '01.09.2026', '31.10.2026', 2),
  (9712, 'Весенний семестр', 9701, '01.02.2027', '30.06.2027', 1),
  (9711, 'Осенний семестр', 9701, '01.09.2026', '31.01.2027', 1);
INSERT INTO faculty (idfaculty, faculty, state) VALUES (9721, 'Командный факультет', 'Действующий'),
  (9722, 'Факультет заочного обучения', 'Расформирован');
INSERT INTO cathedras (idcathedra, cathedra, faculty, cathtype, state) VALUES
  (9731, 'Кафедра тактики', 9721, 0, 'Действующая'), (9732, 'Кафедра топографии', 9721, 0, 'Действующая'),
  (9733, 'Кафедра фортификации', 9721, 0, 'Расформирована');
INSERT INTO educationyears (eyid, name, number) VALUES (9791, '1 курс', 1), (9792, '2 курс', 2);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9801, 'Андреев', 'Пётр', 'Ильич'), (9802, 'Борисов', 'Иван', 'Петрович'), (9803, 'Васильев', 'Олег', 'Юрьевич'),
  (9804, 'Григорьев', 'Семён', 'Львович'), (9805, 'Дмитриев', 'Артём', 'Ильич'),
  (9811, 'Жуков', 'Сергей', 'Павлович'), (9812, 'Зайцев', 'Николай', 'Олегович'), (9813, 'Иванов', 'Роман', 'Ильич');
INSERT INTO groupname (gid, name, idcathedra, class_teacher) VALUES (9741, 'Т-11', 9731, NULL), (9742, 'Г-21', 9732, 9812);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (9741, 9701, 'Т-11', 1, 1), (9742, 9701, 'Г-21', 2, 1);
INSERT INTO groupuser (mid, gid) VALUES (9801, 9741), (9802, 9741), (9803, 9741), (9804, 9741);
INSERT INTO groupuser_transfer (mid, xp_date, group_from, group_to) VALUES
  (9801, '2026-09-01', 0, 9741), (9802, '2026-09-01', 0, 9741), (9803, '2026-09-01', 0, 9741),
  (9804, '2026-09-01', 0, 9741), (9805, '2026-09-01', 0, 9741), (9805, '2026-11-02', 9741, 0);
INSERT INTO courses (cid, title) VALUES (9751, 'Тактика'), (9752, 'Топография');
INSERT INTO processes (pid, name, summary_group) VALUES (9761, 'Сессия', 2), (9762, 'ГИА', 3), (9763, 'Зачётная неделя', 6),
  (62, 'Практика', 1);
INSERT INTO eventtools (typeid, alias, typename, processtypeid, trmtid) VALUES
  (9771, 'Экз', 'Экзамен', 9761, 9), (9772, 'Зач', 'Зачёт', 9763, 12), (9773, 'ГЭ', 'Государственный экзамен', 9762, 9),
  (9774, 'Пр', 'Практика', 62, 7);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9781, 'Сессия', 9701);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, day_end, sh_var_id) VALUES
  (9791, 'Сессия', '2026-12-07', '2026-12-13', 1, 6, 9781);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9791, 9711, 9781);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id) VALUES
  (9901, 9781, 3, 1, 9741, 9751, '{9811}', 9771), (9902, 9781, 5, 1, 9741, 9751, '{9811}', 9771),
  (9903, 9781, 1, 1, 9741, 9751, '{9811}', 9771), (9904, 9781, 4, 1, 9742, 9752, '{9813}', 9773),
  (9905, 9781, 2, 1, 9742, 9752, '{9813}', 9772);
INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, closed, f_qdm_schedule, f_qdm_weeks, root_jcid, retake) VALUES
  (9601, 'Э-7', 9751, '2026-12-09', 9741, 0, 9901, 9791, NULL, NULL),
  (9602, 'Э-7д', 9751, '2026-12-07', 9741, 1, 9903, 9791, 9601, -1),
  (9603, 'Э-7/1', 9751, '2026-12-11', 9741, 0, 9902, 9791, 9601, 0),
  (9604, 'Э-7/2', 9751, '2026-12-11', 9741, 0, 9902, 9791, 9601, 1),
  (9605, 'ГЭ-1', 9752, '2026-12-10', 9742, 0, 9904, 9791, 0, 0),
  (9606, 'З-3', 9752, '2026-12-08', 9742, 1, 9905, 9791, NULL, NULL);
INSERT INTO jc_retake_students (jcid, mid) VALUES (9602, 9803), (9603, 9802), (9604, 9802);
INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES
  (0, 9801, 9751, 9711, 11, 'True'), (0, 9802, 9751, 9711, 11, 'True'), (0, 9803, 9751, 9711, 11, 'True'),
  (0, 9804, 9751, 9711, 11, 'False'), (0, 9805, 9751, 9711, 11, 'True'),
  (9601, 9801, 9751, 9711, 9, '5'), (9601, 9802, 9751, 9711, 9, '2'), (9602, 9803, 9751, 9711, 9, '5'),
  (9603, 9802, 9751, 9711, 9, '2'), (9604, 9802, 9751, 9711, 9, '4');
INSERT INTO schedule_grades_values (value, text, isgrade, absent_sign) VALUES
  ('5', 'Отлично', -1, 0), ('4', 'Хорошо', -1, 0), ('3', 'Удовлетворительно', -1, 0), ('2', 'Неудовлетворительно', -1, 0),
  ('н', 'Отсутствовал', 1, -1), ('-', 'Нет оценки', 1, 0);
INSERT INTO options (name, value) VALUES ('CertGradeBlockDays', convert_to('3', 'UTF8'));
)SQL";

// The pinned "now" lies in the autumn term 9711 and between the main sheet of 9 December and the
// two retakes of 11 December, so both a past and a coming lesson date are at hand.
QDateTime certTestNow()
{
    return QDateTime(QDate(2026, 12, 10), QTime(10, 0));
}

// One fixture object serves one test, so the rights in m_access and the list of forms start
// afresh, while the application object, the clock and the access service are shared and need
// saving and restoring.
class JournalCert : public attestation_testing::RowsModuleTest<&kCertFixture>
{
protected:
    void SetUp() override
    {
        RowsModuleTest::SetUp();
        // A fatal assertion in the base class returns from that function alone; without this check
        // the set-up would go on over a database that is not ready.
        if (HasFatalFailure())
            return;
        xp::setClock(&certTestNow);
        m_mid = xpApp().GetUserInfo()->Mid;
        m_security = xpApp().SecurityAdmin;
        m_adminGroup = xpApp().AdminGroup;
        m_hidden = xpApp().ShowHidenDivisions;
        // 9811 teaches lessons 9901 to 9903 of group 9741, so he is offered that group even when a
        // test takes the administrator section away from him.
        xpApp().GetUserInfo()->Mid = 9811;
        xpApp().SecurityAdmin = false;
        xpApp().AdminGroup = false;
        xpApp().ShowHidenDivisions = false;
        // The service gets the address of a member, so TearDown has to unset it before this
        // fixture object is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The forms go first, while the fake rights, the user and the pinned clock are still in
        // place. A form the test already deleted has left a null QPointer here, and deleting null
        // does nothing.
        for (QPointer<TxpqdmJournalCertForm> &f : m_forms)
            delete f.data();
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        xpApp().SecurityAdmin = m_security;
        xpApp().AdminGroup = m_adminGroup;
        xpApp().ShowHidenDivisions = m_hidden;
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }

    TxpqdmJournalCertForm *open(int Mode = 2)
    {
        auto *f = new TxpqdmJournalCertForm(nullptr);
        // Closing must not destroy the form: tests call close() and the fixture goes on holding it
        // until TearDown.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        // The constructor is not told the mode, so mode and caption are set before show(); the
        // tests read lists, title and rights that depend on them as soon as open() returns.
        f->FMode = Mode;
        f->FCaptionBase = Mode == 3 ? QStringLiteral("Итоговая аттестация") : QStringLiteral("Промежуточная аттестация");
        m_forms.append(f);
        f->show();
        QApplication::processEvents();
        return f;
    }
    static QStringList texts(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // An entry without a usable key reads as 0, which is how the blank last year shows up in the
    // lists compared.
    static QList<qint64> keys(const QComboBox *c)
    {
        QList<qint64> out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemData(i, Qt::UserRole).toLongLong();
        return out;
    }
    // The rows of the session's sheet table: "mid:jcid:LessonID:retake:isAllow:Grade".
    QStringList journalRows(const QString &Call)
    {
        // The table journal is temporary and belongs to the database session, so the call that
        // fills it and the query that reads it have to go through the same connection.
        dm().ExecuteSQL(Call);
        // concat_ws drops a null together with its separator. A row such as "9804:9601:9901:0:0:"
        // therefore shows by its last colon that Grade is an empty text and not null. Sorting mid
        // downwards puts the learners before the summary rows -99999, -999999 and -9999999.
        const std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(QStringLiteral(
            "select concat_ws(':', mid, jcid, LessonID, retake, isAllow, Grade) as r from journal order by jcid, mid desc"));
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("r"))->AsString();
        return out;
    }
    // Gives the text the last routine left in ErrMsg; the tests take an empty one as "accepted".
    // Read it right after the call it belongs to.
    QString errMsg()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("select ErrMessage from ErrMsg"));
        return text;
    }
    // A null text leaves its value unwritten, so a test can store one of the two alone. The
    // function has to stay void because ASSERT_TRUE returns without a value.
    static void writeSettings(const QString &Faculty, const QString &Cathedra)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(JournalCertLocalSettingsKey(), true));
        if (!Faculty.isNull())
            reg.WriteString(QStringLiteral("JFaculty"), Faculty);
        if (!Cathedra.isNull())
            reg.WriteString(QStringLiteral("JCath"), Cathedra);
        reg.CloseKey();
    }

    // A form in term mode on group 9741 and its discipline, loaded.
    TxpqdmJournalCertForm *loaded(bool Separate = true)
    {
        TxpqdmJournalCertForm *f = open();
        f->cbSeparateRetakes->setChecked(Separate);
        // open() already stands on term 9711 with group 9741, while the discipline starts at
        // "Все". The choice has to come before the click, since a change of discipline empties a
        // loaded grid.
        SelectComboByKey(f->PredmetEdit, 9751);
        f->RefreshButton->click();
        return f;
    }
    // Searches the top-level nodes by Kind, which is the learner's mid for a learner's row and a
    // negative number for a summary row, such as -99999 for the count of grades. Gives null when
    // there is no such row.
    static TcxTreeListNode *row(TxpqdmJournalCertForm *f, qint32 Kind)
    {
        for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (TxpqdmJournalCertForm::NodeInfo(n) && TxpqdmJournalCertForm::NodeInfo(n)->Kind == Kind)
                return n;
        return nullptr;
    }
    static QString cell(TxpqdmJournalCertForm *f, qint32 Kind, const QString &Column)
    {
        TcxTreeListNode *n = row(f, Kind);
        TcxTreeListColumn *c = f->Grid->ColumnByName(Column);
        return n && c ? n->getValue(c->GetItemIndex()).toString() : QStringLiteral("<none>");
    }
    // A column name is built from lesson, discipline and sheet: "c9901c9751c9602" is sheet 9602
    // under lesson 9901. That is the main sheet's lesson, although the early sheet was held in
    // lesson 9903.
    static QStringList sheetCaptions(TxpqdmJournalCertForm *f)
    {
        QStringList out;
        for (TcxTreeListColumn *c : f->SheetColumns())
            out << c->Name() + u'=' + c->Caption()->Text();
        return out;
    }
    // Every statement that wrote term_grades, as the server got it.
    void logGradeWrites()
    {
        // current_query() returns the statement as the client sent it, so a write made inside the
        // routine is logged as the outer call with its arguments. The trigger fires per statement,
        // and its null result is ignored because it runs after the write.
        const QString error = db().errorOf(QStringLiteral(
            "CREATE TABLE cert_grade_writes (n serial, q text);\n"
            "CREATE FUNCTION cert_log_grade_write() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "INSERT INTO cert_grade_writes (q) VALUES (current_query()); RETURN NULL; END $$;\n"
            "CREATE TRIGGER cert_log_grade_write AFTER INSERT OR UPDATE ON term_grades "
            "FOR EACH STATEMENT EXECUTE FUNCTION cert_log_grade_write();"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // string_agg over no rows is null; coalesce turns that into an empty text, so "nothing was
    // written" can be compared like any other result.
    QString gradeWrites()
    {
        return scalar(QStringLiteral("select coalesce(string_agg(q, ' | ' order by n), '') from cert_grade_writes"));
    }
    // The trigger goes first: the function cannot be dropped while a trigger still depends on it.
    void stopLoggingGradeWrites()
    {
        db().errorOf(QStringLiteral("DROP TRIGGER cert_log_grade_write ON term_grades; DROP FUNCTION cert_log_grade_write(); "
                                    "DROP TABLE cert_grade_writes;"));
    }
    // "Полный" is the level a section has unless a test puts another one into Levels. Since rights
    // are taken when a form opens, a test changes them before open().
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Weak pointers: they turn null when a test deletes its form, which keeps TearDown from
    // deleting it twice.
    QList<QPointer<TxpqdmJournalCertForm>> m_forms;
    // This and the three flags below hold the application's values from before the test, for
    // TearDown to write back.
    qint32 m_mid = 0;
    bool m_security = false;
    bool m_adminGroup = false;
    bool m_hidden = false;
};

} // namespace
