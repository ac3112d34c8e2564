// The physical-fitness results frame, the result form and the statement form
// against the real data service: the frame on a small host page, the forms
// through the modal driver and the multi-choice picker.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PgTestDatabase.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "ModuleContract.h"
#include "PersonnelDBSpinEdit.h"
#include "SportGroupEditFormUnit.h"
#include "SportResultEditFormUnit.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "sportframeunit.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QTest>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

// Drives the frame and the forms as a user would and then compares the grid, the recorded message
// boxes and the database rows. The fixture inserts its people, statement and results, fills the
// form registry through this function and builds a host page for the frame. Forms come from the
// registry by table name and id, while dialogs opened by a button are met by steps queued in the
// modal driver. A step has to be queued before the click that opens its window, because that click
// returns after the window has closed. Driver, open forms and host page are shared fixture state
// and are taken down in a fixed order.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// 9701 and 9705 are learners of study group 9781; 9702 a working teacher
// (the tester), 9703 a working clerk, 9704 dismissed, 9706 a learner of no
// study group. Statement 9771 holds 9705's result; 9701 has two individual
// results, one without scores.
const char *const SportFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9701, 'Белов', 'Дмитрий', 'Александрович'), (9702, 'Титов', 'Павел', 'Андреевич'),"
    " (9703, 'Ершова', 'Галина', 'Павловна'), (9704, 'Морозов', 'Виктор', 'Николаевич'),"
    " (9705, 'Орлова', 'Екатерина', 'Игоревна'), (9706, 'Громов', 'Илья', 'Андреевич');"
    "insert into positions (pid, name) values (9791, 'Делопроизводитель');"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, \"Position\") values"
    " (9751, 9701, null, 'мужской', '2005-06-18', null), (9752, 9702, 'Работает', 'мужской', '1980-08-14', null),"
    " (9753, 9703, 'Работает', 'женский', '1982-05-21', 9791), (9754, 9704, 'Уволен', 'мужской', '1969-11-30', null),"
    " (9755, 9705, null, 'женский', '2006-02-09', null), (9756, 9706, null, 'мужской', '2006-03-14', null);"
    "insert into teachers (mid, cid) values (9702, -1);"
    "insert into groupname (gid, name, owner_gid, cid) values (9781, '111', 0, -1);"
    "insert into groupuser (mid, gid, cid) values (9701, 9781, -1), (9705, 9781, -1);"
    "insert into sport_tests (id, num, name) values (9761, 901, 'Бег на 100 м'), (9762, 902, 'Подтягивание'),"
    " (9763, 903, 'Бег на 3 км'), (9764, 904, 'Плавание');"
    "insert into sport_groups (id, name, test_date, cert_mid, ex1, ex2, ex3, description) values"
    " (9771, 'ФП-7', '2025-03-01', 9702, 9761, 9762, 9763, 'Контрольная проверка');"
    "insert into sport_results (id, mid, sport_group, test_date, cert_num, cert_mid, ex1, ex2, ex3, res1, ball1,"
    " ball2, ball3, grade, total) values"
    " (9741, 9705, 9771, '2025-02-01', 'старый', null, 9764, null, null, '14,1', 50, 45, null, 4, 4),"
    " (9742, 9701, 0, '2024-05-01', 'И-1', 9702, 9761, 9763, null, '13,5', 60, 55, null, 5, 5),"
    " (9743, 9701, 0, '2025-06-01', 'И-2', 9702, 9762, null, null, null, null, null, null, null, null);";

// Compares the class name as text, so the header of the busy window isn't needed. A subclass with
// its own meta-object would not match.
bool isBusyWindow(QWidget *W)
{
    return qstrcmp(W->metaObject()->className(), "TxpFindIndicatorForm") == 0;
}

// Runs Act on the next window that is not a busy window.
void onWindow(xp::testing::ModalDriver &Driver, std::function<void(QWidget *)> Act)
{
    // A busy window uses up the queued step, so the function queues itself again until another
    // window comes. Act is copied into the step, but Driver is held by reference and must outlive
    // it.
    Driver.then([&Driver, Act](QWidget *w) {
        if (isBusyWindow(w)) {
            onWindow(Driver, Act);
            return;
        }
        Act(w);
    });
}

class SportForms : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(SportFixture));
        // A fatal failure here skips the test body, but TearDown still runs; it copes with the
        // driver and host that were not made yet.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is shared by the whole process, so leftovers of an earlier test are dropped
        // before the module registers its forms again.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        // The page needs a layout of its own, because frame() adds the frame to it.
        tab = new QWidget(pages);
        tab->setLayout(new QVBoxLayout);
        pages->addTab(tab, QStringLiteral("Физическая подготовка"));
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // The driver goes before the forms are closed, so nothing is left to answer a box from
        // here on.
        boxes.reset();
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                // A form with unsaved changes would otherwise ask whether to save and wait for an
                // answer. Forms already destroyed have a null QPointer and are skipped.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        host.reset();
        EditFormRegistry().Clear();
        // Runs the deletions that deleteLater has put off, so no widget outlives the database that
        // the base class takes down next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // The frame is a child of the tab and dies with the host page, so callers don't delete it. The
    // callback counts the changes it reports in the changes member.
    TSportEditFrame *frame(qint32 Mid)
    {
        auto *f = new TSportEditFrame(tab);
        tab->layout()->addWidget(f);
        f->Init(Mid, false, nullptr, nullptr, tab, [this] { ++changes; });
        f->EnsureLoaded();
        return f;
    }
    // A record form of Table through the registry, shown without a modal run.
    // The registry's busy window is no box of the form: the driver starts
    // anew once the form is made.
    template <class T> T *open(const char *Table, qint32 Id, const std::function<void(T *)> &BeforeShow = {})
    {
        boxes.reset();
        TxpEditFormRef ref =
            CreateEditForm(QString::fromLatin1(Table), QStringLiteral("id"), nullptr, QString(), Id);
        // A form of another class gives null here; the test then records a failure and the
        // reference is released on return.
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        // The QPointer notices when the form is destroyed, while the reference keeps its hold
        // until TearDown. The list is needed for closing, the references for lifetime.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        // The new driver has an empty record, so warnings() covers just what happened since the
        // latest open().
        boxes = std::make_unique<xp::testing::ModalDriver>();
        // The person, statement and birth date have to be set before the form is shown, as loading
        // uses them.
        if (BeforeShow)
            BeforeShow(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Gives one text per grid row, cells joined by a bar. The expected strings in the tests depend
    // on this column order, so a column added here shifts them.
    static QStringList rows(TSportEditFrame *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->SportResultGrid->GetFirstNode(); n; n = n->GetNext()) {
            QStringList r;
            for (TcxTreeListColumn *c :
                 {f->SportTestIDColumn, f->SportTestDateColumn, f->SportTestNameColumn, f->SportTestEx1NumColumn,
                  f->SportTestEx1ResColumn, f->SportTestEx1BallColumn, f->SportTestEx2NumColumn,
                  f->SportTestEx2BallColumn, f->SportTestEx3NumColumn, f->SportTestTotalColumn,
                  f->SportTestSummaryColumn, f->SportTestTesterColumn, f->SportTestGroupColumn})
                r << n->GetDisplayText(c);
            out << r.join(u'|');
        }
        return out;
    }
    // Filters by title, so other windows the driver met don't count. An entry looks like
    // "Внимание:Задайте № ведомости".
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            if (b.title == u"Внимание" || b.title == u"Подтверждение")
                out << b.title + u':' + b.text;
        return out;
    }
    QString results(const QString &Where)
    {
        // concat_ws skips nulls, which would shift the later fields, so nullable columns become
        // "-" and a row keeps its nine places, as in 9706|0|-|И-9|-|9764|-|-|47. The outer
        // coalesce turns the null that string_agg gives for no rows into an empty text.
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', mid, sport_group, coalesce(test_date::text,"
                                     " '-'), coalesce(cert_num, '-'), coalesce(cert_mid::text, '-'),"
                                     " coalesce(ex1::text, '-'), coalesce(ex2::text, '-'), coalesce(ex3::text, '-'),"
                                     " coalesce(ball1::text, '-')), ';' order by mid, id), '') from sport_results"
                                     " where ")
                      + Where);
    }
    static std::string text(const QStringList &Lines) { return Lines.join(u'\n').toStdString(); }

    xp::TModuleRegistry m_modules;
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    int changes = 0;
};

// --- the frame ------------------------------------------------------------------

TEST_F(SportForms, TheFrameLoadsNewestFirstWithTheServersScoreSum)
{
    // 9701 has an older result with scores 60 and 55, which sum to 115, and a newer one without
    // scores, whose sum must stay blank and not become 0.
    TSportEditFrame *f = frame(9701);
    // id, date, number, ex. 1 number, result and score, ex. 2 number and
    // score, ex. 3 number, the sum, the total, the tester, the statement.
    const auto row = [](const QStringList &Cells) { return Cells.join(u'|'); };
    EXPECT_EQ(text(rows(f)),
              text({row({"9743", "01.06.2025", "И-2", "902", "", "", "", "", "", "", "", "Титов П.А.", "0"}),
                    row({"9742", "01.05.2024", "И-1", "901", "13,5", "60", "903", "55", "", "115", "5", "Титов П.А.",
                         "0"})}));
    // The column names are easily confused: SportTestTotalColumn shows the sum of the scores,
    // while SportTestSummaryColumn shows the stored total.
    EXPECT_EQ(f->SportTestTotalColumn->Caption()->Text(), QStringLiteral("Сумма баллов"));
    EXPECT_EQ(f->SportResultGrid->Bands().Count(), 3);
    EXPECT_EQ(f->AddRow->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(f->EditRow->text(), QStringLiteral("Изменить"));
    EXPECT_EQ(f->DeleteRow->text(), QStringLiteral("Удалить"));
    EXPECT_FALSE(f->Modified);
}

TEST_F(SportForms, TheFrameDeletesAfterTheQuestionByKeyAndPerson)
{
    TSportEditFrame *f = frame(9701);
    // Deleting works on the focused node. The first one is the newest result, 9743, so 9742 is
    // what remains after the second question.
    f->SportResultGrid->SetFocusedNode(f->SportResultGrid->GetFirstNode());
    // Queued before the click, since the question blocks inside it. With "Нет" both rows must
    // still be in the table.
    boxes->press(QStringLiteral("Нет"));
    f->DeleteRow->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_results where mid = 9701")), QStringLiteral("2"));
    boxes->press(QStringLiteral("Да"));
    f->DeleteRow->click();
    EXPECT_EQ(warnings(), QStringList({"Подтверждение:Удалить запись?", "Подтверждение:Удалить запись?"}));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id::text, ',') from sport_results where mid = 9701")),
              QStringLiteral("9742"));
    EXPECT_EQ(f->SportResultGrid->GetRowsCount(), 1);
    EXPECT_TRUE(f->Modified);
    // Another person's result is no row of this frame: deleting by its key
    // with this frame's person touches nothing.
    f->SportResultGrid->GetFirstNode()->setValue(f->SportTestIDColumn->ItemIndex(), 9741);
    f->SportResultGrid->SetFocusedNode(f->SportResultGrid->GetFirstNode());
    // Called directly and not through the button, so no question comes up. It returns true even
    // though the statement matched no row.
    EXPECT_TRUE(f->RemoveRow());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_results where id = 9741")), QStringLiteral("1"));
}

TEST_F(SportForms, EditingARowRefillsOnlyThatNode)
{
    TSportEditFrame *f = frame(9701);
    // Both rows change behind the frame; only the edited one is read again.
    scalar(QStringLiteral("update sport_results set grade = 3, total = 3 where id in (9742, 9743)"));
    TcxTreeListNode *older = f->SportResultGrid->GetFirstNode()->GetNext();
    f->SportResultGrid->SetFocusedNode(older);
    onWindow(*boxes, [](QWidget *w) {
        auto *r = qobject_cast<TSportResultEditForm *>(w);
        ASSERT_TRUE(r);
        // The frame hands over its own person, and statement 0, which marks an individual result.
        EXPECT_EQ(r->Mid, 9701);
        EXPECT_EQ(r->SportGroup, 0);
        EXPECT_FALSE(r->BirthDate.isValid());
        EXPECT_EQ(r->lblFIO->text(), QStringLiteral("Белов Дмитрий Александрович"));
        EXPECT_EQ(r->edtSum->text(), QStringLiteral("115"));
        r->edtRes1->setText(QStringLiteral("13,2"));
        r->SaveButton->click();
    });
    f->EditRow->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(f->EditedNode, older);
    EXPECT_EQ(f->EditedId, 9742);
    EXPECT_EQ(older->GetDisplayText(f->SportTestEx1ResColumn), QStringLiteral("13,2"));
    // The edited node picks up the total of 3 set in the database, while the first node still
    // shows the blank it was loaded with.
    EXPECT_EQ(older->GetDisplayText(f->SportTestSummaryColumn), QStringLiteral("3"));
    EXPECT_EQ(f->SportResultGrid->GetFirstNode()->GetDisplayText(f->SportTestSummaryColumn), QString());
    // Editing leaves the flag alone, whereas adding and deleting a row set it.
    EXPECT_FALSE(f->Modified);
}

TEST_F(SportForms, AddingThroughTheFrameAppendsTheSavedResultAndACancelAddsNothing)
{
    // 9706 starts without results, so a row seen later can come from this test alone.
    TSportEditFrame *f = frame(9706);
    onWindow(*boxes, [](QWidget *w) {
        auto *r = qobject_cast<TSportResultEditForm *>(w);
        ASSERT_TRUE(r);
        r->CancelButton->click();
    });
    f->AddRow->click();
    EXPECT_EQ(f->SportResultGrid->GetRowsCount(), 0);
    EXPECT_FALSE(f->Modified);
    onWindow(*boxes, [](QWidget *w) {
        auto *r = qobject_cast<TSportResultEditForm *>(w);
        ASSERT_TRUE(r);
        r->edtCert->setText(QStringLiteral("И-9"));
        // The exercise is set on the dataset field and not through the combo; the saved row must
        // carry it all the same.
        r->Table->FieldByName(u"ex1")->SetAsInteger(9764);
        r->edtBall1->setValue(47);
        r->SaveButton->click();
    });
    f->AddRow->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_TRUE(f->Modified);
    // One cancelled and one saved form give a single change report, so cancelling must not call
    // back.
    EXPECT_EQ(changes, 1);
    // The database chooses the key, so the expected row takes it from EditedId. The one score, 47,
    // is also the sum; date, tester and total stay blank.
    EXPECT_EQ(text(rows(f)), text({QStringList({QString::number(f->EditedId), "", "И-9", "904", "", "47", "", "", "",
                                                "47", "", "", "0"})
                                       .join(u'|')}));
    EXPECT_EQ(results(QStringLiteral("mid = 9706")), QStringLiteral("9706|0|-|И-9|-|9764|-|-|47"));
}

// --- the result form --------------------------------------------------------------

struct ResultCase
{
    const char *label;
    // Key in sport_results; 0 opens a new record.
    qint32 id;
    // Statement the result is opened for; 0 means an individual result.
    qint32 group;
    const char *birth;  // ISO; "" none
    // An empty text is not the same as nullptr: it clears the number and so provokes the refusal.
    const char *cert;   // typed into edtCert; nullptr leaves it
    const char *refusal; // "" saves
};

// Inherits the database, registry and driver handling of SportForms and adds just the parameter.
class ResultRules : public SportForms, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(ResultRules, TheStatementFieldsFollowTheStatementAndTheChecksRefuse)
{
    const ResultCase &c = GetParam();
    TSportResultEditForm *f = open<TSportResultEditForm>("sport_results", c.id, [&](TSportResultEditForm *r) {
        // The person has to match the owner of the row: 9741 belongs to 9705, while 9742 and a new
        // record are opened for 9701.
        r->Mid = c.id == 9741 ? 9705 : 9701;
        r->SportGroup = c.group;
        // An empty text parses to an invalid QDate, which stands for no birth date.
        r->BirthDate = QDate::fromString(QString::fromLatin1(c.birth), Qt::ISODate);
    });
    ASSERT_TRUE(f);
    for (QWidget *w : std::initializer_list<QWidget *>{f->edtCert, f->edtTeacher, f->cbEx1, f->cbEx2, f->cbEx3})
        EXPECT_EQ(w->isEnabled(), c.group == 0) << w->objectName().toStdString();
    // The date is enabled by loading an individual result only.
    EXPECT_EQ(f->edtDate->isEnabled(), c.group == 0 && c.id != 0);
    if (c.cert)
        f->edtCert->setText(QString::fromUtf8(c.cert));
    const QString refusal = QString::fromUtf8(c.refusal);
    // A press is queued just when a refusal is expected, since a save that succeeds shows no box
    // to answer.
    if (!refusal.isEmpty())
        boxes->press(QStringLiteral("Ок"));
    f->SaveButton->click();
    // Compares the whole list, so a second warning or an unexpected one fails the case too.
    EXPECT_EQ(warnings(), refusal.isEmpty() ? QStringList() : QStringList{QStringLiteral("Внимание:") + refusal});
    EXPECT_EQ(f->Accepted, refusal.isEmpty());
}

// The stored test date of 9742 is 2024-05-01: a birth date one day later is refused, one on the
// same day passes. A new result without a date is refused if a birth date is given and saved if
// none is. The label becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultRules,
    ::testing::Values(ResultCase{"statementResult", 9741, 9771, "", nullptr, ""},
                      ResultCase{"individual", 9742, 0, "", nullptr, ""},
                      ResultCase{"noNumber", 9742, 0, "", "", "Задайте № ведомости"},
                      ResultCase{"testBeforeBirth", 9742, 0, "2024-05-02", nullptr,
                                 "Дата должна быть не ранее даты рождения"},
                      ResultCase{"testOnBirthday", 9742, 0, "2024-05-01", nullptr, ""},
                      ResultCase{"newWithoutDateAndBirth", 0, 0, "2005-06-18", "И-3",
                                 "Дата должна быть не ранее даты рождения"},
                      ResultCase{"newWithoutBirth", 0, 0, "", "И-3", ""}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SportForms, TheResultFormShowsTheRoundedSumAtLoadAndStoresPersonAndStatement)
{
    // 9743 has no scores at all, so its sum is blank at load.
    TSportResultEditForm *none = open<TSportResultEditForm>("sport_results", 9743, [](TSportResultEditForm *r) {
        r->Mid = 9701;
    });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->edtSum->text(), QString());
    // Typing a score does not recompute the sum.
    none->edtBall2->setValue(30);
    EXPECT_EQ(none->edtSum->text(), QString());
    none->SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("select ball2 from sport_results where id = 9743")), QStringLiteral("30"));

    // Opened for another person and statement, the save moves the row there.
    TSportResultEditForm *f = open<TSportResultEditForm>("sport_results", 9742, [](TSportResultEditForm *r) {
        r->Mid = 9706;
        r->SportGroup = 9771;
    });
    ASSERT_TRUE(f);
    // The sum is worked out from the stored scores, 60 and 55, although the form was opened for
    // another person.
    EXPECT_EQ(f->edtSum->text(), QStringLiteral("115"));
    // The name follows the Mid set before showing, not the person stored in the row, which is
    // still 9701 at this point.
    EXPECT_EQ(f->lblFIO->text(), QStringLiteral("Громов Илья Андреевич"));
    f->SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, sport_group) from sport_results where id = 9742")),
              QStringLiteral("9706|9771"));
}

// --- the statement form -------------------------------------------------------------

TEST_F(SportForms, ANewStatementHidesItsParticipantsAndIsPostedOnSave)
{
    // Id 0 opens a new statement. It has no stored key yet that results could refer to, so the
    // participants' page is hidden.
    TSportGroupEditForm *f = open<TSportGroupEditForm>("sport_groups", 0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->PeoplePage)));
    EXPECT_EQ(f->lblEx1->text(), QString());
    EXPECT_FALSE(f->edtDate->isEnabled());
    boxes->press(QStringLiteral("Ок"));
    // The refused save leaves the form open, so the same form can be saved once the number is
    // typed.
    f->SaveButton->click();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Внимание:Задайте № ведомости")});
    f->edtCert->setText(QStringLiteral("ФП-8"));
    f->SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_groups where name = 'ФП-8'")), QStringLiteral("1"));
}

TEST_F(SportForms, SavingAStatementAlignsAllItsResultsAndTheLabelsFollowTheCombos)
{
    TSportGroupEditForm *f = open<TSportGroupEditForm>("sport_groups", 9771);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->PeoplePage)));
    EXPECT_EQ(QStringList({f->lblEx1->text(), f->lblEx2->text(), f->lblEx3->text()}),
              QStringList({"Бег на 100 м", "Подтягивание", "Бег на 3 км"}));
    // The one participant is 9705, the only result in the fixture with sport_group 9771.
    ASSERT_EQ(f->PeopleGrid->GetRowsCount(), 1);
    EXPECT_EQ(f->PeopleGrid->GetFirstNode()->GetDisplayText(f->PeopleGridFIOColumn), QStringLiteral("Орлова Е.И."));
    // Another exercise in the first combo; none in the third.
    f->cxDBLookupComboBox2->SetKeyValue(9764);
    // The test calls the change handler itself, so the label check doesn't depend on the combo
    // raising its event. Mind the numbering: cxDBLookupComboBox2 belongs to the first exercise and
    // cxDBLookupComboBox4 to the third.
    f->cxDBLookupComboBox2cxLookupComboBoxPropertiesEditValueChanged();
    EXPECT_EQ(f->lblEx1->text(), QStringLiteral("Плавание"));
    // 0 counts as no exercise and blanks the label. It is saved as 0 and not as null, which is why
    // the result row below ends in 0|50.
    f->Table->FieldByName(u"ex3")->SetAsInteger(0);
    f->cxDBLookupComboBox4cxLookupComboBoxPropertiesEditValueChanged();
    EXPECT_EQ(f->lblEx3->text(), QString());
    f->edtCert->setText(QStringLiteral("ФП-7а"));
    f->SaveButton->click();
    // The result edited on its own before (number, date, first exercise) follows.
    EXPECT_EQ(results(QStringLiteral("sport_group = 9771")), QStringLiteral("9705|9771|2025-03-01|ФП-7а|9702|9764|9762|0|50"));
    // The rows are joined by semicolons, so one semicolon means two rows: both individual results
    // are still outside the statement.
    EXPECT_EQ(results(QStringLiteral("sport_group = 0")).count(u';'), 1);
}

// The statement and its results' copies of it are one save: the results
// refused leave the statement as stored and the form unsaved with the
// number typed; the next save stores both.
TEST_F(SportForms, RefusedResultsLeaveTheStatementAsStoredAndTheNextSaveStoresBoth)
{
    const QString stored = QStringLiteral("select name from sport_groups where id = 9771");
    // Taken before the form opens, so the comparison after the refused save covers every field
    // that results() lists.
    const QString before = results(QStringLiteral("sport_group = 9771"));
    TSportGroupEditForm *f = open<TSportGroupEditForm>("sport_groups", 9771);
    ASSERT_TRUE(f);
    f->edtCert->setText(QStringLiteral("ФП-7б"));
    {
        // The block limits the refusal to the first save: the trigger object goes out of scope
        // before the second click, which has to succeed.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("sport_results"), QStringLiteral("UPDATE"),
                                            QStringLiteral("результат не меняется"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    // The form must stay open and modified, otherwise the typed number would be lost with the
    // failed save.
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->edtCert->text(), QStringLiteral("ФП-7б"));
    EXPECT_EQ(scalar(stored), QStringLiteral("ФП-7"));
    EXPECT_EQ(results(QStringLiteral("sport_group = 9771")), before);
    // Nothing is typed again: the second save has to work from what the form kept.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(stored), QStringLiteral("ФП-7б"));
    // The result takes over the date, number, tester and exercises of the statement, so its first
    // exercise turns from 9764 into 9761. The score of 50 is its own and stays.
    EXPECT_EQ(results(QStringLiteral("sport_group = 9771")), QStringLiteral("9705|9771|2025-03-01|ФП-7б|9702|9761|9762|9763|50"));
}

TEST_F(SportForms, AddingParticipantsOffersTheOthersByAgeAndSexAndInsertsOneResultEach)
{
    TSportGroupEditForm *f = open<TSportGroupEditForm>("sport_groups", 9771);
    ASSERT_TRUE(f);
    // Cancelled: nothing.
    onWindow(*boxes, [](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker) << w->metaObject()->className();
        // Closing the picker without a choice counts as cancelling, so the statement must still
        // have its one result.
        w->close();
    });
    f->AddSport->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_results where sport_group = 9771")), QStringLiteral("1"));
    // Two chosen.
    QStringList offered;
    // The list is filled while the click below is running, so it is complete once that click
    // returns.
    onWindow(*boxes, [&offered](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker) << w->metaObject()->className();
        EXPECT_TRUE(picker->MultiSelect);
        xp::MemTable *t = picker->DataSource()->MemTable();
        // The column is looked up by name, so marking the people doesn't depend on the order of
        // columns in the query.
        const int mid = t->indexOfField(u"mid");
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < 5; ++c)
                row << t->text(r, c);
            offered << row.join(u'|');
            // Marks two of the offered people and leaves 9702 out, so the test shows that being
            // offered isn't enough to be inserted.
            if (t->value(r, mid).toInt() == 9701 || t->value(r, mid).toInt() == 9703)
                picker->DataGrid->setMarked(r, true);
        }
        picker->SelectButton->click();
    });
    f->AddSport->click();
    EXPECT_EQ(boxes->pending(), 0);
    // A lower bound, because the list may also hold people who were in the database before the
    // fixture.
    ASSERT_GE(offered.size(), 3);
    // The learners in a group and the working staff not yet in the statement:
    // neither 9705 (in it), 9704 (dismissed) nor 9706 (in no group).
    QStringList ours;
    // Keeps the fixture's people by their key prefix and reduces a row to its key and group text.
    // The expected order runs from the youngest: born 2005, 1982 and 1980.
    for (const QString &o : offered)
        if (o.startsWith(QStringLiteral("970")))
            ours << o.section(u'|', 0, 0) + u'|' + o.section(u'|', 4, 4);
    // The group column is the list query's own: its first concat is never null.
    EXPECT_EQ(ours, QStringList({"9701|Группа: 111", "9703|Группа: ", "9702|Группа: "}));
    // The new rows copy date, number, tester and exercises from the statement. The "-" at the end
    // is the score, which nobody has entered yet.
    EXPECT_EQ(results(QStringLiteral("sport_group = 9771 and mid in (9701, 9703)")),
              QStringLiteral("9701|9771|2025-03-01|ФП-7|9702|9761|9762|9763|-;9703|9771|2025-03-01|ФП-7|9702|9761|9762|9763|-"));
    // One participant from the fixture plus the two chosen: the grid has to be reloaded after the
    // insert.
    EXPECT_EQ(f->PeopleGrid->GetRowsCount(), 3);
}

TEST_F(SportForms, ALearnerOfAMainGroupWithoutAnOwnerIsOfferedWithItsName)
{
    // The data exchange stores a main group with a NULL owner.
    ASSERT_EQ(db().errorOf(QStringLiteral("update groupname set owner_gid = null where gid = 9781")), QString());
    TSportGroupEditForm *f = open<TSportGroupEditForm>("sport_groups", 9771);
    ASSERT_TRUE(f);
    QStringList offered;
    onWindow(*boxes, [&offered](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker) << w->metaObject()->className();
        xp::MemTable *t = picker->DataSource()->MemTable();
        // Collects key and group text of all offered rows; the failure message below prints them.
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0) + u'|' + t->text(r, 4);
        // Closed without a choice, so this test adds no result.
        w->close();
    });
    f->AddSport->click();
    EXPECT_EQ(boxes->pending(), 0);
    // Looks for one entry and not for an exact list, because other people may be offered as well.
    EXPECT_TRUE(offered.contains(QStringLiteral("9701|Группа: 111"))) << offered.join(u',').toStdString();
}

TEST_F(SportForms, DeletingAParticipantAsksNothingAndEditingReloadsTheList)
{
    TSportGroupEditForm *f = open<TSportGroupEditForm>("sport_groups", 9771);
    ASSERT_TRUE(f);
    // Editing and deleting both act on the focused node, so the focus is set before either click.
    f->PeopleGrid->SetFocusedNode(f->PeopleGrid->GetFirstNode());
    onWindow(*boxes, [](QWidget *w) {
        auto *r = qobject_cast<TSportResultEditForm *>(w);
        ASSERT_TRUE(r);
        // The form must get the person from the grid row and the statement from the form behind
        // it.
        EXPECT_EQ(r->Mid, 9705);
        EXPECT_EQ(r->SportGroup, 9771);
        // The number belongs to the statement, so it can't be changed from a single result.
        EXPECT_FALSE(r->edtCert->isEnabled());
        r->edtBall3->setValue(41);
        r->SaveButton->click();
    });
    f->EditSport->click();
    EXPECT_EQ(f->PeopleGrid->GetFirstNode()->GetDisplayText(f->PeopleGridBall3Column), QStringLiteral("41"));
    // The edit has reloaded the list, so the focus is set again on a node of the new list.
    f->PeopleGrid->SetFocusedNode(f->PeopleGrid->GetFirstNode());
    f->DeleteSport->click();
    // Unlike the frame, which asks "Удалить запись?" first, the statement form deletes at once.
    EXPECT_TRUE(warnings().isEmpty()) << text(warnings());
    EXPECT_EQ(f->PeopleGrid->GetRowsCount(), 0);
    // The row has to be gone from the table too, not just from the grid.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_results where sport_group = 9771")), QStringLiteral("0"));
}

} // namespace
