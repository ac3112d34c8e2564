// The literature tab of the work-programme editor adding from the teaching
// kit against the real data service: the kit of any curriculum, the picker's
// list and filters, placing by the sort value, the list boxes, the message
// without a kit, and the order buttons of a read-only programme.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "science/TUMKBooksLookUpFormUnit.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <functional>

// Drives the books page of the edit form through its real buttons and compares what the lists
// show, and what is stored, as plain strings. The rows are inserted once for the suite, while the
// form is created anew by open(), so a test that saves has to put the stored rows back. add() is
// the path through the picker: it queues a handler, clicks a button and returns what the picker
// held. Module registration and the access service come before open(), and the form is closed
// before either is taken away.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// Programme 1950 of curriculum 1901 for discipline 1911, whose only kit 1921
// belongs to curriculum 1902: five main books, two self-study items. Links
// 19306.. are free: of subtype 1 with sort values 2, null, 1 and 3, one of
// subtype 2, 3, 4 (with a link) and 5. Programme 1951's discipline 1912 has
// no kit.
const char *const kBooksSql = R"SQL(
INSERT INTO meta_course (id, name) VALUES (1990, 'Тактика общая');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES (1911, 'Тактика', 'Б1.О.41', 1990), (1912, 'Топография', 'Б1.О.42', NULL);
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (1901, 'План 2024', '2024-06-01'), (1902, 'План 2023', '2023-06-01');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES (19011, 1901, 1911, 20), (19012, 1901, 1912, 20);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES
  (1950, 'РПД Тактика', 19011, 1, 2), (1951, 'РПД Топография', 19012, 1, 2);
INSERT INTO umk (id, idcurriculum, cid) VALUES (1921, 1902, 1911);
INSERT INTO umk_links (id, umk, umk_subtype, description, razdel, link_type, link, sorting) VALUES
  (19301, 1921, 1, 'Книга 1', 'Р1', 3, NULL, 11), (19302, 1921, 1, 'Книга 2', 'Р1', 3, NULL, 12),
  (19303, 1921, 1, 'Книга 3', 'Р1', 3, NULL, 13), (19304, 1921, 1, 'Книга 4', 'Р2', 3, NULL, 14),
  (19305, 1921, 1, 'Книга 5', 'Р2', 3, NULL, 15),
  (19306, 1921, 1, 'Устав', 'Р1', 3, NULL, 2), (19307, 1921, 1, 'Справочник', 'Р3', 3, NULL, NULL),
  (19308, 1921, 1, 'Атлас', 'Р1', 3, NULL, 1), (19309, 1921, 1, 'Пособие', 'Р2', 3, NULL, 3),
  (19310, 1921, 2, 'Задачник', 'Р1', 3, NULL, 1), (19311, 1921, 3, 'Лекция', 'Р1', 2, NULL, 1),
  (19312, 1921, 4, 'Видеокурс', 'Р1', 0, 'http://video.local/t', 2), (19313, 1921, 5, 'Портал', 'Р1', 0, 'http://portal.local', 3),
  (19314, 1921, 1, 'Методичка', 'Р1', 1, NULL, 4);
INSERT INTO curriculum_course_books (id, id_curriculum_course, bookid, part, num) VALUES
  (19401, 1950, 19301, 1, 1), (19402, 1950, 19302, 1, 2), (19403, 1950, 19303, 1, 3), (19404, 1950, 19304, 1, 4),
  (19405, 1950, 19305, 1, 5), (19406, 1950, 19314, 3, 1);
)SQL";

// What the picker showed and was given.
struct TPicked
{
    QString Caption;
    QStringList Offered;
    QStringList Columns;
    // The -1 defaults remain if the picker did not appear, so a comparison with kit 1921 or with
    // resource type 0 cannot pass by accident.
    qint32 Umk = -1;
    qint32 ResourceType = -1;
    bool Teacher = false;
};

// Googletest builds a new fixture object for each test, so access levels changed in one test do
// not reach the next. The database rows do, because they belong to the suite.
class CurriculumCourseBooks : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf() gives the error text and an empty string on success. The assertion stops the
        // suite's set-up with the database's own message instead of letting later tests fail on
        // empty lists.
        const QString error = db().errorOf(QString::fromUtf8(kBooksSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        // The read-only test inserts another level under this same key before it opens the form,
        // so the key text has to stay identical in both places.
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        SetAccessService(&m_access);
    }
    // The form goes first, while the access service is still set. The service pointer is then
    // reset because m_access dies with the fixture object.
    void TearDown() override
    {
        close();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // CloseWithoutQuestion keeps a changed form from asking, since no driver is there to answer.
    // Posted deletions normally wait for an event loop, which does not run between test steps, so
    // they are delivered by hand here. With no form open the first block is skipped.
    void close()
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closes the previous form first, so the lists are read again from the stored rows. Returns
    // null if the form could not be created; googletest's ASSERT macros need a void function,
    // hence the EXPECT here and the ASSERT_TRUE(f) in the callers.
    TxpCurriculumCourseEditForm *open(qint32 Id)
    {
        close();
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), Id);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        m_form->PageControl1->setCurrentWidget(m_form->BooksPage);
        return m_form;
    }
    // "link|num|sort" per grid row.
    QStringList grid(TcxTreeList *Grid) const
    {
        QStringList l;
        // Walks the nodes directly under the root, in the order shown. A freshly loaded first row
        // reads "19301|1|11": link id, number in the programme, sort value from the kit.
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            const TcxTreeListNode *n = Grid->Root()->getItem(i);
            l << QStringLiteral("%1|%2|%3").arg(n->getValue(TxpCurriculumCourseEditForm::BookBookIdCol).toString(),
                                              n->getValue(TxpCurriculumCourseEditForm::BookNumCol).toString(),
                                              n->getValue(m_form->BookSortColumn(Grid)).toString());
        }
        return l;
    }
    // Gives "text|link id" per item; the id is kept in the item's user data, so the order can be
    // checked apart from the text.
    static QStringList items(QListWidget *List)
    {
        QStringList l;
        for (int i = 0; i < List->count(); ++i)
            l << List->item(i)->text() + u'|' + List->item(i)->data(Qt::UserRole).toString();
        return l;
    }
    // Presses Button with a picker that marks Pick (none: closes it).
    TPicked add(QPushButton *Button, const QStringList &Pick)
    {
        TPicked seen;
        ModalDriver driver;
        // Busy windows are let through so that the handler queued below meets the picker and not a
        // progress window.
        driver.passBusyWindows();
        // The handler is queued before the click because the click returns after the modal window
        // has closed. Capturing locals by reference is fine for the same reason.
        driver.then([&](QWidget *w) {
            auto *p = qobject_cast<TUMKBooks *>(w);
            // Some other window, such as the message about a missing kit, is reported with its
            // class and text and then closed; left open, it would keep the click from returning.
            if (!p) {
                ADD_FAILURE() << ModalDriver::describe(w).className.toStdString() << ": "
                              << ModalDriver::describe(w).text.toStdString();
                w->close();
                return;
            }
            seen.Caption = p->windowTitle();
            seen.Umk = p->UmkId;
            seen.ResourceType = p->ResourceType;
            seen.Teacher = p->AllowTeacherResources;
            xp::MemTable *t = p->DataSource()->MemTable();
            const int key = t->indexOfField(QStringLiteral("id"));
            for (int c = 0; c < t->columnCount(); ++c)
                if (c != key && !t->column(c).Name.startsWith(u'_'))
                    seen.Columns << t->column(c).Caption();
            for (int r = 0; r < t->recordCount(); ++r) {
                seen.Offered << t->text(r, key);
                // Rows are marked by id in the order of the table, so the order of Pick has no
                // effect. An id that is not offered is passed over without a failure here; the
                // caller sees it in Offered and in the resulting list.
                if (Pick.contains(t->text(r, key)))
                    p->DataGrid->setMarked(r, true);
            }
            if (Pick.isEmpty())
                p->close();
            else
                p->SelectButton->click();
        });
        Button->click();
        // Nothing pending means the handler was used, that is, a window really opened on the
        // click.
        EXPECT_EQ(driver.pending(), 0);
        return seen;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // A QPointer turns null when the form is destroyed, so close() does not touch a form that is
    // already gone.
    QPointer<TxpCurriculumCourseEditForm> m_form;
};

// The state of the main list after loading: numbers 1 to 5 from the programme, sort values 11 to
// 15 from the kit. After an addition both columns show the position, as the expected rows below
// do.
const QStringList kLoaded{"19301|1|11", "19302|2|12", "19303|3|13", "19304|4|14", "19305|5|15"};

TEST_F(CurriculumCourseBooks, TheMainListOffersTheKitsFreeLinksOfItsPartAndPlacesTheLastAddedBySortValue)
{
    struct Case
    {
        const char *name;
        QStringList pick;
        QStringList rows;
        QString focused;
    };
    // Chosen links are appended in sort order, then the last one moves to the row of its sort
    // value. For 19308 (sort 1) and 19309 (sort 3) the tail becomes 19308, 19309; 19309 moves to
    // row 3 and 19308 stays at the end as row 7. A link without a sort value, 19307, stays where
    // it was appended.
    const Case cases[] = {
        {"sort value 2", {"19306"}, {"19301|1|1", "19306|2|2", "19302|3|3", "19303|4|4", "19304|5|5", "19305|6|6"}, "19306"},
        {"no sort value", {"19307"}, {"19301|1|1", "19302|2|2", "19303|3|3", "19304|4|4", "19305|5|5", "19307|6|6"}, "19307"},
        {"two at once: the later by sort value moves", {"19309", "19308"},
         {"19301|1|1", "19302|2|2", "19309|3|3", "19303|4|4", "19304|5|5", "19305|6|6", "19308|7|7"}, "19309"},
    };
    for (const Case &c : cases) {
        TxpCurriculumCourseEditForm *f = open(1950);
        ASSERT_TRUE(f);
        // No case saves, so each one has to start from the loaded rows again; this stops the test
        // if an earlier change got stored.
        ASSERT_EQ(grid(f->BookGrid), kLoaded);
        const TPicked seen = add(f->AddBook1, c.pick);
        EXPECT_EQ(seen.Caption, QStringLiteral("Выбор значения из ЭУМК дисциплины"));
        // The kit of another curriculum; subtype 1 only, the listed ones left out.
        EXPECT_EQ(seen.Umk, 1921);
        EXPECT_EQ(seen.ResourceType, 1);
        EXPECT_TRUE(seen.Teacher);
        // The order follows the sort values 1, 2, 3, 4, with the null one last. 19314 is offered
        // although the programme holds it, because it is listed there under part 3 and not in the
        // main list.
        EXPECT_EQ(seen.Offered, QStringList({"19308", "19306", "19309", "19314", "19307"})) << c.name;
        EXPECT_EQ(seen.Columns, QStringList({"Раздел", "Тип", "Библиографическое описание"}));
        EXPECT_EQ(grid(f->BookGrid), c.rows) << c.name;
        EXPECT_TRUE(f->IsControlChanged(f->BookGrid)) << c.name;
        EXPECT_EQ(f->BookGrid->GetFocusedNode()->getValue(TxpCurriculumCourseEditForm::BookBookIdCol).toString(), c.focused)
            << c.name;
    }
    // The added row is stored in the order shown, the stored ones keep their keys.
    {
        TxpCurriculumCourseEditForm *f = open(1950);
        ASSERT_TRUE(f);
        add(f->AddBook1, {"19306"});
        f->SaveBooks(f->BookGrid);
        // The third value tells whether the row still has one of its seeded ids: "t" for rows that
        // were updated in place, "f" for the new one.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', num, bookid, id BETWEEN 19401 AND 19405), ',' ORDER BY num) "
                                        "FROM curriculum_course_books WHERE id_curriculum_course = 1950 AND part = 1")),
                  QStringLiteral("1:19301:t,2:19306:f,3:19302:t,4:19303:t,5:19304:t,6:19305:t"));
        // Later tests expect kLoaded, so the added row is deleted and the numbers are rebuilt from
        // the ids: 19302 - 19300 gives 2 again.
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_books WHERE id_curriculum_course = 1950 AND bookid = 19306; "
                                    "UPDATE curriculum_course_books SET num = bookid - 19300 WHERE part = 1"));
    }
}

TEST_F(CurriculumCourseBooks, EachListOffersItsSubtypesAndACancelledPickerStillMarksTheList)
{
    struct Case
    {
        const char *name;
        // Functions and not pointers, because the table is built before any form exists and each
        // case opens its own.
        std::function<QPushButton *(TxpCurriculumCourseEditForm *)> button;
        std::function<QWidget *(TxpCurriculumCourseEditForm *)> list;
        // The resource type the picker is expected to receive, not the part stored with the book:
        // self-study and internet both pass 0.
        qint32 part;
        bool teacher;
        QStringList offered;
        QStringList columns;
    };
    const QStringList plain{"Раздел", "Тип", "Библиографическое описание"};
    const QStringList linked{"Раздел", "Тип", "Библиографическое описание", "Ссылка"};
    // Equal sort values come out by description: at value 2 "Видеокурс" (19312) precedes "Устав"
    // (19306) despite its higher id. The self-study case passes teacher as false and lacks the
    // subtype 3 link 19311; the internet case shows all fourteen links, including 19314, which
    // another list already holds.
    const Case cases[] = {
        {"additional", [](auto *f) { return f->AddExtra; }, [](auto *f) { return f->ExtraBooks; }, 2, true, {"19310"}, plain},
        // The self-study list leaves out subtype 3 and its own item; the
        // internet list filters nothing.
        {"self-study", [](auto *f) { return f->AddBook2; }, [](auto *f) { return f->AddBooks; }, 0, false,
         {"19308", "19310", "19312", "19306", "19313", "19309", "19301", "19302", "19303", "19304", "19305", "19307"}, linked},
        {"internet", [](auto *f) { return f->AddBook3; }, [](auto *f) { return f->Sites; }, 0, true,
         {"19308", "19310", "19311", "19312", "19306", "19313", "19309", "19314", "19301", "19302", "19303", "19304", "19305",
          "19307"},
         linked},
    };
    for (const Case &c : cases) {
        TxpCurriculumCourseEditForm *f = open(1950);
        ASSERT_TRUE(f);
        // Checked before the click so that the mark found afterwards can be put down to the
        // cancelled picker.
        EXPECT_FALSE(f->IsControlChanged(c.list(f)));
        const TPicked seen = add(c.button(f), {});
        EXPECT_EQ(seen.ResourceType, c.part) << c.name;
        EXPECT_EQ(seen.Teacher, c.teacher) << c.name;
        EXPECT_EQ(seen.Offered, c.offered) << c.name;
        EXPECT_EQ(seen.Columns, c.columns) << c.name;
        EXPECT_TRUE(f->IsControlChanged(c.list(f))) << c.name;
    }
}

TEST_F(CurriculumCourseBooks, AListBoxAppendsTheChosenLinksInSortOrderAndStoresTheOrderShown)
{
    TxpCurriculumCourseEditForm *f = open(1950);
    ASSERT_TRUE(f);
    EXPECT_EQ(items(f->AddBooks), QStringList({"1 Методичка|19314"}));
    // The ids are given in reverse on purpose of the check below: 19312 has sort value 2 and 19313
    // has 3, so "Видеокурс" comes first. Unlike in the main grid, both stay behind the item that
    // was there.
    add(f->AddBook2, {"19313", "19312"});
    EXPECT_EQ(items(f->AddBooks), QStringList({"1 Методичка|19314", "Видеокурс|19312", "Портал|19313"}));
    f->AddBooks->setCurrentRow(2);
    // The argument 1 moves the item up: "Портал" goes from index 2 to index 1, which is stored as
    // number 2.
    f->btnOrderClick(f->AddBooks, 1);
    f->SaveBookList(f->AddBooks);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', num, bookid), ',' ORDER BY num) FROM curriculum_course_books "
                                    "WHERE id_curriculum_course = 1950 AND part = 3")),
              QStringLiteral("1:19314,2:19313,3:19312"));
    db().errorOf(QStringLiteral("DELETE FROM curriculum_course_books WHERE id_curriculum_course = 1950 AND part = 3 AND bookid <> 19314"));
}

TEST_F(CurriculumCourseBooks, ABookALessonPlanListsStaysWithTheWarningOfItsGrid)
{
    // Link 19310 is put into the additional list, which is empty in the seeded data, and the
    // lesson-plan literature then refers to one link of each grid through id_umk_links.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO curriculum_course_books (id, id_curriculum_course, bookid, part, num) VALUES (19407, 1950, 19310, 2, 1); "
        "INSERT INTO ppz_literature (id, title, id_umk_links, is_deleted) VALUES (19951, 'Книга 2', 19302, 0), "
        "(19952, 'Задачник', 19310, 0);")).isEmpty());
    // The guard also runs when an assertion leaves the test early, so these rows do not stay
    // behind for the other tests.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM ppz_literature WHERE id IN (19951, 19952); DELETE FROM curriculum_course_books WHERE id = 19407"));
    });
    TxpCurriculumCourseEditForm *f = open(1950);
    ASSERT_TRUE(f);
    const struct
    {
        TcxTreeList *grid;
        int row;
        QPushButton *button;
        const char16_t *warning;
    } cases[] = {
        {f->BookGrid, 1, f->DeleteBook1, u"Запись нельзя удалить, т.к. она используется в списках литературы \r\nплана проведения занятий."},
        {f->ExtraBooks, 0, f->DeleteExtra,
         u"Запись нельзя удалить, т.к. она используется в списках дополнительной \r\nлитературы плана проведения занятий."},
    };
    for (const auto &c : cases) {
        const QStringList before = grid(c.grid);
        c.grid->SetFocusedNode(c.grid->Root()->getItem(c.row));
        ModalDriver driver;
        driver.then([](QWidget *w) { w->close(); });
        c.button->click();
        // Exactly one window: the warning comes in place of a question about deleting, not after
        // it. The assertion also protects the index on the next line.
        ASSERT_EQ(driver.seen().size(), 1) << c.grid->objectName().toStdString();
        EXPECT_EQ(driver.seen()[0].text, QString::fromUtf16(c.warning));
        EXPECT_EQ(grid(c.grid), before);
        EXPECT_FALSE(f->IsControlChanged(c.grid));
    }
}

TEST_F(CurriculumCourseBooks, WithoutAKitEveryAddButtonOnlySays)
{
    TxpCurriculumCourseEditForm *f = open(1951);
    ASSERT_TRUE(f);
    for (QPushButton *b : {f->AddBook1, f->AddExtra, f->AddBook2, f->AddBook3}) {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) { w->close(); });
        b->click();
        QStringList shown;
        // The driver records the busy windows it lets through as well, so they are filtered out
        // before the messages are compared.
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                shown << s.text;
        EXPECT_EQ(shown, QStringList{QStringLiteral("Для данной дисциплины РПД нет записи в Электронном учебном методическом комплексе.")})
            << b->objectName().toStdString();
        EXPECT_EQ(driver.pending(), 0);
    }
    // The element type is spelled out because the grids and list boxes have different pointer
    // types, from which no common list type can be deduced. No list is marked here, in contrast to
    // a picker that was opened and cancelled.
    for (QWidget *l : std::initializer_list<QWidget *>{f->BookGrid, f->ExtraBooks, f->AddBooks, f->Sites})
        EXPECT_FALSE(f->IsControlChanged(l)) << l->objectName().toStdString();
}

TEST_F(CurriculumCourseBooks, EachOrderButtonMovesTheListOfItsPanel)
{
    TxpCurriculumCourseEditForm *f = open(1950);
    ASSERT_TRUE(f);
    // Buttons are looked up by object name, so renaming one in the form breaks this table at run
    // time and not at compile time.
    const struct
    {
        const char *button;
        QWidget *list;
    } panels[] = {{"btnOrderUp1", f->BookGrid},   {"btnOrderDown1", f->BookGrid}, {"btnOrderUpExtra", f->ExtraBooks},
                  {"btnOrderDownExtra", f->ExtraBooks}, {"btnOrderUp2", f->AddBooks}, {"btnOrderDown2", f->AddBooks},
                  {"btnOrderUp3", f->Sites},      {"btnOrderDown3", f->Sites},    {"AddBook1", f->BookGrid},
                  {"DeleteExtra", f->ExtraBooks}, {"RemoveBook3", f->Sites}};
    for (const auto &p : panels) {
        auto *b = f->findChild<QPushButton *>(QString::fromLatin1(p.button));
        ASSERT_TRUE(b) << p.button;
        EXPECT_EQ(f->BookListOfButton(b), p.list) << p.button;
    }
    // A button outside the book panels belongs to no list, and the lookup answers null for it.
    EXPECT_EQ(f->BookListOfButton(f->SaveAndWorkButton), nullptr);
    // Index 3 is 19304. Moving it down swaps it with 19305, and both the number and the sort
    // column are rewritten to the new positions 4 and 5.
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(3));
    f->findChild<QPushButton *>(QStringLiteral("btnOrderDown1"))->click();
    EXPECT_EQ(grid(f->BookGrid).mid(3, 2), QStringList({"19305|4|4", "19304|5|5"}));
}

// A programme shown read-only keeps its order buttons: the order can be
// looked at in another arrangement, but nothing is stored or asked.
TEST_F(CurriculumCourseBooks, AReadOnlyProgrammeMovesInTheListOnlyAndStoresNothing)
{
    // Replaces the full level from SetUp before the form is opened, so the form comes up
    // read-only.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    TxpCurriculumCourseEditForm *f = open(1950);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ReadOnly);
    for (QPushButton *b : {f->AddBook1, f->DeleteBook1, f->AddExtra, f->DeleteExtra, f->AddBook2, f->RemoveBook2, f->AddBook3,
                           f->RemoveBook3})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    auto *down = f->findChild<QPushButton *>(QStringLiteral("btnOrderDown1"));
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->isEnabled());
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(0));
    down->click();
    EXPECT_EQ(grid(f->BookGrid).mid(0, 2), QStringList({"19302|1|1", "19301|2|2"}));
    {
        // The driver has no answers queued and just records. The form is closed directly, without
        // CloseWithoutQuestion, so a question about unsaved changes would show up here.
        ModalDriver driver;
        f->close();
        EXPECT_TRUE(driver.seen().isEmpty()) << "closing asks nothing";
    }
    // The screen showed 19302 first, yet the stored order still begins with 19301.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(bookid::text, ',' ORDER BY num) FROM curriculum_course_books "
                                    "WHERE id_curriculum_course = 1950 AND part = 1")),
              QStringLiteral("19301,19302,19303,19304,19305"));
}

} // namespace
