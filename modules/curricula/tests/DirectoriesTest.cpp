// The disciplines list and the small curriculum directories against the real
// data service: what the main window's commands open, the list queries and
// their filters, archiving specialities, the term veto and the record forms.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "AttestationFormEditUnit.h"
#include "DisciplinesSimpleLookFormUnit.h"
#include "FakeAccess.h"
#include "LessonClassEditFormUnit.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "controlformeditformunit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDisciplineGroupsLookFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpEducationYearsLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMilitaryProfessionLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpTermsListLookFormUnit.h"
#include "curriculumpracticelookformunit.h"

#include <QCheckBox>
#include <QTest>
#include <QCoreApplication>

#include <memory>

// Fills two registries: the one passed in with the list forms, and the shared EditFormRegistry
// with the record forms. The fixture calls it directly.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace {

// The expected values below rest on these links. Course 12 sits in groups 31 and 32 through its
// array, course 11 in 31 alone. Term 81 is used by a plan and by a demand, 82 by a plan, 83 by a
// demand's practice. The attestation forms are inserted with explicit ids, which doesn't move
// their sequence; without setval the first new record would be given id 1 again.
const char *const kDirectoriesSql = R"SQL(
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES (1, 'Кафедра тактики', 'КТ', 'Действующая'),
  (2, 'Кафедра истории', 'КИ', 'Расформирована');
INSERT INTO meta_course (id, code, name, shortname, status, InEntranceExamUse, sort_order) VALUES
  (1, 'ТАК', 'Тактика', 'Такт.', 0, 1, 1), (2, 'ИСТ', 'История', NULL, NULL, 0, 2), (3, 'СТР', 'Строевая', NULL, 1, 0, 3);
INSERT INTO l_mcourse_cathedra (meta_course, idcathedra) VALUES (1, 1), (1, 2);
INSERT INTO courses (cid, title, meta_course, dis_group_id, dis_group_ids) VALUES
  (11, 'Общая тактика', 1, 31, NULL), (12, 'Тактика связи', 1, NULL, '{31,32}');
INSERT INTO discipline_blocks (id, index, name, sorting) VALUES (41, 'Б1', 'Дисциплины', 1), (42, 'Б2', 'Практики', 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (51, 'Б1.1', 'Общий', 41), (52, 'Б2.1', 'Практики', 42);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, part, status, sorting) VALUES
  (31, 'Б1.О', 'Базовые', 51, 0, 1, 1), (32, 'Б1.В', 'Вариативные', 51, 1, 1, 2), (33, 'Б2.О', 'Старые практики', 52, NULL, 2, 3);
INSERT INTO militaryprofession (mpid, shortname, name, status) VALUES (61, 'А', 'Артиллерия', 2), (62, 'Б', 'Бронетехника', 2),
  (63, 'В', 'Вооружение', 4), (64, 'Г', 'Горное дело', 5);
INSERT INTO educationyears (eyid, name, number, archive) VALUES (71, '1 курс', 1, false), (72, '2 курс', 2, false), (73, 'Старый', 9, true);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (81, 71, '1 семестр', 1, '1'), (82, 71, '2 семестр', 2, '2'),
  (83, 72, '3 семестр', 3, '3'), (84, 72, '4 семестр', 4, '4');
INSERT INTO curriculum (idcurriculum, cname) VALUES (1, 'План');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (91, 1, 11);
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (91, 81, 36, 't'), (91, 82, 36, 't');
INSERT INTO qualif_demands (q_demand_id, name) VALUES (1, 'КТ');
INSERT INTO q_gos_attestat (q_demand_id, tlid) VALUES (1, 81);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid) VALUES (1, 11, 83);
INSERT INTO attestation_forms (id, name) VALUES (1, 'Экзамен'), (2, 'Зачёт');
SELECT setval('attestation_forms_id_seq', 2);
INSERT INTO qdm_nir (id, name) VALUES (1, 'Учебная практика'), (2, 'Войсковая стажировка');
INSERT INTO curriculum_practice (id_curriculum_practice, title, id_curr_detail, tlid, nir_id, status) VALUES
  (1, 'Практика по тактике', 91, 82, 1, 2), (2, 'Стажировка', 91, 83, 2, 1);
)SQL";

// Lists are created through the module registry and record forms through the edit form registry,
// as the program does it. The fixture keeps one list at a time and any number of record forms, and
// takes them down before the registries and services they use.
class Directories : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Seeded for each test and not once per suite, because tests here archive, delete and add
        // rows.
        const QString error = db().errorOf(QString::fromUtf8(kDirectoriesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry of record forms outlives a single test, so it is emptied before the module
        // registers its own. A test that needs another form registers it afterwards.
        EditFormRegistry().Clear();
        registerCurriculaModule(m_modules);
        // The fake is a member of the fixture and is passed by address, so TearDown has to
        // withdraw it before the fixture dies.
        SetAccessService(&m_access);
    }
    // Closes and frees the record forms so far: the registry reuses a hidden one.
    void drop()
    {
        // The list holds guarded pointers, which turn null when a form has been destroyed in the
        // meantime. Without CloseWithoutQuestion an edited form could stop here to ask about its
        // changes.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_open.clear();
        m_refs.clear();
        // No event loop runs between the steps of a test, so deletions put off with deleteLater
        // have to be carried out by hand. Otherwise the old form would still be around when the
        // next one is asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TearDown() override
    {
        // Record forms go first, then the list, then the pending deletions, and after that the
        // registry and the access service.
        drop();
        m_list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditFormRegistry().Clear();
        // One test switches this on in the shared application object. Resetting it here also works
        // when that test stops early.
        xpApp().ShowHidenDivisions = false;
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Takes the route of a menu command: find the entry, create the form from a request, show it,
    // refresh it. The result belongs to m_list, so the next call destroys the list before it, and
    // pointers to that one must no longer be used. ASSERT macros need a function returning void,
    // so failures are recorded and nullptr is returned for the caller to check.
    template <class T> T *open(const QString &Name, const QString &Table = QString(), const QString &Key = QString())
    {
        const xp::TFormEntry *entry = m_modules.FindForm(Name);
        if (!entry || !entry->Refresh) {
            ADD_FAILURE() << "not registered: " << Name.toStdString();
            return nullptr;
        }
        xp::TFormRequest r;
        r.Name = Name;
        r.TableName = Table;
        r.KeyField = Key;
        r.AccessGroup = QStringLiteral("Справочники");
        m_list.reset(m_modules.CreateForm(r));
        // The registry hands out a plain widget. The cast proves that the name leads to the
        // expected class.
        auto *list = qobject_cast<T *>(m_list.get());
        if (!list) {
            ADD_FAILURE() << "not of its class: " << Name.toStdString();
            return nullptr;
        }
        list->show();
        // The rows are loaded by this call, so column() can be used as soon as open() returns.
        entry->Refresh(list);
        return list;
    }
    // Reads the rows the list has loaded, not the database, so a filter that was changed but not
    // applied has no effect here.
    static QStringList column(TxpLookForm *List, const QString &Caption)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        int col = -1;
        // Columns are found by the caption the user sees. If two share one, the later wins; if
        // none fits, col stays -1, the check fails and the loop below is skipped.
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == Caption)
                col = i;
        EXPECT_GE(col, 0) << Caption.toStdString();
        QStringList out;
        for (int r = 0; col >= 0 && r < t->recordCount(); ++r)
            out << t->text(r, col);
        return out;
    }
    // An Id of 0 opens a new record, another value an existing one. The reference is kept in
    // m_refs so that the form stays alive after the return, and drop() closes it.
    template <class T> T *record(const QString &Table, const QString &Key, qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(Table, Key, nullptr, QString(), Id);
        EXPECT_TRUE(ref) << Table.toStdString();
        if (!ref)
            return nullptr;
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << ref->ClassName().toStdString();
        // The pointer is noted before the reference is moved away, because ref is empty after the
        // move.
        m_open.append(ref.get());
        m_refs.push_back(std::move(ref));
        // The form is shown by this call, which may refuse. The test on f keeps a failed cast from
        // being dereferenced.
        EXPECT_TRUE(f && f->ShowIfUnlocked());
        return f;
    }
    // Presses Save and returns the texts of the boxes that came up, so an empty list means saving
    // raised no question or complaint. The answers are button captions, used in order.
    static QStringList save(TxpEditForm *f, const QStringList &answers = {})
    {
        xp::testing::ModalDriver boxes;
        // Queued before the click, because a modal box holds up the click until it is answered.
        for (const QString &a : answers)
            boxes.press(a);
        f->SaveButton->click();
        QStringList seen;
        for (const auto &s : boxes.seen())
            seen << s.text;
        return seen;
    }

    xp::TModuleRegistry m_modules;
    // Full rights unless a test says otherwise, so buttons aren't disabled for lack of access.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> m_list;
    std::vector<TxpEditFormRef> m_refs;
    // Guarded pointers beside the owning references: closing a form may destroy it, and these then
    // read as null.
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(Directories, TheMainWindowsCommandsFindTheirForms)
{
    // Only the lookup is tested; no form is created here.
    for (const char *name : {"CreateDisciplinesSimpleLookForm", "TxpDisciplineGroupsLookForm", "TCurriculumPracticeLookForm",
                             "TxpMilitaryProfessionLookForm", "TxpEducationYearsLookForm", "TxpTermsListLookForm"})
        EXPECT_TRUE(m_modules.FindForm(QString::fromLatin1(name))) << name;
    // The lesson type table is looked up in both spellings.
    for (const char *table : {"attestation_forms", "control_forms", "eventtools", "EventTools"})
        EXPECT_TRUE(EditFormRegistry().FindForCreate(QString::fromLatin1(table), QString())) << table;
}

TEST_F(Directories, TheDisciplinesListFiltersByStatusOnRefreshOnly)
{
    auto *f = open<TDisciplinesSimpleLookForm>(QStringLiteral("CreateDisciplinesSimpleLookForm"), QStringLiteral("meta_course"),
                                               QStringLiteral("id"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Дисциплины"));
    EXPECT_EQ(f->TableName(), QStringLiteral("meta_course"));
    // A NULL status is in force.
    EXPECT_EQ(column(f, QStringLiteral("Название")), (QStringList{QStringLiteral("Тактика"), QStringLiteral("История")}));
    EXPECT_EQ(column(f, QStringLiteral("Статус")), (QStringList{QStringLiteral("Действует"), QStringLiteral("Действует")}));
    EXPECT_EQ(column(f, QStringLiteral("Экзамен")), (QStringList{QStringLiteral("да"), QString()}));
    EXPECT_EQ(column(f, QStringLiteral("Дисциплины (РПД)")), (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
    // Only the cathedras in force, unless hidden ones are shown.
    EXPECT_EQ(column(f, QStringLiteral("Кафедры")).first(), QStringLiteral("КТ"));
    f->cbStatus->setCurrentIndex(2);
    // Still the two rows from before: choosing a status does nothing until the button is pressed.
    // Afterwards just the course with status 1 is left.
    EXPECT_EQ(column(f, QStringLiteral("Название")).size(), 2);
    f->NextButton->click();
    EXPECT_EQ(column(f, QStringLiteral("Название")), QStringList{QStringLiteral("Строевая")});
    // Item 0 lifts the status filter, which gives three rows. The flag adds the disbanded
    // cathedra, so the first course now names both of its cathedras.
    xpApp().ShowHidenDivisions = true;
    f->cbStatus->setCurrentIndex(0);
    f->NextButton->click();
    EXPECT_EQ(column(f, QStringLiteral("Название")).size(), 3);
    EXPECT_EQ(column(f, QStringLiteral("Кафедры")).first(), QStringLiteral("КИ,КТ"));
}

TEST_F(Directories, AMetaCourseWithDisciplinesIsNotDeleted)
{
    auto *f = open<TDisciplinesSimpleLookForm>(QStringLiteral("CreateDisciplinesSimpleLookForm"), QStringLiteral("meta_course"),
                                               QStringLiteral("id"));
    ASSERT_TRUE(f);
    xp::testing::ModalDriver picker;
    // Has to be set before the call below, which opens a window and waits for it.
    picker.passBusyWindows();
    QString caption;
    int rows = -1;
    // Looks at the window while CanDeleteRecord is still waiting, then closes it so that the call
    // can return. The row count stays -1 if the window is no list.
    picker.then([&](QWidget *w) {
        caption = w->windowTitle();
        if (auto *list = qobject_cast<TxpLookForm *>(w))
            rows = list->DataSource()->MemTable()->recordCount();
        w->close();
    });
    // Course 1 has disciplines 11 and 12, hence two rows in the window. Course 2 has none and may
    // be deleted without a window.
    EXPECT_FALSE(f->CanDeleteRecord(f, 1));
    EXPECT_EQ(caption, QStringLiteral("Невозможно удалить дисциплину, т.к. имеются привязанные дисциплины РПД"));
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(f->CanDeleteRecord(f, 2));
    // CanDeleteRecord merely answers the question; the three rows are still there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM meta_course")), QStringLiteral("3"));
}

TEST_F(Directories, DisciplineGroupsByBlockPartAndStatus)
{
    auto *f = open<TxpDisciplineGroupsLookForm>(QStringLiteral("TxpDisciplineGroupsLookForm"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Группы дисциплин"));
    EXPECT_EQ(f->AccessObject, QStringLiteral("Дисциплины. Группы дисциплин."));
    EXPECT_EQ(column(f, QStringLiteral("Название")), (QStringList{QStringLiteral("Базовые"), QStringLiteral("Вариативные")}));
    // Group 31 counts course 11 through dis_group_id and course 12 through its array, which makes
    // 2. Group 32 has course 12 alone.
    EXPECT_EQ(column(f, QStringLiteral("Кол-во дисциплин")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    struct Case
    {
        int block, part, status;
        QString condition;
        QStringList names;
    };
    // The first three values are positions in the boxes, where 0 sets no condition. Part item 1
    // means the stored 0 and item 2 the stored 1. Group 33 has a NULL part, which COALESCE turns
    // into 0, so the third case finds it. The conditions are compared character by character, with
    // their spaces and line breaks.
    const Case cases[] = {
        {0, 0, 0, QString(), {QStringLiteral("Базовые"), QStringLiteral("Вариативные"), QStringLiteral("Старые практики")}},
        {0, 2, 0, QStringLiteral("WHERE COALESCE(part, 0) = 1"), {QStringLiteral("Вариативные")}},
        {0, 1, 2, QStringLiteral("WHERE COALESCE(part, 0) = 0\r\n  AND  dg.status = 2 "), {QStringLiteral("Старые практики")}},
        {2, 0, 0, QStringLiteral("WHERE db.id = 42 "), {QStringLiteral("Старые практики")}},
        {1, 1, 1, QStringLiteral("WHERE db.id = 41 \r\n  AND COALESCE(part, 0) = 0\r\n  AND  dg.status = 1 "), {QStringLiteral("Базовые")}},
    };
    for (const Case &c : cases) {
        f->cbBlock->setCurrentIndex(c.block);
        f->cbPart->setCurrentIndex(c.part);
        f->cbStatus->setCurrentIndex(c.status);
        EXPECT_EQ(f->FilterCondition(), c.condition);
        // The rows are read without pressing a button: unlike the disciplines list, this one
        // reloads as soon as a box changes.
        EXPECT_EQ(column(f, QStringLiteral("Название")), c.names) << c.condition.toStdString();
    }
}

TEST_F(Directories, MilitarySpecialitiesAreArchivedNotDeleted)
{
    auto *f = open<TxpMilitaryProfessionLookForm>(QStringLiteral("TxpMilitaryProfessionLookForm"), QStringLiteral("MilitaryProfession"),
                                                  QStringLiteral("mpid"));
    ASSERT_TRUE(f);
    EXPECT_EQ(column(f, QStringLiteral("Военн.специальн.")), (QStringList{QStringLiteral("Артиллерия"), QStringLiteral("Бронетехника")}));
    f->RefreshButton->click();
    EXPECT_TRUE(f->DeleteButton->isEnabled());
    // Deleting works on the current record, so the row is chosen by its key first.
    f->DataSource()->LocateID(62);
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        f->DeleteButton->click();
        ASSERT_GE(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text,
                  QStringLiteral("Выбранные специальности не будут удалены, но им будет присвоен статус \"Архив\". Продолжить? "));
    }
    // Four rows remain, and just 62 has gone from status 2 to 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mpid || ':' || status, ',' ORDER BY mpid) FROM militaryprofession")),
              QStringLiteral("61:2,62:5,63:4,64:5"));
    const struct
    {
        int item;
        bool enabled;
    } states[] = {{0, false}, {3, false}, {2, true}};
    // The button is looked at after a refresh for each status. Item 2 comes last on purpose,
    // because the check after the loop reads the list it leaves, the one row with status 4.
    for (const auto &s : states) {
        f->cxStatus->setCurrentIndex(s.item);
        f->RefreshButton->click();
        EXPECT_EQ(f->DeleteButton->isEnabled(), s.enabled) << f->cxStatus->currentText().toStdString();
    }
    EXPECT_EQ(column(f, QStringLiteral("Военн.специальн.")), QStringList{QStringLiteral("Вооружение")});
}

TEST_F(Directories, CourseYearsWithTheArchiveAndTermsWithTheirVeto)
{
    auto *years = open<TxpEducationYearsLookForm>(QStringLiteral("TxpEducationYearsLookForm"));
    ASSERT_TRUE(years);
    EXPECT_EQ(column(years, QStringLiteral("Название")), (QStringList{QStringLiteral("1 курс"), QStringLiteral("2 курс")}));
    // The archived year appears after the reload, not by ticking the box alone.
    years->chkArchive->setChecked(true);
    years->btnReload->click();
    EXPECT_EQ(column(years, QStringLiteral("Название")).size(), 3);

    // This replaces the list of years, so the pointer to it is dead from here on.
    auto *terms = open<TxpTermsListLookForm>(QStringLiteral("TxpTermsListLookForm"));
    ASSERT_TRUE(terms);
    EXPECT_EQ(column(terms, QStringLiteral("Номер")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                                   QStringLiteral("4")}));
    const QString plans = QStringLiteral("Для данного семестра есть распределения в учебных планах");
    const QString demands = QStringLiteral("Для данного семестра есть распределения в рабочих учебных планах");
    const struct
    {
        qint32 term;
        // Term 81 has hours in a plan and an attestation in a demand, so both sentences stand in
        // one box, parted by a line break. Term 83 also occurs in a practice programme, but that
        // adds no sentence about plans.
        QString warning;
    } cases[] = {{81, plans + QStringLiteral("\r\n") + demands}, {82, plans}, {83, demands}};
    for (const auto &c : cases) {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        EXPECT_FALSE(terms->CanDeleteRecord(terms, c.term)) << c.term;
        // Exactly one box, even when there are two reasons.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, c.warning);
    }
}

TEST_F(Directories, PracticeProgrammesByTheirFilters)
{
    auto *f = open<TCurriculumPracticeLookForm>(QStringLiteral("TCurriculumPracticeLookForm"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Рабочие программы практики"));
    EXPECT_EQ(column(f, QStringLiteral("Название")), (QStringList{QStringLiteral("Практика по тактике"), QStringLiteral("Стажировка")}));
    EXPECT_EQ(column(f, QStringLiteral("Вид практики")), (QStringList{QStringLiteral("Учебная практика"), QStringLiteral("Войсковая стажировка")}));
    EXPECT_EQ(f->cbTerm->itemText(0).isEmpty(), false);
    // The terms by their number: "Все" first, then 1 to 4.
    EXPECT_EQ(f->cbTerm->count(), 5);
    // "Все" takes place 0, so position and term number agree: item 3 is the third term.
    EXPECT_EQ(f->cbTerm->itemText(3), QStringLiteral("3 семестр"));
    f->cbTerm->setCurrentIndex(3);
    f->RefreshButton->click();
    EXPECT_EQ(column(f, QStringLiteral("Семестр")), QStringList{QStringLiteral("3 семестр")});
    // The term filter is still set to 3, and the filters add up. The one programme of this type
    // belongs to term 2, so nothing is left.
    f->cbType->setCurrentIndex(f->cbType->findText(QStringLiteral("Учебная практика")));
    f->RefreshButton->click();
    EXPECT_EQ(column(f, QStringLiteral("Название")), QStringList());
}

TEST_F(Directories, PracticeProgrammesOpenAndDeleteByTheirKey)
{
    // The programme's own card belongs to the work programmes module; the
    // base record form stands in for it here.
    RegisterEditForm<TxpEditForm>(QStringLiteral("curriculum_practice"));
    auto *f = open<TCurriculumPracticeLookForm>(QStringLiteral("TCurriculumPracticeLookForm"));
    ASSERT_TRUE(f);
    QStringList titles;
    // Taken in the order shown on screen and without the hidden columns, so the comparison covers
    // both position and visibility.
    for (TColumnEh *c : f->DataGrid->ColumnsByPosition())
        if (c->Visible())
            titles << c->Title();
    // The key is no column of the list.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Уровень"), QStringLiteral("Название"), QStringLiteral("Уч. план"),
                                   QStringLiteral("Дисциплина"), QStringLiteral("Семестр"), QStringLiteral("Вид практики")}));
    // The second row is chosen, so opening the first record regardless of the choice would be
    // noticed.
    f->DataSource()->LocateID(2);
    ASSERT_EQ(f->DataSource()->CurrentID(), 2);
    qint64 opened = 0;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Runs while the card is open and notes the key it was given. The card is closed without
        // its question, so that the click can return.
        driver.then([&opened](QWidget *w) {
            auto *card = qobject_cast<TxpEditForm *>(w);
            ASSERT_TRUE(card);
            opened = card->ID.toLongLong();
            card->CloseWithoutQuestion = true;
            card->close();
        });
        QTest::mouseClick(f->EditButton, Qt::LeftButton);
        // A callback still waiting means that no card came up. Without this check the failure
        // would show merely as an opened key of 0.
        EXPECT_EQ(driver.pending(), 0) << "no card opened";
    }
    EXPECT_EQ(opened, 2);
    f->DataSource()->LocateID(1);
    ASSERT_EQ(f->DataSource()->CurrentID(), 1);
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        QTest::mouseClick(f->DeleteButton, Qt::LeftButton);
        ASSERT_FALSE(driver.seen().isEmpty());
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Удалить запись?"));
    }
    // The row is gone from the table, and the list below has dropped it without a refresh by the
    // test.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id_curriculum_practice::text, ',') FROM curriculum_practice")),
              QStringLiteral("2"));
    EXPECT_EQ(column(f, QStringLiteral("Название")), QStringList{QStringLiteral("Стажировка")});
}

TEST_F(Directories, AttestationFormsAreUniqueExceptForThemselves)
{
    auto *f = record<TAttestationFormEdit>(QStringLiteral("attestation_forms"), QStringLiteral("id"), 2);
    ASSERT_TRUE(f);
    f->edtName->setText(QStringLiteral("Зачёт"));
    // Record 2 is saved under the name it already has. The search for duplicates has to leave out
    // the record itself, or this save would be refused.
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->Accepted);
    // Makes sure that the next call gets a fresh form for the new record and not the one just
    // used.
    drop();
    auto *g = record<TAttestationFormEdit>(QStringLiteral("attestation_forms"), QStringLiteral("id"), 0);
    ASSERT_TRUE(g);
    // A name made of blanks counts as missing. The form stays open after a refusal, so the same
    // one is used for the next name.
    const struct
    {
        const char *name;
        const char *message;
    } cases[] = {{"   ", "Задайте название"}, {"Экзамен", "Форма уже используется"}};
    for (const auto &c : cases) {
        g->edtName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(save(g, {QStringLiteral("Ок")}), QStringList{QString::fromUtf8(c.message)}) << c.name;
    }
    // The apostrophe would end an SQL literal if the name were pasted into the statement as it is.
    // It has to be stored as typed, as the third name in the table.
    g->edtName->setText(QStringLiteral("Экзамен'; --"));
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name, ',' ORDER BY id) FROM attestation_forms")),
              QStringLiteral("Экзамен,Зачёт,Экзамен'; --"));
}

TEST_F(Directories, ControlFormsAndLessonClasses)
{
    auto *f = record<TControlFormEditForm>(QStringLiteral("control_forms"), QStringLiteral("id"), 0);
    ASSERT_TRUE(f);
    // A new record starts without a name, so the first save is refused and the table gets its
    // first row from the second.
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Введите название")});
    f->edtName->setText(QStringLiteral("Опрос"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name, ',') FROM control_forms")), QStringLiteral("Опрос"));
    // The control form is closed before the form for the other table is opened.
    drop();
    auto *l = record<TLessonClassEditForm>(QStringLiteral("eventtools"), QStringLiteral("typeid"), 0);
    ASSERT_TRUE(l);
    l->edtTypeName->setText(QStringLiteral("Лекция"));
    l->edtAlias->setText(QStringLiteral("Л"));
    EXPECT_EQ(save(l), QStringList());
    // Beside the seeded forms of attestation.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(typename || ':' || alias, ',') FROM eventtools "
                                    "WHERE typeid NOT IN (49, 54, 74, 104)")),
              QStringLiteral("Лекция:Л"));
}

// The reference books' lesson-type form takes the table whichever registers
// first (another class of this module stands in for it).
TEST_F(Directories, TheLessonTypeFormOfTheReferenceBooksWinsInEitherOrder)
{
    for (bool referenceFirst : {false, true}) {
        // SetUp has already registered this module's forms. Clearing them makes the order of the
        // two registrations below the sole difference between the rounds.
        EditFormRegistry().Clear();
        xp::TModuleRegistry modules;
        // Registered before the module in one round and after it in the other. The form must be
        // neither overwritten by the module's own nor shadowed by it.
        if (referenceFirst)
            RegisterEditForm<TControlFormEditForm>(QStringLiteral("EventTools"));
        registerCurriculaModule(modules);
        if (!referenceFirst)
            RegisterEditForm<TControlFormEditForm>(QStringLiteral("EventTools"));
        for (const char *table : {"eventtools", "EventTools"}) {
            TxpFormCollectionItem *item = EditFormRegistry().FindForCreate(QString::fromLatin1(table), QString());
            ASSERT_TRUE(item);
            // The class name shows who won: the module's own form for this table is
            // TLessonClassEditForm. Both spellings have to lead to the same entry.
            EXPECT_EQ(item->FormClass.ClassName, QStringLiteral("TControlFormEditForm")) << table << referenceFirst;
        }
    }
}

} // namespace
