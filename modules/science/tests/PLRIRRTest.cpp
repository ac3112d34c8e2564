// The plans of patent-licensing and inventive work and their thematic plans
// against the real data service and PostgreSQL: the record (a new one with
// its head only, the checks and the status machine, the signature blocks,
// the dates stored NULL, the signed document), the sections edited in their
// working copies and written back on Save, the row dialogs, the prints by
// sections and the two lists.
#include "ScienceFormFixture.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "LayoutCheck.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "DMReportUnit.h"
#include "PreviewWindow.h"
#include "ReportBridge.h"
#include "report_frames/xpReportSectionSelectorFormUnit.h"
#include "xpFileDialogs.h"
#include "xpPLRIRRTemaEditFormUnit.h"
#include "xpPLRIRRTemaLookFormUnit.h"
#include "xpPLRIRRTemaWorkEditFormUnit.h"
#include "xpUtilUnit.h"
#include "xpplrirreditformunit.h"
#include "xpplrirreventeditformunit.h"
#include "xpplrirrlookformunit.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs before each test. The deletes go from children to parents and match both the fixed keys and
// the years 2040 to 2042, because a plan saved by a test gets its key from a sequence and only its
// year identifies it. The setval calls lift the sequences to at least 25000, so the next key is
// 25001 or higher: it cannot collide with the fixed 249xx keys, and a test can tell a new row from
// a seeded one by comparing with 25000. Event 24901 has a NULL is_done on purpose.
const char *const kPlrirrSql = R"SQL(
DELETE FROM plrirr_events WHERE plrirr_id BETWEEN 24901 AND 24999 OR plrirr_id IN (SELECT plrirr_id FROM plrirr WHERE "year" BETWEEN 2040 AND 2042);
DELETE FROM plrirr WHERE plrirr_id BETWEEN 24901 AND 24999 OR "year" BETWEEN 2040 AND 2042;
DELETE FROM plrirr_tema_works WHERE plrirrt_id BETWEEN 24901 AND 24999 OR plrirrt_id IN (SELECT plrirrt_id FROM plrirr_tema WHERE "year" BETWEEN 2040 AND 2042);
DELETE FROM plrirr_tema WHERE plrirrt_id BETWEEN 24901 AND 24999 OR "year" BETWEEN 2040 AND 2042;
DELETE FROM division_personnel WHERE dpid BETWEEN 24901 AND 24909;
DELETE FROM positions WHERE pid IN (24901, 70124);
DELETE FROM xp_personal_file WHERE mid IN (24911, 70123);
DELETE FROM people WHERE mid IN (24911, 70123);
DELETE FROM military_rank WHERE id_mil_rank = 24901;
INSERT INTO plrirr (plrirr_id, "year", title, status, plan_date, approve, approve_position_title, approve_fio_title, approve_date,
                    agree, agree_date, sign) VALUES
  (24901, 2040, 'План 2040', 1, NULL, true, 'Начальник', 'А. Б. Иванов', '2040-01-20', true, '2040-01-15', false),
  (24902, 2040, 'Готов 2040', 2, NULL, false, NULL, NULL, NULL, false, NULL, false),
  (24903, 2041, 'Утверждён 2041', 3, '2041-01-20', false, NULL, NULL, NULL, false, NULL, false),
  (24904, 2041, 'Готов 2041', 2, NULL, false, NULL, NULL, NULL, false, NULL, false);
INSERT INTO plrirr_events (piev_id, plrirr_id, "section", num, title, "period", responsibles, members, is_done) VALUES
  (24901, 24901, 1, 1, 'Первое', 'январь', 'НИО', 'кафедры', NULL),
  (24902, 24901, 1, 2, 'Второе', 'февраль', 'НИО', 'кафедры', true),
  (24903, 24901, 1, 3, 'Третье', 'март', 'НИО', 'кафедры', false),
  (24904, 24901, 1, 4, 'Четвёртое', 'апрель', 'НИО', 'кафедры', false),
  (24905, 24901, 2, 1, 'Обучение', 'май', 'НИО', 'адъюнкты', false),
  (24906, 24903, 1, 1, 'Утверждённое', 'июнь', 'НИО', 'все', true);
INSERT INTO plrirr_tema (plrirrt_id, "year", title, status, agree, agree_position_title, agree_fio_title, agree_date) VALUES
  (24901, 2040, 'Темы 2040', 1, true, 'Заместитель', 'В. Г. Петров', '2040-02-01'),
  (24902, 2041, 'Темы 2041', 3, false, NULL, NULL, NULL);
INSERT INTO plrirr_tema_works (pitw_id, plrirrt_id, "section", num, title, date_from, date_to, fio, "position", division, is_done) VALUES
  (24901, 24901, 1, 1, 'Изобретение', '2040-03-05', '2040-06-15', 'Орлов', 'инженер', 'НИО', 1),
  (24902, 24901, 2, 1, 'Предложение', NULL, '2040-06-15', 'Зайцев', 'техник', 'Учебный центр', 0);
INSERT INTO military_rank (id_mil_rank, name, short_title, title) VALUES (24901, 'полковник', 'полк.', 'полковник');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (24911, 'Начальников', 'Пётр', 'Ильич', 'pl24911'), (70123, 'Старший', 'Олег', 'Юрьевич', 'pl70123');
INSERT INTO xp_personal_file (mid, workstatus, "MilitaryRank") VALUES (24911, 'Работает', 24901), (70123, 'Работает', 24901);
INSERT INTO positions (pid, name) VALUES (24901, 'Начальник отдела 24901'), (70124, 'Заместитель 70124');
INSERT INTO division_personnel (dpid, sdid, mid, positionid) VALUES (24901, 1, 24911, 24901), (24902, 1, 70123, 70124);
SELECT setval('plrirr_events_id_seq', GREATEST(25000, (SELECT max(piev_id) FROM plrirr_events)));
SELECT setval('pitw_id_seq', GREATEST(25000, (SELECT max(pitw_id) FROM plrirr_tema_works)));
SELECT setval(pg_get_serial_sequence('plrirr', 'plrirr_id'), GREATEST(25000, (SELECT max(plrirr_id) FROM plrirr)));
SELECT setval(pg_get_serial_sequence('plrirr_tema', 'plrirrt_id'), GREATEST(25000, (SELECT max(plrirrt_id) FROM plrirr_tema)));
)SQL";

} // namespace

// Shares the seeded rows, a temporary folder for local files and three store folders among the
// tests. Tests open a record with plan() or tema(), act on the form, then compare three places:
// the form itself, the section working copies (copyRows) and the saved tables (stored or scalar).
class PLRIRR : public ScienceListTest
{
protected:
    void SetUp() override
    {
        SetUpList(kPlrirrSql);
        // The three store folders used here must start empty. The document tests compare whole
        // folder listings, and the status test expects plan 24902 to have no scanned document, so
        // a leftover file would change their results.
        m_store.emplace(QStringList{QStringLiteral("plrirr\\24901"), QStringLiteral("plrirr\\24902"),
                                    QStringLiteral("plrirr_tema\\24901")});
        ASSERT_TRUE(m_store->cleared());
    }
    void TearDown() override
    {
        // A runner may hold references to locals of the test that set it, as the one in the
        // new-plan test does with its flag, so it must go before anything else could open a file
        // dialog. The store entries are released last, after the base class has finished its own
        // tear-down.
        xp::setFileDialogRunner(nullptr);
        ScienceListTest::TearDown();
        m_store.reset();
    }
    // Optional because the entries can only be built in SetUp, after the base fixture is ready;
    // TearDown decides when they end.
    std::optional<OwnStoreEntries> m_store;
    // An Id of 0 opens a new, unsaved plan; other values open the stored row with that key.
    TxpPLRIRREditForm *plan(qint32 Id) { return openForm<TxpPLRIRREditForm>("plrirr", "plrirr_id", QString(), Id); }
    TxpPLRIRRTemaEditForm *tema(qint32 Id) { return openForm<TxpPLRIRRTemaEditForm>("plrirr_tema", "plrirrt_id", QString(), Id); }
    QString localFile(const QString &Name, const QByteArray &Text)
    {
        // The text is only sure to be on disk once f is destroyed at the return, which closes it;
        // callers get just the path. Opening for writing truncates, so a repeated name replaces
        // the earlier file. EXPECT is used since ASSERT cannot leave a function that returns a
        // value.
        QFile f(m_dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        return f.fileName();
    }
    // The working copy's rows as "num:title:done", in number order.
    static QString copyRows(const QString &Copy)
    {
        // The rows come back joined with ';', so four rows hold three separators. In SQL a NULL
        // operand makes the whole || result NULL, so a row shows up as "1:Первое:false" only when
        // the copy holds a real false, although the seeded event has NULL there.
        return onConnection(QStringLiteral("SELECT num || ':' || title || ':' || is_done FROM %1 ORDER BY num").arg(Copy));
    }
    QString stored(const char *Table, const char *Key, qint32 Id, const QString &Columns)
    {
        // concat_ws skips NULL arguments, which would shift the later values without a trace.
        // Callers therefore wrap nullable columns, as in coalesce(plan_date::text, 'null'). It
        // also prints booleans as t and f, while the || used in copyRows gives true and false.
        return scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM %2 WHERE %3 = %4")
                          .arg(Columns, QString::fromLatin1(Table), QString::fromLatin1(Key))
                          .arg(Id));
    }
    static void onTab(TxpPLRIRRBaseEditForm *f, int Tab)
    {
        // Page 0 is the head and the sections follow from page 1. Events are processed at once so
        // that work queued by the page change is finished before the test touches the buttons or
        // the grid.
        f->pcMain->setCurrentIndex(Tab);
        QCoreApplication::processEvents();
    }
    // Marks the grid rows of those records.
    static void mark(TxpPLRIRRBaseEditForm *f, const QList<int> &Records)
    {
        // Records are zero-based grid positions, not keys or event numbers. Marks add up: earlier
        // ones stay until clearMarks is called, which is why tests clear them before marking a new
        // set.
        for (int r : Records)
            f->DataGrid->setMarked(r, true);
    }
    // Runs Action with the dialogs answered by Script; the texts shown.
    static QStringList shown(const std::function<void()> &Action, const std::function<void(xp::testing::ModalDriver &)> &Script = {})
    {
        // The answers must be queued before Action runs, because a modal dialog blocks inside
        // Action until something answers it. An empty Script is skipped, as calling an empty
        // std::function throws. The check for zero pending answers fails the test when an expected
        // dialog never appeared.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        if (Script)
            Script(d);
        Action();
        EXPECT_EQ(d.pending(), 0);
        return texts(d);
    }
    QTemporaryDir m_dir;
};

TEST_F(PLRIRR, RegisteredRecordsListsAndFolders)
{
    for (const char *name : {"TxpPLRIRRLookForm", "TxpPLRIRRTemaLookForm"})
        EXPECT_TRUE(m_modules.FindForm(QString::fromLatin1(name))) << name;
    // The folder plrirr is also the beginning of plrirr_tema, so the match has to cover the whole
    // folder name. "plrirr\12\" gives 12, while "plrirr_tema\12\" gives 0 for a plan, the result
    // for a path of another record type.
    EXPECT_EQ(TxpPLRIRREditForm::MatchRecordPath(QStringLiteral("plrirr\\12\\")), 12);
    EXPECT_EQ(TxpPLRIRREditForm::MatchRecordPath(QStringLiteral("plrirr_tema\\12\\")), 0);
    EXPECT_EQ(TxpPLRIRRTemaEditForm::MatchRecordPath(QStringLiteral("plrirr_tema\\7\\")), 7);
    TxpPLRIRREditForm *f = plan(24901);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("План ПЛР и ИРР"));
    // The captions are the reverse of what the member names suggest: CancelButton closes the form,
    // and CloseButton is the Return button that drops unsaved edits. Later tests call
    // CloseButtonClick for exactly that.
    EXPECT_EQ(f->CancelButton->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(f->CloseButton->text(), QStringLiteral("Вернуть"));
    QStringList tabs;
    for (int i = 0; i < f->pcMain->count(); ++i)
        tabs << f->pcMain->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Главная"), QStringLiteral("I. Организация ПЛР и ИРР"),
                                 QStringLiteral("II. Обучение личного состава"), QStringLiteral("III. Сборы с должностными лицами"),
                                 QStringLiteral("IV. Участие изобретателей и рационализаторов"), QStringLiteral("V. Популяризация ПЛР и ИРР")}));
    TxpPLRIRRTemaEditForm *t = tema(24901);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetAccessSection(), QStringLiteral("Тематический план ПЛР и ИРР"));
}

TEST_F(PLRIRR, ANewPlanShowsItsHeadOnlyAndAfterSaveItsSections)
{
    // Until the first save there is no key for sections, documents or prints to belong to, so only
    // the head page is offered and the status is fixed at its first value. The same form object is
    // checked again after the save, when the remaining pages must appear without reopening.
    TxpPLRIRREditForm *f = plan(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxYear->text(), QString::number(xp::today().year()));
    EXPECT_EQ(f->cxStatus->currentText(), QStringLiteral("Проект"));
    EXPECT_FALSE(f->cxStatus->isEnabled());
    for (int i = 1; i < f->pcMain->count(); ++i)
        EXPECT_FALSE(f->pcMain->isTabVisible(i)) << i;
    // isHidden looks at the button's own flag, not at whether its parents are on screen, so the
    // check does not depend on the state of the window.
    EXPECT_TRUE(f->PrintButton->isHidden());
    // No folder yet: the pick does nothing.
    bool asked = false;
    // The runner stands in for the file dialog. It records that it was called, and the flag
    // staying false proves that the click stopped before any dialog was asked for.
    xp::setFileDialogRunner([&asked](QFileDialog &) {
        asked = true;
        return QString();
    });
    f->sbScanUploadClick();
    EXPECT_FALSE(asked);
    // The year must lie in 2040 to 2042. The saved plan gets a key above 25000, outside the range
    // of fixed keys, so the year is what lets the seed script remove it on the next run.
    f->cxYear->setText(QStringLiteral("2042"));
    f->cxTitle->setText(QStringLiteral("Новый план"));
    EXPECT_EQ(save(f), QStringList());
    // The form stays open on the saved plan.
    EXPECT_TRUE(f->isVisible());
    // PlanKey turns from nothing into the key taken from the sequence. The assertion comes first,
    // since the query below would find no row for key 0.
    const qint32 id = f->PlanKey();
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored("plrirr", "plrirr_id", id, QStringLiteral("\"year\", title, status, coalesce(plan_date::text, 'null'), approve")),
              QStringLiteral("2042|Новый план|1|null|f"));
    for (int i = 1; i < f->pcMain->count(); ++i)
        EXPECT_TRUE(f->pcMain->isTabVisible(i)) << i;
    EXPECT_FALSE(f->PrintButton->isHidden());
    EXPECT_TRUE(f->cxStatus->isEnabled());
}

TEST_F(PLRIRR, TheChecksAndTheStatusMachine)
{
    // Status is the stored number, starting at 1, whereas the combo box index starts at 0; hence
    // the "Status - 1" when it is selected. Expected lists the messages in the order they appear.
    struct Case
    {
        qint32 Plan;
        const char *Year, *Title;
        int Status;
        QStringList Expected;
    };
    // The allowed moves are 1 to 2, 2 to 1 or 3, and 3 to 2 or 4. Year and title errors are
    // reported together, but the status checks stop at the first failure. Plan 24904 going to 3
    // has no date either, yet only the clash with 24903 is shown, so the one-per-year rule comes
    // before the date. Plan 24902 has no approved rival in 2040 and so reaches the date check.
    const Case cases[] = {
        // An invalid year and an empty title: both messages.
        {24901, "0000", "", 1, {QStringLiteral("Неверно задан год."), QStringLiteral("Укажите название")}},
        {24901, "204", "План", 1, {QStringLiteral("Неверно задан год.")}},
        {24901, "2040", "План", 3, {QStringLiteral("Можно перевести только в статус \"Готов\"")}},
        // Another plan of 2040 is ready already.
        {24901, "2040", "План", 2, {QStringLiteral("За один год может быть только один план со статусом \"Готов\"")}},
        {24904, "2041", "Готов", 4, {QStringLiteral("Можно перевести только в статус \"Проект\" или \"Утверждён\"")}},
        // 2041 has an approved plan already.
        {24904, "2041", "Готов", 3, {QStringLiteral("За один год может быть только один план со статусом \"Утверждён\"")}},
        {24902, "2040", "Готов", 3, {QStringLiteral("Для сохранения со статусом \"Утверждён\" укажите дату")}},
        {24903, "2041", "Утверждён", 1, {QStringLiteral("Можно перевести только в статус \"Готов\" или \"Архив\"")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Plan);
        TxpPLRIRREditForm *f = plan(c.Plan);
        ASSERT_TRUE(f);
        f->cxYear->setText(QString::fromUtf8(c.Year));
        f->cxTitle->setText(QString::fromUtf8(c.Title));
        f->cxStatus->setCurrentIndex(c.Status - 1);
        // Each expected message is a box of its own, so one press is queued per message. Too few
        // would leave a box unanswered.
        EXPECT_EQ(save(f, [&c](xp::testing::ModalDriver &d) {
                      for (int i = 0; i < c.Expected.size(); ++i)
                          d.press(QStringLiteral("Ок"));
                  }),
                  c.Expected);
        // Several cases open the same plan, so the form with the refused values is closed before
        // the next case starts from the stored record.
        closeAll();
    }
    // A date but no document.
    TxpPLRIRREditForm *f = plan(24902);
    // Index 2 is status 3. With the date now set, the check moves on to the last requirement, the
    // scanned document, and the status read back from the table is still 2: a refused save leaves
    // it untouched.
    f->cxStatus->setCurrentIndex(2);
    f->cxDate->setDate(QDate(2040, 5, 1));
    EXPECT_EQ(save(f, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); }),
              QStringList{QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный документ")});
    EXPECT_EQ(stored("plrirr", "plrirr_id", 24902, QStringLiteral("status")), QStringLiteral("2"));
    closeAll();
    // A project becomes ready once 2040's ready plan is back to a project.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE plrirr SET status = 1 WHERE plrirr_id = 24902")), QString());
    // With 24902 back at status 1, no other plan of 2040 holds status 2, so the move that was
    // refused in the table of cases now succeeds without a message.
    f = plan(24901);
    f->cxStatus->setCurrentIndex(1);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(stored("plrirr", "plrirr_id", 24901, QStringLiteral("status")), QStringLiteral("2"));
}

TEST_F(PLRIRR, AnApprovedPlanIsLockedButItsStatusMoves)
{
    // Plan 24903 is stored with status 3. Its content is locked, but the status box and Save must
    // stay usable, or the plan could never go back to ready or on to the archive.
    TxpPLRIRREditForm *f = plan(24903);
    ASSERT_TRUE(f);
    for (QWidget *w : std::initializer_list<QWidget *>{f->cxYear, f->cxTitle, f->cxDate, f->SignPanel, f->CommentPanel, f->sbScanUpload,
                                                       f->AddButton, f->DeleteButton, f->CheckDoneButton, f->UpButton})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Просмотр"));
    EXPECT_TRUE(f->cxStatus->isEnabled());
    EXPECT_TRUE(f->SaveButton->isEnabled());
    // Its event opens view-only.
    onTab(f, 1);
    xp::testing::ModalDriver d;
    // An ASSERT in this lambda only leaves the lambda, not the test. The lambda has to close the
    // dialog itself, since EditButtonClick does not return while the dialog is open.
    d.then([](QWidget *w) {
        auto *dialog = qobject_cast<TxpPLRIRREventEditForm *>(w);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->cxTitle->isReadOnly());
        EXPECT_FALSE(dialog->cxDone->isEnabled());
        EXPECT_TRUE(dialog->SaveButton->isHidden());
        // Event 24906 is seeded as done, so the ticked box shows that the stored row was loaded
        // even though it cannot be changed.
        EXPECT_TRUE(dialog->cxDone->isChecked());
        dialog->CancelButtonClick();
    });
    f->EditButtonClick();
    EXPECT_EQ(d.pending(), 0);
}

TEST_F(PLRIRR, SectionsAreEditedInTheirCopiesAndOnlyTheChangedOnesWrittenBack)
{
    // Follows one plan through a whole editing session. Opening fills a working copy per section,
    // the buttons change only those copies, and Save writes back just the sections that differ.
    // The steps build on one another, so the expected strings after each click include the effect
    // of all earlier clicks.
    TxpPLRIRREditForm *f = plan(24901);
    ASSERT_TRUE(f);
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")),
              QStringLiteral("1:Первое:false;2:Второе:true;3:Третье:false;4:Четвёртое:false"));
    // The row buttons make no sense on the head page, so they are hidden there and appear with the
    // first section page.
    EXPECT_TRUE(f->AddButton->isHidden());
    onTab(f, 1);
    EXPECT_FALSE(f->AddButton->isHidden());
    EXPECT_EQ(f->Rows()->MemTable()->recordCount(), 4);
    QStringList columns;
    for (TColumnEh *c : f->DataGrid->Columns())
        if (c->Visible())
            columns << c->Title();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("№ п/п"), QStringLiteral("Наименование мероприятий"), QStringLiteral("Период проведения"),
                                    QStringLiteral("Ответственный исполнитель"), QStringLiteral("Привлекаемый личный состав"),
                                    QStringLiteral("Отметка о выполнении")}));
    // Two rows marked: one at a time.
    mark(f, {0, 1});
    EXPECT_EQ(shown([f] { f->DeleteButtonClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); }),
              QStringList{QStringLiteral("Выделите одну запись для удаления")});
    // Marked three, done; the cursor stays.
    f->DataGrid->clearMarks();
    // The cursor stands on the fourth row while rows 1, 3 and 4 are marked. Row 2 was done
    // already, so all four end as true. Marking done has to work through several records, and the
    // key check makes sure the cursor returns to 24904 afterwards.
    f->Rows()->LocateID(24904);
    mark(f, {0, 2, 3});
    f->CheckDoneButtonClick();
    EXPECT_EQ(f->Rows()->CurrentID(), 24904);
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")),
              QStringLiteral("1:Первое:true;2:Второе:true;3:Третье:true;4:Четвёртое:true"));
    // Event 2 of 4 deleted: 1, 2, 3.
    f->DataGrid->clearMarks();
    // Removing number 2 closes the gap: the old 3 becomes 2 and the old 4 becomes 3. Numbers in a
    // section stay consecutive from 1.
    f->Rows()->LocateID(24902);
    EXPECT_EQ(shown([f] { f->DeleteButtonClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); }),
              QStringList{QStringLiteral("Удалить выделенные записи?")});
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")), QStringLiteral("1:Первое:true;2:Третье:true;3:Четвёртое:true"));
    // Up on the first row keeps the numbers; Down swaps two.
    f->Rows()->LocateID(24901);
    // At the upper edge there is no neighbour to swap with, so nothing changes. Down then
    // exchanges the numbers 1 and 2, and the cursor follows the moved event 24901 to its new
    // place. The last row behaves the same way at the lower edge.
    f->UpButtonClick();
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")), QStringLiteral("1:Первое:true;2:Третье:true;3:Четвёртое:true"));
    f->DownButtonClick();
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")), QStringLiteral("1:Третье:true;2:Первое:true;3:Четвёртое:true"));
    EXPECT_EQ(f->Rows()->CurrentID(), 24901);
    f->Rows()->LocateID(24904);
    f->DownButtonClick();
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")), QStringLiteral("1:Третье:true;2:Первое:true;3:Четвёртое:true"));
    // SectionChanged gives 1 for a section whose copy was edited and 0 for an untouched one. This
    // decides which sections Save rewrites.
    EXPECT_EQ(f->SectionChanged(1), 1);
    EXPECT_EQ(f->SectionChanged(2), 0);
    // Nothing reached the events yet.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM plrirr_events WHERE plrirr_id = 24901 AND \"section\" = 1")), QStringLiteral("4"));
    // A new event in the empty section III: number 1, its key from the sequence.
    onTab(f, 3);
    {
        // The inner block ends this driver's life before the next shown() creates one of its own.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TxpPLRIRREventEditForm *>(w);
            ASSERT_TRUE(dialog);
            // The proposed number is one more than the rows already there, so an empty section
            // starts at 1.
            EXPECT_EQ(dialog->cxNum->text(), QStringLiteral("1"));
            EXPECT_FALSE(dialog->cxDone->isChecked());
            dialog->cxTitle->setPlainText(QStringLiteral("Сбор"));
            dialog->cxPeriod->setText(QStringLiteral("март"));
            dialog->SaveButtonClick();
        });
        f->AddButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_3")), QStringLiteral("1:Сбор:false"));
    // Marking done with nothing there.
    onTab(f, 4);
    EXPECT_EQ(shown([f] { f->CheckDoneButtonClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); }),
              QStringList{QStringLiteral("Выделите строки для установки отметки о выполнении")});
    // Section II changes elsewhere meanwhile: not rewritten, so kept.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO plrirr_events (piev_id, plrirr_id, \"section\", num, title) VALUES "
                                          "(24907, 24901, 2, 2, 'Со стороны')")),
              QString());
    f->cxTitle->setText(QStringLiteral("План 2040"));
    EXPECT_EQ(save(f), QStringList());
    // The last field tells old keys from new ones. The seeded events keep their keys through the
    // rewrite, which gives true, and only "Сбор" has a key from the sequence, which gives false.
    // Event 24902 is gone, and the row added to section II from outside survives because that
    // section was not rewritten.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(\"section\" || ':' || num || ':' || title || ':' || is_done || ':' || "
                                    "(piev_id < 25000)::text, ';' ORDER BY \"section\", num) FROM plrirr_events WHERE plrirr_id = 24901")),
              QStringLiteral("1:1:Третье:true:true;1:2:Первое:true:true;1:3:Четвёртое:true:true;2:1:Обучение:false:true;"
                             "2:2:Со стороны:false:true;3:1:Сбор:false:false"));
    // After the save the copies are rebuilt and unchanged.
    EXPECT_EQ(f->SectionChanged(1), 0);
}

TEST_F(PLRIRR, ReturnDropsTheEditsOfTheHeadAndOfTheSections)
{
    TxpPLRIRREditForm *f = plan(24901);
    ASSERT_TRUE(f);
    f->cxTitle->setText(QStringLiteral("Изменено"));
    // One edit is made in each kind of place: a head field, a signature block and a section copy.
    // Return must restore all three, not just the fields bound to the record.
    f->Approve.Check->setChecked(false);
    onTab(f, 1);
    f->Rows()->LocateID(24901);
    shown([f] { f->DeleteButtonClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); });
    f->CloseButtonClick();
    EXPECT_EQ(f->cxTitle->text(), QStringLiteral("План 2040"));
    EXPECT_TRUE(f->Approve.Check->isChecked());
    EXPECT_EQ(f->SectionChanged(1), 0);
    // Three separators mean four rows, so the deleted event is back in the copy.
    EXPECT_EQ(copyRows(QStringLiteral("plrirr_events_tmp_1")).count(QLatin1Char(';')), 3);
    closeAll();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM plrirr_events WHERE plrirr_id = 24901")), QStringLiteral("5"));
}

TEST_F(PLRIRR, UntickedBlocksKeepTheirTextsInAPlanAndLoseThemInAThemePlanAndEmptyDatesAreStoredNull)
{
    // The two kinds of plan treat an unticked block differently. A plan only disables the edits
    // and stores their texts, so ticking the block again brings them back; a thematic plan stores
    // NULL in their place.
    TxpPLRIRREditForm *f = plan(24901);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Approve.Position->text(), QStringLiteral("Начальник"));
    EXPECT_TRUE(f->Approve.Position->isEnabled());
    EXPECT_FALSE(f->Sign.Position->isEnabled());
    f->Approve.Check->setChecked(false);
    EXPECT_FALSE(f->Approve.Position->isEnabled());
    // The agree date emptied.
    f->Agree.Date->clear();
    EXPECT_EQ(save(f), QStringList());
    // Only the emptied agree date becomes NULL. The approval block keeps its position, name and
    // date with approve set to false, so the flag alone says whether the block counts.
    EXPECT_EQ(stored("plrirr", "plrirr_id", 24901,
                     QStringLiteral("approve, approve_position_title, approve_fio_title, approve_date, coalesce(agree_date::text, 'null')")),
              QStringLiteral("f|Начальник|А. Б. Иванов|2040-01-20|null"));
    // The print: approve unticked.
    {
        xp::testing::ModalDriver d;
        // The print first shows the section selector. The answer is queued beforehand and accepts
        // the default choice.
        d.then([](QWidget *w) { qobject_cast<TxpReportSectionSelectorForm *>(w)->SaveButtonClick(); });
        PrintPLRIRRPlan(24901);
    }
    // The stored approval texts are still there, so the report has to rely on this flag to leave
    // the block out. The agreement block stays ticked but prints with an empty date.
    EXPECT_EQ(m_variables.value(QStringLiteral("ApproveChecked")), QStringLiteral("0"));
    EXPECT_EQ(m_variables.value(QStringLiteral("AgreeChecked")), QStringLiteral("1"));
    EXPECT_EQ(m_variables.value(QStringLiteral("AgreeDate")), QString());
    closeAll();
    TxpPLRIRRTemaEditForm *t = tema(24901);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Agree.Name->text(), QStringLiteral("В. Г. Петров"));
    t->Agree.Check->setChecked(false);
    EXPECT_EQ(save(t), QStringList());
    EXPECT_EQ(stored("plrirr_tema", "plrirrt_id", 24901,
                     QStringLiteral("agree, coalesce(agree_position_title, 'null'), coalesce(agree_fio_title, 'null'), "
                                    "coalesce(agree_date::text, 'null')")),
              QStringLiteral("f|null|null|null"));
}

TEST_F(PLRIRR, TheSignedDocumentIsReplacedOnlyAtSaveTheNewOneFirst)
{
    // The document goes through four states here: stored, replaced on the form only, replaced in
    // the store, and removed. After each step the folder listing is compared with the name on the
    // form, because the two are meant to differ until Save.
    conn()->UploadFile(localFile(QStringLiteral("old.txt"), "old"), QStringLiteral("plrirr\\24901\\old.txt"), false, nullptr);
    TxpPLRIRREditForm *f = plan(24901);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("old.txt"));
    EXPECT_TRUE(f->cxScan->isReadOnly());
    const QString local = localFile(QStringLiteral("signed.pdf"), "signed");
    xp::setFileDialogRunner([local](QFileDialog &) { return local; });
    // The question about replacing comes up because a document is already stored.
    EXPECT_EQ(shown([f] { f->sbScanUploadClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); }),
              QStringList{QStringLiteral("Заменить файл на сервере?")});
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("signed.pdf"));
    EXPECT_EQ(listing(QStringLiteral("plrirr\\24901")), QStringList{QStringLiteral("old.txt")});
    // The picked file is not on the server yet, so there is nothing matching the displayed name to
    // download.
    EXPECT_EQ(shown([f] { f->sbScanDownloadClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); }),
              QStringList{QStringLiteral("Для скачивания файла с сервера сохраните изменения")});
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(listing(QStringLiteral("plrirr\\24901")), QStringList{QStringLiteral("signed.pdf")});
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("signed.pdf"));
    // Downloaded under the chosen name with the document's extension.
    const QString target = m_dir.filePath(QStringLiteral("copy"));
    xp::setFileDialogRunner([target](QFileDialog &) { return target; });
    f->sbScanDownloadClick();
    QFile copy(target + QStringLiteral(".pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("signed"));
    // Removed: marked changed, gone at Save.
    EXPECT_EQ(shown([f] { f->sbScanDeleteClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); }),
              QStringList{QStringLiteral("Удалить файл с сервера?")});
    EXPECT_TRUE(f->DocumentChanged);
    // The file is still in the store after the removal was confirmed. Only DocumentChanged
    // remembers it, and Save carries it out.
    EXPECT_EQ(listing(QStringLiteral("plrirr\\24901")).size(), 1);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(listing(QStringLiteral("plrirr\\24901")).isEmpty());
}

TEST_F(PLRIRR, AFailedUploadKeepsTheStoredDocument)
{
    // A document is stored first, so the failing save has something to lose.
    conn()->UploadFile(localFile(QStringLiteral("kept.txt"), "kept"), QStringLiteral("plrirr_tema\\24901\\kept.txt"), false, nullptr);
    TxpPLRIRRTemaEditForm *f = tema(24901);
    ASSERT_TRUE(f);
    // The thematic plan's document name cannot be typed in.
    EXPECT_TRUE(f->cxScan->isReadOnly());
    // Picking a file only notes its path and sets DocumentChanged; the content is read at Save.
    // That is why deleting the local file between the two steps makes the upload fail.
    const QString local = localFile(QStringLiteral("gone.pdf"), "gone");
    xp::setFileDialogRunner([local](QFileDialog &) { return local; });
    shown([f] { f->sbScanUploadClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); });
    ASSERT_TRUE(f->DocumentChanged);
    // The picked file is gone by the time of the save: nothing is sent, and
    // the stored document stays.
    ASSERT_TRUE(QFile::remove(local));
    EXPECT_EQ(save(f, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); }),
              QStringList{QStringLiteral("Невозможно загрузить файл, файл слишком велик")});
    EXPECT_EQ(listing(QStringLiteral("plrirr_tema\\24901")), QStringList{QStringLiteral("kept.txt")});
    // The form also goes back to the stored name, so it does not show a document that never
    // arrived.
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("kept.txt"));
}

TEST_F(PLRIRR, TheSignaturePickersKeepWideKeysWhole)
{
    // The keys 70123 and 70124 do not fit in 16 bits: cut to that size they would become 4587 and
    // 4588 and point at other rows or none. Comparing the full keys after a pick shows that they
    // pass through the pickers unchanged.
    TxpPLRIRREditForm *f = plan(24902);
    ASSERT_TRUE(f);
    // An unticked block has its edits disabled, and plan 24902 is stored with its blocks unticked,
    // so the tick comes before the pick. Block 3 is Sign and block 1 is Approve.
    f->Sign.Check->setChecked(true);
    // A person key and a position key above 65536.
    pickKey([f] { f->SelectSignPerson(3); }, 70123);
    EXPECT_EQ(f->Sign.PersonKey, 70123);
    // Picking the person also brings the position, found through the division_personnel row that
    // links 70123 to 70124. The name starts with the short title of the seeded rank.
    EXPECT_EQ(f->Sign.PositionKey, 70124);
    EXPECT_EQ(f->Sign.Position->text(), QStringLiteral("Заместитель 70124"));
    EXPECT_TRUE(f->Sign.Name->text().startsWith(QStringLiteral("полк. "))) << f->Sign.Name->text().toStdString();
    // A position held by one person fills the name.
    f->Approve.Check->setChecked(true);
    pickKey([f] { f->SelectSignPosition(1); }, 24901);
    EXPECT_EQ(f->Approve.Position->text(), QStringLiteral("Начальник отдела 24901"));
    EXPECT_EQ(f->Approve.PersonKey, 24911);
    EXPECT_TRUE(f->Approve.Name->text().startsWith(QStringLiteral("полк. ")));
}

TEST_F(PLRIRR, ThePlanPrintsItsSavedRowsBySections)
{
    QList<xp::TReportRequest> runs;
    QMap<QString, QString> flags;
    // For its lifetime this shell receives the report requests in place of the fixture's own, so
    // it must fill m_variables itself. Params carry the values to print, TextParams the visibility
    // flags.
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &R) {
        runs << R;
        m_variables = paramsOf(R.Params);
        flags = paramsOf(R.TextParams);
    });
    TxpPLRIRREditForm *f = plan(24901);
    ASSERT_TRUE(f);
    // An unsaved edit of a section is not printed.
    onTab(f, 1);
    f->Rows()->LocateID(24901);
    shown([f] { f->DeleteButtonClick(); }, [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); });
    QStringList captions;
    {
        xp::testing::ModalDriver d;
        d.then([&captions](QWidget *w) {
            auto *selector = qobject_cast<TxpReportSectionSelectorForm *>(w);
            ASSERT_TRUE(selector);
            // The boxes are the head, the five sections and the footer, so the index of a section
            // box equals its section number: unticking index 2 gives Section2Visible = 0. Seven
            // boxes lead to seven flags.
            for (QCheckBox *b : selector->SectionBoxes()) {
                captions << b->text();
                EXPECT_TRUE(b->isChecked());
            }
            selector->SectionBoxes().at(2)->setChecked(false);
            selector->SaveButtonClick();
        });
        f->PrintButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Главная"), QStringLiteral("I. Организация ПЛР и ИРР"),
                                     QStringLiteral("II. Обучение личного состава"), QStringLiteral("III. Сборы с должностными лицами"),
                                     QStringLiteral("IV. Участие изобретателей и рационализаторов"),
                                     QStringLiteral("V. Популяризация ПЛР и ИРР"), QStringLiteral("Показать кто создал отчёт")}));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().Name, QStringLiteral("План ПЛР ИРР"));
    EXPECT_EQ(flags.value(QStringLiteral("Section2Visible")), QStringLiteral("0"));
    EXPECT_EQ(flags.value(QStringLiteral("FooterVisible")), QStringLiteral("1"));
    EXPECT_EQ(flags.size(), 7);
    EXPECT_EQ(m_variables.value(QStringLiteral("ApproveChecked")), QStringLiteral("1"));
    EXPECT_EQ(m_variables.value(QStringLiteral("ApproveDate")), DocumentDateText(xp::dateToDays(QDate(2040, 1, 20))));
    EXPECT_EQ(m_variables.value(QStringLiteral("SignChecked")), QStringLiteral("0"));
    EXPECT_EQ(m_variables.value(QStringLiteral("SignDate")), QString());
    for (const char *v : {"Dep_Name", "GOU_Name", "UserName"})
        EXPECT_TRUE(m_variables.contains(QString::fromLatin1(v))) << v;
    EXPECT_EQ(onConnection(QStringLiteral("SELECT title FROM plrirr_report_main_tmp")), QStringLiteral("План 2040"));
    // Still 4, though one event was deleted in the open form: the print reads the saved events and
    // not the working copy.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM plrirr_report_1_tmp")), QStringLiteral("4"));
    // Section II was unticked, yet its table is filled. The choice of sections affects only the
    // flags passed to the report, not the data prepared for it.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT title FROM plrirr_report_2_tmp")), QStringLiteral("Обучение"));
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM plrirr_report_5_tmp")), QStringLiteral("0"));
}

TEST_F(PLRIRR, ThemeWorksLiveOnTheirTabsWithTheirPeriods)
{
    TxpPLRIRRTemaEditForm *f = tema(24901);
    ASSERT_TRUE(f);
    // Pairs of page and section. The tabs are not in the order of the section numbers: page 2
    // holds section 3, page 3 holds section 4 and page 4 holds section 2. Page 0 is the head and
    // page 5 does not exist; both give 0. Code that takes a page index for a section number would
    // edit the wrong works.
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 2}, {5, 0}};
    for (const auto &e : expected)
        EXPECT_EQ(f->SectionOfPage(e[0]), e[1]) << e[0];
    EXPECT_EQ(f->pcMain->tabText(4), QStringLiteral("Рационализаторские предложения"));
    // The copy carries two composed columns. The period is written as day and month, 05.03 -
    // 15.06, and the author as name, then position. A missing start leaves its side blank but
    // keeps the dash, as in " - 15.06".
    EXPECT_EQ(onConnection(QStringLiteral("SELECT \"period\", author FROM plrirr_tema_works_tmp_1")),
              QStringLiteral("05.03 - 15.06|Орлов, инженер"));
    EXPECT_EQ(onConnection(QStringLiteral("SELECT \"period\" FROM plrirr_tema_works_tmp_2")), QStringLiteral(" - 15.06"));
    // A work on the tab of the rationalisation proposals: section 2.
    onTab(f, 4);
    EXPECT_EQ(f->Rows()->MemTable()->recordCount(), 1);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TxpPLRIRRTemaWorkEditForm *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->cxNum->text(), QStringLiteral("2"));
            dialog->cxTitle->setPlainText(QStringLiteral("Стенд"));
            dialog->cxDateFrom->setDate(QDate(2040, 9, 1));
            dialog->cxDateTo->setDate(QDate(2040, 9, 1));
            // Setting the dates may already have put the data set into editing, and Edit is called
            // only from the browse state. The fields must be in an editing state before they can
            // be assigned.
            if (dialog->Table->State() == dsBrowse)
                dialog->Table->Edit();
            dialog->Table->FieldByName(QStringLiteral("fio"))->SetAsString(QStringLiteral("Морозов"));
            dialog->Table->FieldByName(QStringLiteral("position"))->SetAsString(QStringLiteral("преподаватель"));
            dialog->SaveButtonClick();
        });
        f->AddButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // The period and the author are composed from the entered parts when the dialog saves. A work
    // on a single day repeats the date, 01.09 - 01.09, and is_done starts at 0; for works it is a
    // number, not a boolean as for events.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT num || '|' || title || '|' || \"section\" || '|' || \"period\" || '|' || author || '|' || "
                                          "is_done FROM plrirr_tema_works_tmp_2 WHERE title = 'Стенд'")),
              QStringLiteral("2|Стенд|2|01.09 - 01.09|Морозов, преподаватель|0"));
    // The start of the first work cleared: NULL, and its period loses it.
    onTab(f, 1);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TxpPLRIRRTemaWorkEditForm *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->cxDateFrom->Date(), QDate(2040, 3, 5));
            // An emptied date has to become NULL, not some default day, and the period has to be
            // composed again without it.
            dialog->cxDateFrom->clear();
            dialog->SaveButtonClick();
        });
        f->EditButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(onConnection(QStringLiteral("SELECT coalesce(date_from::text, 'null') || '|' || \"period\" FROM plrirr_tema_works_tmp_1")),
              QStringLiteral("null| - 15.06"));
    // Mark not done; then save: the works of both changed tabs reach the table.
    f->UncheckDoneButtonClick();
    EXPECT_EQ(save(f), QStringList());
    // "Изобретение" was seeded with is_done 1 and now has 0, because with no rows marked the
    // button acts on the current one. "Предложение" has no start date from the outset, and "Стенд"
    // follows it as number 2 of section 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(\"section\" || ':' || num || ':' || title || ':' || coalesce(date_from::text, "
                                    "'null') || ':' || is_done, ';' ORDER BY \"section\", num) FROM plrirr_tema_works WHERE plrirrt_id = 24901")),
              QStringLiteral("1:1:Изобретение:null:0;2:1:Предложение:null:0;2:2:Стенд:2040-09-01:0"));
    // Printed under its section IV, the flag of section 2.
    QStringList captions;
    QMap<QString, QString> flags;
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &R) {
        m_report = R.Name;
        flags = paramsOf(R.TextParams);
    });
    {
        xp::testing::ModalDriver d;
        d.then([&captions](QWidget *w) {
            auto *selector = qobject_cast<TxpReportSectionSelectorForm *>(w);
            ASSERT_TRUE(selector);
            for (QCheckBox *b : selector->SectionBoxes())
                captions << b->text();
            selector->SaveButtonClick();
        });
        f->PrintButtonClick();
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Главная"), QStringLiteral("I. Изобретения"), QStringLiteral("II. Полезные модели"),
                                     QStringLiteral("III. Свидетельство о государственной регистрации программы для ЭВМ"),
                                     QStringLiteral("IV. Рационализаторские предложения"), QStringLiteral("Показать, кто создал отчёт")}));
    EXPECT_EQ(m_report, QStringLiteral("Тематический план ПЛР ИРР"));
    // QMap returns its keys sorted, so this order is alphabetical and says nothing about the order
    // in which the flags were passed.
    EXPECT_EQ(flags.keys(), (QStringList{QStringLiteral("FooterVisible"), QStringLiteral("Section1Visible"), QStringLiteral("Section2Visible"),
                                         QStringLiteral("Section3Visible"), QStringLiteral("Section4Visible"),
                                         QStringLiteral("SectionMainVisible")}));
    EXPECT_EQ(onConnection(QStringLiteral("SELECT string_agg(title, ',' ORDER BY num) FROM plrirr_tema_report_2_tmp")),
              QStringLiteral("Предложение,Стенд"));
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM plrirr_tema_report_3_tmp")), QStringLiteral("0"));
}

TEST_F(PLRIRR, TheRowDialogsCheckTheTitleAndThePeriod)
{
    TxpPLRIRRTemaEditForm *t = tema(24901);
    ASSERT_TRUE(t);
    TxpPLRIRREditForm *p = plan(24901);
    ASSERT_TRUE(p);
    const auto ok = [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); };
    {
        // The dialogs are created directly on the stack and tied to a working copy, its plan and a
        // section. With no ID set they start a new row, which reaches the copy only through an
        // accepted save.
        TxpPLRIRREventEditForm e(p);
        e.Reusable = false;
        e.SetWorkingCopy(QStringLiteral("plrirr_events_tmp_5"), 24901, 5);
        ASSERT_TRUE(e.ShowIfUnlocked());
        // A title of nothing but spaces counts as empty, and the refused save leaves no row
        // behind.
        e.cxTitle->setPlainText(QStringLiteral("   "));
        EXPECT_EQ(save(&e, ok), QStringList{QStringLiteral("Укажите наименование мероприятия")});
        EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM plrirr_events_tmp_5")), QStringLiteral("0"));
        // Set before close() because no driver is waiting here to answer a question about unsaved
        // changes.
        e.CloseWithoutQuestion = true;
        e.close();
    }
    struct Case
    {
        QDate From, To;
        QStringList Shown;
        // A null Period marks the case whose save must be refused; the others give the text
        // expected in the copy.
        const char *Period;
    };
    // Only a start later than the end is refused, so one and the same day is accepted. With a
    // start alone the dash remains, "05.03 - ", but with neither date the period is empty, without
    // a dash.
    const Case cases[] = {
        {QDate(2040, 9, 2), QDate(2040, 9, 1), {QStringLiteral("Дата начала периода позже даты окончания периода")}, nullptr},
        {QDate(2040, 9, 1), QDate(2040, 9, 1), {}, "01.09 - 01.09"},
        {QDate(2040, 3, 5), QDate(), {}, "05.03 - "},
        {QDate(), QDate(), {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Period ? c.Period : "refused");
        TxpPLRIRRTemaWorkEditForm w(t);
        w.Reusable = false;
        w.SetWorkingCopy(QStringLiteral("plrirr_tema_works_tmp_4"), 24901, 4);
        ASSERT_TRUE(w.ShowIfUnlocked());
        w.cxTitle->setPlainText(QStringLiteral("Программа"));
        if (c.From.isValid())
            w.cxDateFrom->setDate(c.From);
        if (c.To.isValid())
            w.cxDateTo->setDate(c.To);
        EXPECT_EQ(save(&w, c.Shown.isEmpty() ? std::function<void(xp::testing::ModalDriver &)>() : ok), c.Shown);
        // After an accepted save w.ID holds the key of the new row, which singles it out among the
        // rows added by earlier cases in the same copy.
        if (c.Period)
            EXPECT_EQ(onConnection(QStringLiteral("SELECT \"period\" || '|' || \"section\" FROM plrirr_tema_works_tmp_4 WHERE pitw_id = %1")
                                       .arg(xp::varToInt64(w.ID))),
                      QString::fromUtf8(c.Period) + QStringLiteral("|4"));
        w.CloseWithoutQuestion = true;
        w.close();
    }
    // Four cases less the refused one.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM plrirr_tema_works_tmp_4")), QStringLiteral("3"));
}

TEST_F(PLRIRR, TheWorkPickersFillPositionNameAndDivision)
{
    TxpPLRIRRTemaEditForm *t = tema(24901);
    ASSERT_TRUE(t);
    // The expected division name is read from the view and not written out here, so the test does
    // not depend on how the division is called in the database.
    const QString division = scalar(QStringLiteral("SELECT coalesce((SELECT name FROM vw_divisions WHERE id = 268435457), '')"));
    TxpPLRIRRTemaWorkEditForm w(t);
    w.Reusable = false;
    w.SetWorkingCopy(QStringLiteral("plrirr_tema_works_tmp_3"), 24901, 3);
    ASSERT_TRUE(w.ShowIfUnlocked());
    EXPECT_EQ(w.PositionKey + w.PersonKey + w.DivisionKey, 0);
    // A position one person holds: name and division follow.
    pickKey([&w] { w.sbPosClick(); }, 24901);
    EXPECT_EQ(w.cxPos->text(), QStringLiteral("Начальник отдела 24901"));
    EXPECT_EQ(w.cxFIO->text(), QStringLiteral("полк. ") + scalar(QStringLiteral("SELECT xp_f_get_mid_fio(24911, 1)")));
    EXPECT_EQ(w.cxDivision->text(), division);
    EXPECT_EQ(w.PersonKey, 24911);
    // Held by two: name and division emptied.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO division_personnel (dpid, sdid, mid, positionid) VALUES (24903, 1, 24911, 70124)")),
              QString());
    pickKey([&w] { w.sbPosClick(); }, 70124);
    EXPECT_EQ(w.cxPos->text(), QStringLiteral("Заместитель 70124"));
    EXPECT_EQ(w.cxFIO->text(), QString());
    EXPECT_EQ(w.cxDivision->text(), QString());
    EXPECT_EQ(w.PersonKey, 0);
    // The person among the holders of that position: all three texts.
    pickKey([&w] { w.sbFIOClick(); }, 70123);
    EXPECT_EQ(w.PersonKey, 70123);
    EXPECT_EQ(w.PositionKey, 70124);
    EXPECT_EQ(w.cxFIO->text(), QStringLiteral("полк. ") + scalar(QStringLiteral("SELECT xp_f_get_mid_fio(70123, 1)")));
    EXPECT_EQ(w.cxDivision->text(), division);
    w.CloseWithoutQuestion = true;
    w.close();
}

TEST_F(PLRIRR, AReadOnlyThemePlanHidesSaveAndReturn)
{
    for (const char *section : {"Тематический план ПЛР и ИРР", "План ПЛР и ИРР"}) {
        // The levels are set before the forms are opened. The section itself is put to read
        // access, and its separate administrator section to none.
        m_access.Levels.insert(QString::fromUtf8(section), QStringLiteral("Чтение"));
        m_access.Levels.insert(QString::fromUtf8(section) + QStringLiteral(". Администратор"), QStringLiteral("Нет"));
    }
    TxpPLRIRRTemaEditForm *f = tema(24901);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->SaveButton->isHidden());
    EXPECT_TRUE(f->CloseButton->isHidden());
    EXPECT_FALSE(f->SignPanel->isEnabled());
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Просмотр"));
    closeAll();
    TxpPLRIRREditForm *p = plan(24901);
    ASSERT_TRUE(p);
    // The two forms differ here: a read-only plan keeps its Return button on screen but disabled,
    // whereas the thematic plan hides it.
    EXPECT_FALSE(p->CloseButton->isHidden());
    EXPECT_FALSE(p->CloseButton->isEnabled());
}

TEST_F(PLRIRR, TheListsFilterByYearAndStatusCopyDeleteAndPrint)
{
    auto *list = openList<TxpPLRIRRLookForm>("TxpPLRIRRLookForm");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Планы ПЛР и ИРР"));
    EXPECT_EQ(list->cxStatus->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(list->cxYear->itemText(0), QStringLiteral("Все"));
    // Runs the query the list builds from its current filters and returns "title:status" for each
    // row. Rows before 2040 are left out, so plans already in the database do not disturb the
    // comparison.
    const auto shownTitles = [list] {
        QString sql;
        list->GetSQL(sql);
        QStringList titles;
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql + QStringLiteral(" ORDER BY 1"));
        for (; !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Год"))->AsInteger() >= 2040)
                titles << q->FieldByName(QStringLiteral("Название"))->AsString() + u':' + q->FieldByName(QStringLiteral("Статус"))->AsString();
        return titles;
    };
    EXPECT_EQ(shownTitles().size(), 4);
    // Here index 0 is the entry for all statuses, so the index equals the stored status: 3 picks
    // the approved plans. In the record's own combo box the same status has index 2.
    list->cxStatus->setCurrentIndex(3);
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Утверждён 2041:Утверждён")});
    list->cxStatus->setCurrentIndex(2);
    list->cxYear->setCurrentIndex(list->cxYear->findText(QStringLiteral("2041")));
    // findText gives -1 for a missing year and 0 is the entry for all years, so anything below 1
    // would mean that the next check runs without the intended filter.
    ASSERT_GT(list->cxYear->currentIndex(), 0);
    // Both filters apply together. Plan 24902 is ready as well, but belongs to 2040 and drops out.
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Готов 2041:Готов")});
    // Printed from an empty list: a key of no plan, the tables empty.
    ASSERT_EQ(db().errorOf(QStringLiteral("DELETE FROM plrirr_events; DELETE FROM plrirr")), QString());
    // Needed because the rows were deleted behind the list's back; printing takes the current
    // record, and there must be none.
    list->Refresh();
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) { qobject_cast<TxpReportSectionSelectorForm *>(w)->SaveButtonClick(); });
        list->PrintButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(m_report, QStringLiteral("План ПЛР ИРР"));
    EXPECT_EQ(m_variables.value(QStringLiteral("ApproveChecked")), QStringLiteral("0"));
    // The report tables have to exist even without a plan, and be empty, or the query itself would
    // fail.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT (SELECT count(*) FROM plrirr_report_main_tmp) + (SELECT count(*) FROM plrirr_report_1_tmp)")),
              QStringLiteral("0"));
    closeList();
    auto *temaList = openList<TxpPLRIRRTemaLookForm>("TxpPLRIRRTemaLookForm");
    ASSERT_TRUE(temaList);
    EXPECT_EQ(temaList->windowTitle(),
              QStringLiteral("Тематические планы патентно-лицензионной, изобретательской и рационализаторской работы"));
    EXPECT_TRUE(temaList->AutoRefresh);
    EXPECT_GE(temaList->cxYear->findText(QStringLiteral("2041")), 1);
    EXPECT_EQ(temaList->TableName(), QStringLiteral("plrirr_tema"));
    EXPECT_EQ(temaList->KeyField(), QStringLiteral("plrirrt_id"));
}

TEST_F(PLRIRR, TheRecordsAndTheirDialogsFitTheScreenWithTheirCaptionsWhole)
{
    TxpPLRIRREditForm *p = plan(24901);
    TxpPLRIRRTemaEditForm *t = tema(24901);
    // A page is measured only after it has been made current and its events have run, since the
    // layout of a page not yet shown may not be final. The page number goes into the message, as
    // the form has several.
    for (TxpPLRIRRBaseEditForm *f : std::initializer_list<TxpPLRIRRBaseEditForm *>{p, t}) {
        ASSERT_TRUE(f);
        for (int page = 0; page < f->pcMain->count(); ++page) {
            f->pcMain->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QStringList offences = xp::testing::layoutOffences(f);
            EXPECT_TRUE(offences.isEmpty()) << page << ": " << offences.join(QLatin1Char('\n')).toStdString();
        }
    }
    TxpPLRIRREventEditForm e(p);
    TxpPLRIRRTemaWorkEditForm w(t);
    e.SetWorkingCopy(QStringLiteral("plrirr_events_tmp_1"), 24901, 1);
    w.SetWorkingCopy(QStringLiteral("plrirr_tema_works_tmp_1"), 24901, 1);
    for (TxpEditForm *d : std::initializer_list<TxpEditForm *>{&e, &w}) {
        d->Reusable = false;
        // The key 24901 belongs both to a seeded event and to a seeded work of section 1, so one
        // value opens an existing row in either dialog.
        d->ID = QVariant(qint32(24901));
        ASSERT_TRUE(d->ShowIfUnlocked());
        QCoreApplication::processEvents();
        const QStringList offences = xp::testing::layoutOffences(d);
        EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
        d->CloseWithoutQuestion = true;
        d->close();
    }
}

// The signature edits share the width the form leaves them as it is
// widened and narrowed: (width - 500) div 2 each.
TEST_F(PLRIRR, TheSignatureEditsFollowTheFormsWidth)
{
    TxpPLRIRREditForm *p = plan(24901);
    ASSERT_TRUE(p);
    // The expected widths are (1300 - 500) / 2 = 400 and (1000 - 500) / 2 = 250. The wide step
    // comes first on purpose: minimum widths left at 400 would keep the window from shrinking, so
    // the second step shows that they are reduced too.
    for (const int width : {1300, 1000}) {
        p->resize(width, p->height());
        // A resize may take effect only after events have been handled, so the comparison is
        // retried until the window reports the new width.
        QTRY_COMPARE(p->width(), width);
        for (int n = 1; n <= 3; ++n) {
            const auto &b = p->GetSignBlock(n);
            EXPECT_EQ(b.Position->minimumWidth(), (width - 500) / 2) << width << " block " << n;
            EXPECT_EQ(b.Name->minimumWidth(), (width - 500) / 2) << width << " block " << n;
        }
    }
}

TEST_F(PLRIRR, ADoubleClickOnAWorkOpensIt)
{
    TxpPLRIRRTemaEditForm *f = tema(24901);
    ASSERT_TRUE(f);
    onTab(f, 1);
    ASSERT_TRUE(f->DataGrid->hasDataRows());
    // visualRect is given in viewport coordinates, so the double click must go to the viewport and
    // not to the grid itself. Without a data row the rectangle would be empty, hence the assertion
    // above.
    const QPoint row = f->DataGrid->visualRect(f->DataGrid->model()->index(0, 1)).center();
    xp::testing::ModalDriver d;
    // Queued before the click because the dialog opens from within the mouse event, which does not
    // return until the dialog is closed.
    d.then([](QWidget *w) {
        auto *dialog = qobject_cast<TxpPLRIRRTemaWorkEditForm *>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->cxTitle->toPlainText(), QStringLiteral("Изобретение"));
        dialog->CancelButtonClick();
    });
    QTest::mouseDClick(f->DataGrid->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(d.pending(), 0);
}

TEST_F(PLRIRR, TheStoredTemplatesPrintThePlans)
{
    // The real report engine, its preview read back page by page.
    m_shell.reset(); // the recording shell hands back its predecessor first
    m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, &ShowReportRequest);
    // Waiting in the report code is replaced by handling pending events, so the preview can
    // progress without real delays. The scope guard below puts the default back on leaving the
    // test.
    setReportSleeper([](int) { QCoreApplication::processEvents(); });
    // Closes the preview windows and also clears the prepared pages, so that the second print does
    // not start with the pages of the first.
    const auto closePreviews = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
    };
    const auto done = qScopeGuard([&closePreviews] {
        closePreviews();
        setReportSleeper(nullptr);
    });
    const auto printed = [&closePreviews](const std::function<void()> &Print) {
        // Forgets the previous preview, so the check after printing cannot be satisfied by an old
        // one. The module is looked up again afterwards, as the first print may be what creates
        // it.
        if (TDMReport *dm = DMReportIfExists())
            dm->Preview = nullptr;
        {
            xp::testing::ModalDriver d;
            d.then([](QWidget *w) { qobject_cast<TxpReportSectionSelectorForm *>(w)->SaveButtonClick(); });
            Print();
        }
        TDMReport *dm = DMReportIfExists();
        EXPECT_TRUE(dm && dm->Preview) << "no preview";
        // Runs of white space, line breaks included, become one space, so a phrase is found even
        // when the report wraps it.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QString text;
        // The condition tests the module and the preview again because the EXPECT above does not
        // stop the function; without a preview the text just stays empty and the searches fail.
        for (int i = 0; dm && dm->Preview && i < dm->Preview->pages().pageCount(); ++i)
            for (const auto &o : dm->Preview->pages().page(i).objects)
                text += o.text + u' ';
        // Must follow the loop: it clears the prepared pages from which the text is read.
        closePreviews();
        return text.replace(blanks, QStringLiteral(" "));
    };
    // From here on the local names hide the fixture's plan() and tema() methods inside this test.
    const QString plan = printed([] { PrintPLRIRRPlan(24901); });
    for (const char *part : {"УТВЕРЖДАЮ", "Начальник", "А. Б. Иванов", "СОГЛАСОВАНО", "План 2040", "I. Организация ПЛР и ИРР",
                             "Наименование мероприятий", "Первое", "Четвёртое", "выполнено", "II. Обучение личного состава",
                             "Обучение", "адъюнкты"})
        EXPECT_TRUE(plan.contains(QString::fromUtf8(part))) << part;
    const QString tema = printed([] { PrintPLRIRRTema(24901); });
    // The printed report puts the position first, "инженер, Орлов", unlike the author column of
    // the working copy, which starts with the name.
    for (const char *part : {"ТЕМАТИЧЕСКИЙ ПЛАН", "Темы 2040", "СОГЛАСОВАНО", "В. Г. Петров", "I. Изобретения", "Изобретение",
                             "05.03 - 15.06", "инженер, Орлов", "IV. Рационализаторские предложения", "Предложение", "- 15.06"})
        EXPECT_TRUE(tema.contains(QString::fromUtf8(part))) << part;
    // The theme plan's approval block is off.
    EXPECT_FALSE(tema.contains(QStringLiteral("УТВЕРЖДАЮ")));
}
