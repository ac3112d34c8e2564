// The accounting of methodical work against the real data service: who may
// choose whom, the grid of kinds with its discipline rows, the typed values,
// the save and the print's refusals and parameters.
#include "Clock.h"
#include "LookupChoice.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TestModuleShell.h"
#include "TypeText.h"
#include "PgTestDatabase.h"

#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "genmessagesunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpmethodicalworkformunit.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

// A school year around the tests' clock with its autumn term, two teachers
// of one cathedra, three kinds of the methodical section (one kept per
// discipline, one yes/no) and a kind of another section.
const char *const WorkFixture = R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9701, '2026-2027', '2026-09-01', '2027-07-31'), (9702, '2025-2026', '2025-09-01', '2026-07-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (9712, 'Весенний', 9701, '01.02.2027', '30.06.2027'), (9711, 'Осенний', 9701, '01.09.2026', '31.01.2027');
INSERT INTO faculty (idfaculty, faculty, "ShortName") VALUES (9721, 'Командный факультет', 'КФ');
INSERT INTO cathedras (idcathedra, cathedra, faculty, cathtype) VALUES (9731, 'Кафедра тактики', 9721, 0);
INSERT INTO positions (pid, name) VALUES (9741, 'Преподаватель');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (9601, 'Орлов', 'Павел', 'Ильич', 'orlov9601'), (9602, 'Белов', 'Иван', 'Петрович', 'belov9602');
INSERT INTO xp_personal_file (mid, workstatus, "Position") VALUES (9601, 'Работает', 9741), (9602, 'Работает', 9741);
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (9731, 9741, 9601), (9731, 9741, 9602);
INSERT INTO courses (cid, title, course_index) VALUES (9901, 'Тактика', 'Б1'), (9902, 'Связь', 'Б2');
INSERT INTO teachers (mid, cid) VALUES (9601, 9901), (9601, 9902), (9602, 9901);
INSERT INTO group_history (gid, school_year, name, year) VALUES (9951, 9701, 'ТВ-11', 1), (9952, 9701, 'ТВ-21', 2);
INSERT INTO methodical_work_kinds (kid, kind_name, mode, bycourses, value_type, sorting) VALUES
  (9801, 'Пособие', 0, true, 1, 1), (9802, 'Рецензия', 0, false, 1, 2), (9803, 'Конференция', 0, false, 0, 3),
  (9804, 'Статья', 1, false, 1, 1);
INSERT INTO methodical_work_accounting (aid, mid, kind, cid, school_year, trmid, hours, plan, gids) VALUES
  (9851, 9601, 9801, 9901, 0, 9711, 10000, 20000, '{9951}'), (9852, 9601, 9801, 9902, 0, 9711, 5000, 5000, NULL),
  (9853, 9601, 9803, 0, 0, 9711, 2, 0, NULL), (9854, 9601, 9802, 0, 0, 9712, 70000, 70000, NULL);
INSERT INTO individual_plans (school_year, mid) VALUES (9701, 9601);
)sql";

class MethodicalWorkForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(WorkFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerMethodicalWorkModule(m_registry);
        TxpUserInfo *u = xpApp().GetUserInfo();
        ASSERT_TRUE(u);
        m_saved = *u;
        u->Mid = 9601;
        u->FullName = QStringLiteral("Орлов Павел Ильич");
        u->Roles = QStringLiteral("Преподаватели");
    }
    void TearDown() override
    {
        m_form.reset();
        if (TxpUserInfo *u = xpApp().GetUserInfo()) {
            u->Mid = m_saved.Mid;
            u->FullName = m_saved.FullName;
            u->Roles = m_saved.Roles;
        }
        ModuleTest::TearDown();
    }
    TxpMethodicalWorkForm *open(int Mode = 0)
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpMethodicalWorkForm");
        r.Mode = Mode;
        r.Caption = QStringLiteral("IV Методическая работа");
        m_form.reset(qobject_cast<TxpMethodicalWorkForm *>(m_registry.CreateForm(r)));
        EXPECT_TRUE(m_form);
        if (m_form) {
            m_form->show();
            QApplication::processEvents();
        }
        return m_form.get();
    }
    static QStringList boxes(const std::function<void()> &Act)
    {
        xp::testing::ModalDriver d;
        d.press(GetButtonCaptions(mbOK).value(0));
        Act();
        QStringList out;
        for (const xp::testing::ModalSeen &s : d.seen())
            out << s.text;
        return out;
    }
    static QStringList items(const TcxComboBox *C)
    {
        QStringList out;
        for (int i = 0; i < C->count(); ++i)
            out << C->itemText(i);
        return out;
    }
    // The grid as "number|name|groups|plan|fact" lines, children indented.
    static QStringList grid(TxpMethodicalWorkForm *F)
    {
        QStringList out;
        for (PVirtualNode n = F->Grid->GetFirst(); n; n = F->Grid->GetNext(n)) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << F->GridGetText(n, c);
            out << QString(F->Grid->NodeParent(n) ? 2 : 0, u' ') + cells.join(u'|');
        }
        return out;
    }
    static PVirtualNode byName(TxpMethodicalWorkForm *F, const QString &Name)
    {
        for (PVirtualNode n = F->Grid->GetFirst(); n; n = F->Grid->GetNext(n))
            if (TxpMethodicalWorkForm::Row(n)->Name == Name)
                return n;
        return nullptr;
    }
    // A click on the cell of Row's line in Column, as the user clicks it; a
    // value cell then shows its editor.
    static void clickCell(TxpMethodicalWorkForm *F, PVirtualNode N, int Column)
    {
        F->Grid->scrollToItem(N);
        const QRect cell = F->Grid->visualItemRect(N);
        ASSERT_TRUE(cell.isValid());
        const int x = F->Grid->header()->sectionViewportPosition(Column) + F->Grid->header()->sectionSize(Column) / 2;
        QTest::mouseClick(F->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, cell.center().y()));
    }
    static QLineEdit *visibleEdit(TxpMethodicalWorkForm *F)
    {
        QLineEdit *edit = nullptr;
        for (QLineEdit *e : F->Grid->findChildren<QLineEdit *>())
            if (e->isVisible())
                edit = e;
        return edit;
    }
    // The button of the cell's editor pressed (the groups' picker).
    static void pressCellButton(TxpMethodicalWorkForm *F, PVirtualNode N, int Column)
    {
        clickCell(F, N, Column);
        // The cell focused already: the user clicks the name, then the cell again.
        if (!visibleEdit(F)) {
            clickCell(F, N, 1);
            clickCell(F, N, Column);
        }
        QLineEdit *edit = visibleEdit(F);
        ASSERT_TRUE(edit);
        auto *button = edit->findChild<QToolButton *>();
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Text typed into the cell's own editor and taken with Return.
    static void typeInto(TxpMethodicalWorkForm *F, const QString &Row, int Column, const QString &Text)
    {
        PVirtualNode n = byName(F, Row);
        ASSERT_TRUE(n) << Row.toStdString();
        clickCell(F, n, Column);
        // The cell focused already: the user clicks the name, then the cell again.
        if (!visibleEdit(F)) {
            clickCell(F, n, 1);
            clickCell(F, n, Column);
        }
        QLineEdit *edit = visibleEdit(F);
        ASSERT_TRUE(edit) << Row.toStdString();
        edit->selectAll();
        xp::testing::typeText(edit, Text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A filter's item chosen by its key as the user chooses it, from the
    // keyboard of the open list.
    static void choose(QComboBox *Box, int Key)
    {
        const int i = Box->findData(Key);
        ASSERT_GE(i, 0) << Box->objectName().toStdString() << " has no key " << Key;
        xp::testing::chooseInList(Box, Box->itemText(i));
        ASSERT_EQ(Box->currentData().toInt(), Key);
    }
    static QComboBox *visibleCombo(TxpMethodicalWorkForm *F)
    {
        for (QComboBox *c : F->Grid->findChildren<QComboBox *>())
            if (c->isVisible())
                return c;
        return nullptr;
    }
    // An item of a yes/no cell's list chosen as the user chooses it: the
    // cell clicked, its list opened with F4, the arrows to the item, Return
    // takes it and a second Return the cell.
    static void chooseInto(TxpMethodicalWorkForm *F, const QString &Row, int Column, const QString &Item)
    {
        PVirtualNode n = byName(F, Row);
        ASSERT_TRUE(n) << Row.toStdString();
        clickCell(F, n, Column);
        // The cell focused already: the user clicks the name, then the cell again.
        if (!visibleCombo(F)) {
            clickCell(F, n, 1);
            clickCell(F, n, Column);
        }
        QComboBox *combo = visibleCombo(F);
        ASSERT_TRUE(combo) << Row.toStdString() << ": the cell shows no list";
        xp::testing::chooseInList(combo, Item);
        if (::testing::Test::HasFatalFailure())
            return;
        QTest::keyClick(combo->isEditable() ? static_cast<QWidget *>(combo->lineEdit()) : combo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(combo->isVisible()) << "the cell keeps its editor open";
    }
    QString stored()
    {
        return scalar(QStringLiteral("SELECT string_agg(mid || '/' || kind || '/' || cid || '/' || trmid || '=' || plan || ':' "
                                     "|| hours || ':' || coalesce(array_to_string(gids, ','), '-'), ' ' ORDER BY aid) FROM "
                                     "methodical_work_accounting WHERE mid IN (9601, 9602)"));
    }

    xp::TModuleRegistry m_registry;
    std::unique_ptr<TxpMethodicalWorkForm> m_form;
    TxpUserInfo m_saved{nullptr};
};

TEST_F(MethodicalWorkForm, AUserOutsideTheAdministrationSeesOnlyHimself)
{
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("IV Методическая работа"));
    EXPECT_EQ(f->Grid->headerItem()->text(1), QStringLiteral("Вид работы"));
    EXPECT_EQ(items(f->cmbTeachers), QStringList{QStringLiteral("Орлов Павел Ильич")});
    EXPECT_EQ(f->cmbTeachers->currentData().toInt(), 9601);
    EXPECT_FALSE(f->cmbTeachers->isVisible());
    EXPECT_FALSE(f->FacultyEdit->isVisible());
    EXPECT_FALSE(f->CathedraEdit->isVisible());
    EXPECT_EQ(items(f->CathedraEdit), (QStringList{QStringLiteral("Все"), QStringLiteral("Нет")}));
    // Today's year and term are the defaults.
    EXPECT_EQ(f->SchoolYearEdit->currentData().toInt(), 9701);
    EXPECT_EQ(items(f->SemesterEdit), (QStringList{QStringLiteral("Осенний"), QStringLiteral("Весенний")}));
    EXPECT_EQ(f->SemesterEdit->currentData().toInt(), 9711);
    EXPECT_EQ(items(f->CourseEdit),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Б1 Тактика"), QStringLiteral("Б2 Связь"), QStringLiteral("Нет")}));
}

TEST_F(MethodicalWorkForm, AnAdministratorChoosesAmongTheTeachersOfHisCathedra)
{
    xpApp().GetUserInfo()->Roles = QStringLiteral("Преподаватели,Группа администрирования");
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->FacultyEdit->isVisible());
    EXPECT_EQ(items(f->FacultyEdit).last(), QStringLiteral("Общеакадемические кафедры"));
    EXPECT_EQ(f->FacultyEdit->currentData().toInt(), 9721);
    EXPECT_EQ(f->CathedraEdit->currentData().toInt(), 9731);
    EXPECT_EQ(items(f->cmbTeachers), (QStringList{QStringLiteral("Белов Иван Петрович"), QStringLiteral("Орлов Павел Ильич")}));
    EXPECT_EQ(f->cmbTeachers->currentData().toInt(), 9601);
}

TEST_F(MethodicalWorkForm, TheGridNumbersKindsAndSumsTheDisciplineRows)
{
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    EXPECT_EQ(grid(f), (QStringList{QStringLiteral("1|Пособие||2,5|1,5"), QStringLiteral("  1.1|Связь||0,5|0,5"),
                                    QStringLiteral("  1.2|Тактика|ТВ-11|2|1"), QStringLiteral("2|Рецензия||0|0"),
                                    QStringLiteral("3|Конференция||нет|да")}));
    // A sum row opens no editor when its value is clicked; a discipline row does.
    clickCell(f, byName(f, QStringLiteral("Пособие")), 3);
    EXPECT_FALSE(visibleEdit(f));
    clickCell(f, byName(f, QStringLiteral("Связь")), 3);
    EXPECT_TRUE(visibleEdit(f));
    if (QLineEdit *edit = visibleEdit(f))
        QTest::keyClick(edit, Qt::Key_Escape);
    // One discipline: the kinds kept per discipline only, values on the top row.
    choose(f->CourseEdit, 9901);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    EXPECT_EQ(grid(f), QStringList{QStringLiteral("1|Пособие|ТВ-11|2|1")});
    // "Нет": the other kinds.
    choose(f->CourseEdit, -1);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    EXPECT_EQ(grid(f), (QStringList{QStringLiteral("1|Рецензия||0|0"), QStringLiteral("2|Конференция||нет|да")}));
    // No term: refused.
    f->SemesterEdit->setCurrentIndex(-1);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->RefreshButton, Qt::LeftButton); }), QStringList{QStringLiteral("Укажите семестр")});
}

TEST_F(MethodicalWorkForm, TypedValuesAreTenThousandthsOrYesNo)
{
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    const QString number = QStringLiteral("Рецензия"), yesNo = QStringLiteral("Конференция");
    // A yes/no cell offers its two values in its list.
    {
        PVirtualNode n = byName(f, yesNo);
        ASSERT_TRUE(n);
        clickCell(f, n, 3);
        QComboBox *combo = visibleCombo(f);
        ASSERT_TRUE(combo);
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        EXPECT_EQ(offered, (QStringList{QStringLiteral("нет"), QStringLiteral("да")}));
        QTest::keyClick(combo, Qt::Key_Escape);
    }
    struct Case
    {
        const QString &row;
        const char *text;
        bool chosen; // from the cell's list; else typed into the cell
        qint32 plan;
    };
    const Case cases[] = {
        {number, "1,5", false, 15000},  {number, "не число", false, 15000}, {number, "0,00005", false, 0},
        {number, "12", false, 120000},  {yesNo, "да", true, 1},             {yesNo, "нет", true, 0},
        {yesNo, "может быть", false, -1}, {yesNo, "да", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.chosen)
            chooseInto(f, c.row, 3, QString::fromUtf8(c.text));
        else
            typeInto(f, c.row, 3, QString::fromUtf8(c.text));
        EXPECT_EQ(TxpMethodicalWorkForm::Row(byName(f, c.row))->Plan, c.plan);
        if (c.plan < 0)
            EXPECT_EQ(f->GridGetText(byName(f, c.row), 3), QString());
    }
    EXPECT_EQ(grid(f).mid(3), (QStringList{QStringLiteral("2|Рецензия||12|0"), QStringLiteral("3|Конференция||да|да")}));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(kind || '=' || plan || ':' || hours, ' ' ORDER BY kind) FROM "
                                    "methodical_work_accounting WHERE mid = 9601 AND trmid = 9711 AND kind IN (9802, 9803)")),
              QStringLiteral("9802=120000:0 9803=1:1"));
}

TEST_F(MethodicalWorkForm, SavingUpdatesStoredRowsAndInsertsOnlyNonZeroOnes)
{
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    typeInto(f, QStringLiteral("Тактика"), 3, QStringLiteral("0"));
    typeInto(f, QStringLiteral("Тактика"), 4, QStringLiteral("0"));
    typeInto(f, QStringLiteral("Рецензия"), 4, QStringLiteral("3,5"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            picker->DataGrid->clearMarks();
            picker->MarkKeys(QStringLiteral("9951,9952"));
            QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
        });
        pressCellButton(f, byName(f, QStringLiteral("Рецензия")), 2);
        EXPECT_EQ(d.pending(), 0);
    }
    // Typed into the cell's list: neither "да" nor "нет".
    typeInto(f, QStringLiteral("Конференция"), 3, QStringLiteral("может быть"));
    ASSERT_EQ(TxpMethodicalWorkForm::Row(byName(f, QStringLiteral("Конференция")))->Plan, -1);
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // The value set back to 0 stays stored as 0; the unset yes/no is "нет",
    // the stored 2 is written back as the "да" it showed.
    EXPECT_EQ(stored(), QStringLiteral("9601/9802/0/9711=0:35000:9951,9952 9601/9801/9901/9711=0:0:9951 "
                                       "9601/9801/9902/9711=5000:5000:- 9601/9803/0/9711=0:1:- "
                                       "9601/9802/0/9712=70000:70000:-"));
    // The inserted row keeps its key: a second save updates it.
    const qint32 aid = TxpMethodicalWorkForm::Row(byName(f, QStringLiteral("Рецензия")))->Aid;
    EXPECT_EQ(QString::number(aid), scalar(QStringLiteral("SELECT aid FROM methodical_work_accounting WHERE kind = 9802 AND "
                                                          "trmid = 9711")));
    typeInto(f, QStringLiteral("Рецензия"), 3, QStringLiteral("1"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) || '/' || max(plan) FROM methodical_work_accounting WHERE kind = 9802 AND "
                                    "trmid = 9711")),
              QStringLiteral("1/10000"));
    // Without an employee nothing is saved.
    f->cmbTeachers->setCurrentIndex(-1);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }), QStringList{QStringLiteral("Выберите исполнителя.")});
}

// A value typed into a new row's cell is stored under the employee and term
// the grid was loaded for, though the filters were changed before the save;
// a refused save stores none of the grid and the next one stores it whole.
TEST_F(MethodicalWorkForm, NewRowsAreStoredForTheLoadedEmployeeAndTermWholeOrNotAtAll)
{
    xpApp().GetUserInfo()->Roles = QStringLiteral("Преподаватели,Группа администрирования");
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cmbTeachers->currentData().toInt(), 9601);
    ASSERT_EQ(f->SemesterEdit->currentData().toInt(), 9711);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    // "Рецензия" has no row in the autumn term yet; "Связь" has one.
    typeInto(f, QStringLiteral("Рецензия"), 3, QStringLiteral("2"));
    typeInto(f, QStringLiteral("Связь"), 3, QStringLiteral("1"));
    ASSERT_EQ(TxpMethodicalWorkForm::Row(byName(f, QStringLiteral("Рецензия")))->Plan, 20000);
    ASSERT_EQ(TxpMethodicalWorkForm::Row(byName(f, QStringLiteral("Связь")))->Plan, 10000);
    // The user looks at another teacher and term before saving.
    choose(f->cmbTeachers, 9602);
    choose(f->SemesterEdit, 9712);
    const QString before = stored();
    {
        // The update of the stored row is refused after the insert went out.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("methodical_work_accounting"), QStringLiteral("UPDATE"),
                                            QStringLiteral("учёт закрыт"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(TxpMethodicalWorkForm::Row(byName(f, QStringLiteral("Рецензия")))->Aid, 0);
    }
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mid || '/' || trmid || '=' || plan, ' ' ORDER BY trmid) FROM "
                                    "methodical_work_accounting WHERE kind = 9802")),
              QStringLiteral("9601/9711=20000 9601/9712=70000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT plan FROM methodical_work_accounting WHERE aid = 9852")), QStringLiteral("10000"));
}

TEST_F(MethodicalWorkForm, TheGroupsOfARowAreChosenAmongTheYearsGroups)
{
    TxpMethodicalWorkForm *f = open();
    ASSERT_TRUE(f);
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    PVirtualNode tactics = byName(f, QStringLiteral("Тактика"));
    ASSERT_TRUE(tactics);
    QStringList offered, marked;
    // The picker shows the year's groups by course, the row's own marked.
    const auto pick = [&](const QString &Keys) {
        return [&offered, &marked, Keys](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            const xp::MemTable *t = picker->DataSource()->MemTable();
            const int key = t->indexOfField(u"gid");
            int name = -1;
            for (int c = 0; c < t->fieldCount(); ++c)
                if (t->column(c).Caption() == QStringLiteral("Название"))
                    name = c;
            ASSERT_GE(key, 0);
            ASSERT_GE(name, 0);
            offered.clear();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, key) + u'|' + t->text(r, name);
            marked.clear();
            for (int r : picker->DataGrid->markedRecords())
                marked << t->text(r, key);
            marked.sort();
            if (Keys.isNull()) {
                picker->close();
                return;
            }
            picker->DataGrid->clearMarks();
            picker->MarkKeys(Keys);
            QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
        };
    };
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then(pick(QStringLiteral("9951,9952")));
        pressCellButton(f, tactics, 2);
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("9951|ТВ-11"), QStringLiteral("9952|ТВ-21")}));
    EXPECT_EQ(marked, QStringList{QStringLiteral("9951")});
    EXPECT_EQ(TxpMethodicalWorkForm::Row(tactics)->Gids, (QList<qint32>{9951, 9952}));
    EXPECT_EQ(f->GridGetText(tactics, 2), QStringLiteral("ТВ-11,ТВ-21"));
    // Closed without a choice: the row keeps its groups.
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then(pick(QString()));
        pressCellButton(f, tactics, 2);
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(marked, (QStringList{QStringLiteral("9951"), QStringLiteral("9952")}));
    EXPECT_EQ(TxpMethodicalWorkForm::Row(tactics)->Gids, (QList<qint32>{9951, 9952}));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT array_to_string(gids, ',') FROM methodical_work_accounting WHERE aid = 9851")),
              QStringLiteral("9951,9952"));
}

TEST_F(MethodicalWorkForm, ThePrintNeedsAnEmployeeWithAPlanAndPassesTheSection)
{
    // The print's date is the day's: the case fixes the day it prints on.
    xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
    const auto clock = qScopeGuard([] { xp::setClock(nullptr); });
    QList<QVariantMap> printed;
    QStringList names;
    xp::testing::TestModuleShell shell(&m_registry, [&](const xp::TReportRequest &r) {
        names << r.Name;
        QVariantMap m;
        for (int i = 0; r.Params && i < r.Params->Count(); ++i)
            m.insert(r.Params->Name(i), r.Params->Value(i));
        printed << m;
    });
    TxpMethodicalWorkForm *f = open(1);
    ASSERT_TRUE(f);
    choose(f->CourseEdit, 9901);
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(names[0], QStringLiteral("Учет методической работы"));
    const QVariantMap &p = printed[0];
    EXPECT_EQ(p.value(QStringLiteral("title")).toString(), QStringLiteral("V. НАУЧНАЯ (НАУЧНО-ИССЛЕДОВАТЕЛЬСКАЯ) РАБОТА"));
    EXPECT_EQ(p.value(QStringLiteral("title2")).toString(), QStringLiteral("НАУЧНАЯ"));
    EXPECT_EQ(p.value(QStringLiteral("Period")).toString(), QStringLiteral("2026-2027 учебный год"));
    EXPECT_EQ(p.value(QStringLiteral("spYear")).toString(), QStringLiteral("2026-2027"));
    EXPECT_EQ(p.value(QStringLiteral("Teacher")).toString(), QStringLiteral("Орлов Павел Ильич"));
    EXPECT_EQ(p.value(QStringLiteral("UserName")).toString(), QStringLiteral("Орлов Павел Ильич"));
    EXPECT_EQ(p.value(QStringLiteral("PrepodName")).toString(), QStringLiteral("Орлов Павел Ильич"));
    EXPECT_EQ(p.value(QStringLiteral("Podpis")).toString(), QStringLiteral("select xp_f_get_mid_regal(9601,0,2)"));
    EXPECT_EQ(p.value(QStringLiteral("Discipline")).toString(), QStringLiteral("по предмету Б1 Тактика"));
    EXPECT_EQ(p.value(QStringLiteral("pDate")).toString(), QStringLiteral("«11» ноября 2026г."));
    EXPECT_EQ(p.value(QStringLiteral("tempVal")).toString(), QStringLiteral("0"));
    for (const char *name : {"GOU_Name", "Dep_Name", "Cathedra"})
        EXPECT_TRUE(p.contains(QString::fromLatin1(name))) << name;
    // A year without the teacher's plan; no employee.
    choose(f->SchoolYearEdit, 9702);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->PrintButton, Qt::LeftButton); }), QStringList{QStringLiteral("Планы не назначены.")});
    f->cmbTeachers->setCurrentIndex(-1);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->PrintButton, Qt::LeftButton); }), QStringList{QStringLiteral("Выберите исполнителя.")});
    EXPECT_EQ(printed.size(), 1);
}

} // namespace
