// The yearly science report against the real data service and PostgreSQL:
// the record (a new one with its head only, the checks and the status
// transitions, the approved lock, the footnotes, the dates stored null, the
// row sections saved as differences, the signed document in the report's
// own folder, the signature pickers), the list and the print by sections.
#include "ScienceFormFixture.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "LayoutCheck.h"
#include "QStringPrintTo.h"
#include "ScienceReportDirectEditFormUnit.h"
#include "ScienceReportForumsEditFormUnit.h"
#include "ScienceReportLookFormUnit.h"
#include "ScienceReportResultsEditFormUnit.h"
#include "StringList.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "report_frames/xpReportSectionSelectorFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows for the tests, keyed from 24701 up except for a few deliberately larger keys. The deletes
// come first so that a rerun starts clean. Reports are also removed by year, because a report
// created by a test gets a generated key outside the range and would count in the once-per-year
// checks. The setval calls raise the sequences to at least 24800, so the next generated key is
// 24801 or higher and cannot meet a seeded one.
const char *const kReportSql = R"SQL(
DELETE FROM science_report_results WHERE sr_id BETWEEN 24701 AND 24799;
DELETE FROM science_report_oper WHERE science_report BETWEEN 24701 AND 24799;
DELETE FROM science_report_forums WHERE sr_id BETWEEN 24701 AND 24799;
DELETE FROM science_report_trainings WHERE sr_id BETWEEN 24701 AND 24799;
DELETE FROM science_report WHERE id BETWEEN 24701 AND 24799 OR "year" IN (2030, 2031, 2032);
DELETE FROM division_personnel WHERE dpid BETWEEN 24701 AND 24709;
DELETE FROM positions WHERE pid IN (24701, 70001);
DELETE FROM xp_personal_file WHERE mid IN (24711, 24712, 40001);
DELETE FROM people WHERE mid IN (24711, 24712, 40001);
DELETE FROM military_rank WHERE id_mil_rank = 24701;
DELETE FROM dissertations WHERE dis_id BETWEEN 24701 AND 24709;
DELETE FROM science_specialization WHERE sid = 24701;
INSERT INTO science_report (id, "year", title, status, plan_date, agree, agree_date, col1, col1_s, col2, col2_s,
                            footnote1, footnote2, footnote5, plrirr) VALUES
  (24701, 2030, 'Проект 2030', 1, NULL, 1, '2030-12-01', 0, 4, 3, 2, 'Сноска один', NULL, 'Сноска пять', 'ПЛР 2030'),
  (24702, 2030, 'Готов 2030', 2, NULL, 0, NULL, 1, 1, 0, 0, NULL, NULL, NULL, NULL),
  (24703, 2031, 'Утверждён 2031', 3, '2031-12-20', 0, NULL, 0, 0, 0, 0, NULL, NULL, NULL, NULL),
  (24704, 2031, 'Готов 2031', 2, NULL, 0, NULL, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
INSERT INTO science_report_results (srr_id, sr_id, num, title, labor_plan) VALUES
  (24701, 24701, 2, 'Работа Б', '20 ч'), (24702, 24701, 1, 'Работа А', '10 ч');
INSERT INTO science_report_forums (srf_id, sr_id, num, title) VALUES (24701, 24701, 1, 'Штаб округа');
INSERT INTO science_report_trainings (srt_id, sr_id, title) VALUES (24701, 24701, 'Учение «Восток»');
INSERT INTO science_report_oper (id, science_report, tema, start_date, end_date, hours) VALUES
  (24701, 24701, 'Экспертиза', '2030-02-01', '2030-03-01', '40 ч');
INSERT INTO military_rank (id_mil_rank, name, short_title, title) VALUES (24701, 'полковник', 'полк.', 'полковник');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (24711, 'Начальников', 'Пётр', 'Ильич', 'sr24711'), (24712, 'Заместов', 'Иван', 'Олегович', 'sr24712'),
  (40001, 'Старший', 'Олег', 'Юрьевич', 'sr40001');
INSERT INTO xp_personal_file (mid, workstatus, "MilitaryRank") VALUES
  (24711, 'Работает', 24701), (24712, 'Работает', NULL), (40001, 'Работает', 24701);
INSERT INTO positions (pid, name) VALUES (24701, 'Начальник отдела 24701'), (70001, 'Заместитель 70001');
INSERT INTO division_personnel (dpid, sdid, mid, positionid) VALUES
  (24701, 1, 24711, 24701), (24702, 1, 24712, 70001), (24703, 1, 40001, 70001);
INSERT INTO science_specialization (sid, code, name) VALUES (24701, '2.3.1', 'Системный анализ');
INSERT INTO dissertations (dis_id, syid, mid, topic, type, enddate, science_specialization) VALUES
  (24701, NULL, 24711, 'Тема 2030', 'кандидатская', '2030-06-01', 24701),
  (24702, NULL, 24712, 'Тема 2031', 'докторская', '2031-06-01', 24701);
UPDATE dissertations SET syid = (SELECT min(xp_key) FROM school_year) WHERE dis_id BETWEEN 24701 AND 24709;
SELECT setval(pg_get_serial_sequence('science_report', 'id'), GREATEST(24800, (SELECT max(id) FROM science_report)));
SELECT setval(pg_get_serial_sequence('science_report_results', 'srr_id'), GREATEST(24800, (SELECT max(srr_id) FROM science_report_results)));
SELECT setval(pg_get_serial_sequence('science_report_forums', 'srf_id'), GREATEST(24800, (SELECT max(srf_id) FROM science_report_forums)));
SELECT setval(pg_get_serial_sequence('science_report_oper', 'id'), GREATEST(24800, (SELECT max(id) FROM science_report_oper)));
)SQL";

// Queues one "Ок" for a save that is expected to be refused with a single message.
const auto ok = [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); };

} // namespace

// Adds the seeded report rows, the document folders of the tests and a scratch directory to the
// common fixture. Short helpers open a record, put a file on the server and read stored columns
// back.
class ScienceReport : public ScienceFormTest
{
protected:
    void SetUp() override
    {
        SetUpRows(kReportSql);
        // A school year for the dissertations (none in the fixture otherwise).
        if (scalar(QStringLiteral("SELECT count(*) FROM school_year")) == QLatin1String("0"))
            ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (24701, '2030', "
                                                  "'2029-09-01', '2030-08-31'); UPDATE dissertations SET syid = 24701 WHERE dis_id "
                                                  "BETWEEN 24701 AND 24709")),
                      QString());
        // Names the server folders these tests write to. The science_plan folder is among them
        // because one test checks that a plan with the same key as a report keeps its file.
        m_store.emplace(QStringList{QStringLiteral("science_report\\24701"), QStringLiteral("science_report\\24703"),
                                    QStringLiteral("science_plan\\24701")});
        // A file left in one of these folders would show up as the document of a report, so the
        // tests do not start unless they are empty.
        ASSERT_TRUE(m_store->cleared());
    }
    void TearDown() override
    {
        // The runner is set globally and holds a lambda from one test, so it is taken out before
        // another test can open a file dialog.
        xp::setFileDialogRunner(nullptr);
        ScienceFormTest::TearDown();
        m_store.reset();
    }
    // Optional because the entries are built in SetUp with their folder list and released in
    // TearDown, not together with the test object.
    std::optional<OwnStoreEntries> m_store;
    // Id 0 opens a new record. The empty string stands where the read-only test passes "readonly".
    TScienceReportDirectEditForm *open(qint32 Id) { return openForm<TScienceReportDirectEditForm>("science_report", "id", QString(), Id); }
    // The local file name is the same for each call and is overwritten; the name on the server
    // comes from ServerPath. A failed ASSERT leaves this helper but not the calling test.
    void upload(const QString &ServerPath, const QByteArray &Text)
    {
        QFile f(m_dir.filePath(QStringLiteral("upload.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        f.close();
        conn()->UploadFile(f.fileName(), ServerPath, false, nullptr);
    }
    // Columns goes into the SQL as it stands, so expressions such as "agree_date IS NULL" work and
    // read back as t or f. concat_ws skips nulls without leaving an empty place: status 1 with a
    // null plan_date reads "1", not "1|".
    QString stored(qint32 Id, const QString &Columns)
    {
        return scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM science_report WHERE id = %2").arg(Columns).arg(Id));
    }
    // Holds the local files for uploads and is deleted with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
};

TEST_F(ScienceReport, RegisteredWithItsListAndClaimsItsOwnFolder)
{
    // The form is created by its table name and key column, so the cast proves that this pair is
    // registered with the report's edit form.
    TxpEditFormRef record = CreateEditForm(QStringLiteral("science_report"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<TScienceReportDirectEditForm *>(record.get()));
    EXPECT_TRUE(m_modules.FindForm(QStringLiteral("TScienceReportLookForm")));
    // MatchRecordPath gives the key from a folder path, or 0 when the path is not a report folder.
    // The trailing backslash is required, and the folder name has to match from the start of the
    // path, so "xscience_report\\5\\" gives 0 and not 5.
    const struct
    {
        const char *Path;
        int Id;
    } cases[] = {{"science_report\\24701\\", 24701}, {"science_plan\\24701\\", 0}, {"science_report\\24701", 0}, {"xscience_report\\5\\", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TScienceReportDirectEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Id) << c.Path;
    // The reverse of MatchRecordPath: this result, passed back to it, gives 24701 as in the first
    // case above.
    EXPECT_EQ(TScienceReportDirectEditForm::ReportFolder(24701), QStringLiteral("science_report\\24701\\"));
}

TEST_F(ScienceReport, ANewReportHasItsHeadOnlyAndTheYearAndTitleAreChecked)
{
    TScienceReportDirectEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxStatus->currentText(), QStringLiteral("Проект"));
    // The section tabs are hidden while the record has no key, as their rows are stored under the
    // key of the report.
    for (QWidget *s : f->Sections)
        EXPECT_FALSE(f->pcMain->isTabVisible(f->pcMain->indexOf(s)));
    for (QWidget *w : std::initializer_list<QWidget *>{f->cxDate, f->cxScan, f->sbScanUpload, f->SignPanel, f->CommentPanel})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->PrintButton->isHidden());
    // Four digits are not enough ("0000" fails), and neither are two digits, a letter among digits
    // or an empty field. The title is still empty here as well, so the single message also shows
    // that the year is checked first.
    for (const char *year : {"0000", "99", "20a4", ""}) {
        f->cxYear->setText(QString::fromLatin1(year));
        f->MarkChanged();
        EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Неверно задан год.")}) << year;
    }
    f->cxYear->setText(QStringLiteral("2032"));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите название")});
    // Created as "Готов": the stored status of a new record counts as 0.
    setField(f, "title", QStringLiteral("Новый отчёт 2032"));
    // Item index 1 is stored as status 2. A new record may start there directly, as the transition
    // rule sees 0 for its stored status and not 1.
    f->cxStatus->setCurrentIndex(1);
    EXPECT_EQ(save(f), QStringList());
    // plan_date and approve_date were not filled in the form and must arrive as null, hence the
    // two t values after the status.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', status, plan_date IS NULL, approve_date IS NULL) FROM science_report "
                                    "WHERE title = 'Новый отчёт 2032' AND \"year\" = 2032")),
              QStringLiteral("2|t|t"));
}

TEST_F(ScienceReport, TheStatusMovesAlongItsTransitionsOncePerYear)
{
    // The status stored is the item index plus one. Row by row: a draft cannot skip to 3; 24701
    // cannot become 2 because 24702 already is in 2030; 24704 cannot become 3 because 24703
    // already is in 2031; 24702 has no rival in 2030 but lacks a date; an approved report cannot
    // drop straight to 1. 24704 has no date either, so the yearly rule is checked before the date.
    const struct
    {
        qint32 Id;
        int Chosen; // item index
        const char *Message;
    } cases[] = {
        {24701, 2, "Можно перевести только в статус \"Готов\""},
        {24701, 1, "За один год может быть только один план со статусом \"Готов\""},
        {24704, 2, "За один год может быть только один план со статусом \"Утверждён\""},
        {24702, 2, "Для сохранения со статусом \"Утверждён\" укажите дату"},
        {24703, 0, "Можно перевести только в статус \"Готов\""},
    };
    for (const auto &c : cases) {
        TScienceReportDirectEditForm *f = open(c.Id);
        ASSERT_TRUE(f);
        f->cxStatus->setCurrentIndex(c.Chosen);
        f->MarkChanged();
        EXPECT_EQ(save(f, ok), QStringList{QString::fromUtf8(c.Message)}) << c.Id;
        // The refused save must bring the user to the main tab, where the status is.
        EXPECT_EQ(f->pcMain->currentWidget(), f->tcMain);
        // Closing the form discards the refused status, so the next case starts again from the
        // stored row.
        closeAll();
    }
    // With the date but no document.
    TScienceReportDirectEditForm *g = open(24702);
    ASSERT_TRUE(g);
    g->cxStatus->setCurrentIndex(2);
    g->cxDate->setDate(QDate(2030, 12, 25));
    // The date set in cxDate has to be readable through the approval block too, where the
    // signature fields are reached.
    EXPECT_EQ(g->Approve.Date->Date(), QDate(2030, 12, 25));
    // With the date filled the next missing thing is reported: the folder of report 24702 holds no
    // document.
    EXPECT_EQ(save(g, ok), QStringList{QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный документ")});
    closeAll();
    // "Готов" back to "Проект" is allowed; the stored status moves.
    TScienceReportDirectEditForm *h = open(24702);
    // The record was closed and opened again, so the status and date refused above are gone and
    // the form starts from status 2.
    ASSERT_TRUE(h);
    h->cxStatus->setCurrentIndex(0);
    h->MarkChanged();
    EXPECT_EQ(save(h), QStringList());
    EXPECT_EQ(stored(24702, QStringLiteral("status")), QStringLiteral("1"));
}

// An approved report is locked field by field and not as a whole, so the test checks both what is
// disabled and what must stay enabled. A draft is opened afterwards to show that the lock depends
// on the stored status.
TEST_F(ScienceReport, AnApprovedReportOpensLockedButItsStatusAndTabThreeStayEditable)
{
    TScienceReportDirectEditForm *f = open(24703);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxStatus->currentText(), QStringLiteral("Утверждён"));
    for (QWidget *w : std::initializer_list<QWidget *>{f->cxYear, f->cxTitle, f->cxDate, f->sbScanUpload, f->SignPanel, f->CommentPanel,
                                                       f->Sections[0], f->SectionMemos[0], f->SectionMemos[4], f->AddButton})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The status must stay editable, otherwise an approved report could not be moved back to
    // "Готов" and would be locked for good.
    EXPECT_TRUE(f->cxStatus->isEnabled());
    EXPECT_TRUE(f->OperGrid->isEnabled());
    EXPECT_FALSE(f->PrintButton->isHidden());
    for (QWidget *s : f->Sections)
        EXPECT_TRUE(f->pcMain->isTabVisible(f->pcMain->indexOf(s)));
    closeAll();
    TScienceReportDirectEditForm *g = open(24701);
    ASSERT_TRUE(g);
    // The same controls on report 24701, a draft with status 1, are open for editing.
    EXPECT_TRUE(g->cxYear->isEnabled());
    EXPECT_TRUE(g->Sections[0]->isEnabled());
    // The row buttons show on the tabs II to V, "Изменить" not on III.
    g->pcMain->setCurrentWidget(g->Sections[1]);
    // Sections counts from 0 for tab I, so index 1 is tab II, index 2 tab III and index 5 tab VI.
    // The buttons follow the current tab, and tab III needs no "Изменить" because its cells are
    // edited in the grid itself.
    EXPECT_FALSE(g->AddButton->isHidden());
    EXPECT_FALSE(g->EditButton->isHidden());
    g->pcMain->setCurrentWidget(g->Sections[2]);
    EXPECT_FALSE(g->AddButton->isHidden());
    EXPECT_TRUE(g->EditButton->isHidden());
    g->pcMain->setCurrentWidget(g->Sections[5]);
    EXPECT_TRUE(g->AddButton->isHidden());
}

// One memo serves the footnotes of several indicators. Entering an indicator's number edit has to
// keep the text of the one being left and load the text of the one entered, otherwise typing under
// 2 would be lost or land under 5.
TEST_F(ScienceReport, TheFootnoteMemoFollowsTheIndicatorAndEmptyDatesAreStoredNull)
{
    TScienceReportDirectEditForm *f = open(24701);
    ASSERT_TRUE(f);
    // Opens on the footnote of indicator 1 before any number edit has been entered.
    EXPECT_EQ(f->cxFootnote->toPlainText(), QStringLiteral("Сноска один"));
    EXPECT_EQ(f->Agree.Date->Date(), QDate(2030, 12, 1));
    f->cxDBSpinEdit7Enter(2);
    // footnote2 is null in the row and shows as empty text, not as what was left over from
    // indicator 1.
    EXPECT_EQ(f->cxFootnote->toPlainText(), QString());
    f->cxFootnote->setPlainText(QStringLiteral("Сноска два"));
    f->cxDBSpinEdit7Enter(5);
    EXPECT_EQ(f->cxFootnote->toPlainText(), QStringLiteral("Сноска пять"));
    // No other indicator is entered after this edit, so the save itself has to pick up the text
    // still standing in the memo.
    f->cxFootnote->setPlainText(QStringLiteral("Сноска пять, исправлена"));
    // The agreement date cleared: null, though the post sent a value.
    f->Agree.Date->setDate(QDate());
    f->MarkChanged();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(stored(24701, QStringLiteral("footnote1, footnote2, footnote5, agree_date IS NULL")),
              QStringLiteral("Сноска один|Сноска два|Сноска пять, исправлена|t"));
    // The twelve number edits carry their indicator.
    ASSERT_EQ(f->IndicatorEdits.size(), 12);
    // Two edits share an indicator, so the tag agrees with index / 2 + 1: 3 / 2 + 1 = 2 here and
    // 11 / 2 + 1 = 6 for the last edit.
    EXPECT_EQ(f->IndicatorEdits[3]->property("Tag").toInt(), 2);
    EXPECT_EQ(f->IndicatorEdits[11]->property("Tag").toInt(), 6);
}

// Edits tabs II, III and IV in one open record, saves once and reads the tables. Tab V is left
// alone, and its row must survive the save. Until that save the changes live in the form, which
// ResultRows() lets the test count.
TEST_F(ScienceReport, RowSectionsAreSavedAsTheirDifferences)
{
    TScienceReportDirectEditForm *f = open(24701);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ResultRows().size(), 2);
    // The rows are ordered by num and not by key: "Работа А" has num 1 but the later key 24702.
    EXPECT_EQ(f->ResultRows().first().title, QStringLiteral("Работа А"));
    // Tab II: a new row through its dialog, one edited, one removed after "Да".
    f->pcMain->setCurrentWidget(f->Sections[1]);
    {
        xp::testing::ModalDriver d;
        // AddButtonClick blocks while the row dialog is open, so the filling and saving of the
        // dialog is queued before the call.
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TScienceReportResultsEditForm *>(w);
            ASSERT_TRUE(dialog);
            dialog->cxNum->setText(QStringLiteral("3"));
            dialog->cxTitle->setPlainText(QStringLiteral("Работа В"));
            dialog->SaveButton->click();
        });
        f->AddButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // Editing and deleting act on the focused node, so the row is focused first. Item 0 is "Работа
    // А".
    f->GridResults->SetFocusedNode(f->GridResults->Root()->getItem(0));
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TScienceReportResultsEditForm *>(w);
            ASSERT_TRUE(dialog);
            // Proves that the dialog was opened with the focused row and not with the row added
            // just before.
            EXPECT_EQ(dialog->cxTitle->toPlainText(), QStringLiteral("Работа А"));
            dialog->cxLaborFact->setText(QStringLiteral("12 ч"));
            dialog->SaveButton->click();
        });
        f->EditButtonClick();
    }
    // Item 1 is "Работа Б" with num 2; the new row with num 3 stands after it.
    f->GridResults->SetFocusedNode(f->GridResults->Root()->getItem(1));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->DeleteButtonClick();
    }
    // Two seeded rows plus the added one: the answer "Нет" has removed nothing.
    EXPECT_EQ(f->ResultRows().size(), 3);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        f->DeleteButtonClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Удалить запись?")});
    }
    EXPECT_EQ(f->ResultRows().size(), 2);
    // Tab IV: its last row removed.
    f->pcMain->setCurrentWidget(f->Sections[3]);
    // The section has a single seeded row, so deleting it also covers a save that leaves a section
    // empty.
    f->GridForums->SetFocusedNode(f->GridForums->Root()->getItem(0));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        f->DeleteButtonClick();
    }
    // Tab III: a new row needs its topic and dates; removed without a question.
    clickTab(f->pcMain, f->Sections[2]);
    // On tab III the button adds a row straight into the grid and focuses it, without a dialog.
    // The node is kept, as the cells are filled step by step below.
    QTest::mouseClick(f->AddButton, Qt::LeftButton);
    TcxTreeListNode *oper = f->OperGrid->GetFocusedNode();
    ASSERT_TRUE(oper);
    // The missing values are reported one at a time: topic, start date, end date. Each refused
    // save leaves the row in place, so the next cell can be filled.
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите тему")});
    // The refusal also brings up the tab on which the value is missing.
    EXPECT_EQ(f->pcMain->currentWidget(), f->Sections[2]);
    EXPECT_TRUE(xp::testing::typeIntoCell(f->OperGrid, f->OperTemaCol, oper, QStringLiteral("Анализ")));
    EXPECT_TRUE(xp::testing::typeIntoCell(f->OperGrid, f->OperHoursCol, oper, QStringLiteral("16 ч")));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите дату начала")});
    EXPECT_TRUE(xp::testing::typeIntoCell(f->OperGrid, f->OperStartCol, oper, QStringLiteral("01.05.2030")));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите дату окончания")});
    EXPECT_TRUE(xp::testing::typeIntoCell(f->OperGrid, f->OperEndCol, oper, QStringLiteral("20.05.2030")));
    // Clicks a cell of the first row to move the focus off the new row. Without it the delete
    // below would remove the row just typed and keep the seeded "Экспертиза".
    QTest::mouseClick(f->OperGrid->viewport(), Qt::LeftButton, {},
                      f->OperGrid->CellRect(f->OperGrid->LeftCol(), f->OperGrid->Root()->getItem(0)->Row()).center());
    ASSERT_EQ(f->OperGrid->GetFocusedNode(), f->OperGrid->Root()->getItem(0));
    {
        xp::testing::ModalDriver d;
        f->DeleteButtonClick();
        // No answer was queued and no window may appear, unlike the delete on the tabs with row
        // dialogs.
        EXPECT_TRUE(d.seen().isEmpty());
    }
    EXPECT_EQ(save(f), QStringList());
    // Row 2 is gone, row 1 carries the new labor_fact and row 3 was added. The colon after "Работа
    // В" shows that its labor_fact is an empty string: concat_ws would have dropped a null
    // together with its separator.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', num, title, labor_fact), ' ' ORDER BY num) FROM science_report_results "
                                    "WHERE sr_id = 24701")),
              QStringLiteral("1:Работа А:12 ч 3:Работа В:"));
    // The edited row still has its old key, so it was updated in place and not deleted and
    // inserted again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_report_results WHERE srr_id = 24702")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_report_forums WHERE sr_id = 24701")), QStringLiteral("0"));
    // The seeded task is deleted and the typed one stored, with 01.05.2030 from the cell arriving
    // as the date 2030-05-01.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', tema, start_date, end_date, hours), ' ') FROM science_report_oper "
                                    "WHERE science_report = 24701")),
              QStringLiteral("Анализ:2030-05-01:2030-05-20:16 ч"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_report_trainings WHERE sr_id = 24701")), QStringLiteral("1"));
}

TEST_F(ScienceReport, AReadOnlyReportOpensNoEditorInItsOperativeTasks)
{
    // As a list the user may only read opens it.
    auto *f = openForm<TScienceReportDirectEditForm>("science_report", "id", QStringLiteral("readonly"), 24701);
    ASSERT_TRUE(f);
    // Checked first, because the refusals below mean something only if the table really was opened
    // read-only.
    ASSERT_TRUE(f->Table->ReadOnly);
    clickTab(f->pcMain, f->Sections[2]);
    TcxTreeListNode *n = f->OperGrid->Root()->getItem(0);
    ASSERT_TRUE(n);
    // Covers two text columns and a date column, since a column with a different kind of editor
    // could open it by another way.
    for (TcxTreeListColumn *c : {f->OperTemaCol, f->OperHoursCol, f->OperStartCol}) {
        SCOPED_TRACE(c->ItemIndex());
        EXPECT_EQ(xp::testing::openCell(f->OperGrid, c, n), nullptr);
        // Typing must be refused as well as the opening of the editor; the value is a valid date,
        // so the date column has no other reason to reject it.
        EXPECT_FALSE(xp::testing::typeIntoCell(f->OperGrid, c, n, QStringLiteral("01.01.2031")));
    }
    // The node still holds the seeded values, so nothing was changed on the screen either.
    EXPECT_EQ(n->getValue(f->OperTemaCol->ItemIndex()).toString(), QStringLiteral("Экспертиза"));
    EXPECT_EQ(n->getValue(f->OperHoursCol->ItemIndex()).toString(), QStringLiteral("40 ч"));
}

// Emptied cells and cells left alone must both reach the table as null. The query wraps the
// columns in coalesce with "-", because concat_ws would skip a null and the positions could no
// longer be told apart.
TEST_F(ScienceReport, AnOperativeTaskTextEmptiedIsStoredAsNull)
{
    TScienceReportDirectEditForm *f = open(24701);
    ASSERT_TRUE(f);
    clickTab(f->pcMain, f->Sections[2]);
    TcxTreeListNode *n = f->OperGrid->Root()->getItem(0);
    ASSERT_TRUE(n);
    // Hours starts as "40 ч", so this overwrites a stored value with nothing, while the goal below
    // goes from null to a text.
    EXPECT_TRUE(xp::testing::typeIntoCell(f->OperGrid, f->OperHoursCol, n, QString()));
    EXPECT_TRUE(xp::testing::typeIntoCell(f->OperGrid, f->OperGoalCol, n, QStringLiteral("Оценка")));
    EXPECT_EQ(save(f), QStringList());
    // The emptied hours and the texts never typed are null; the typed goal is stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', tema, coalesce(goal, '-'), coalesce(hours, '-'), coalesce(task, '-'), "
                                    "coalesce(result, '-'), coalesce(document, '-'), coalesce(contractor, '-')) "
                                    "FROM science_report_oper WHERE id = 24701")),
              QStringLiteral("Экспертиза|Оценка|-|-|-|-|-"));
}

// Follows one document through its life: found in the folder, replaced locally, sent at the save,
// then deleted. Choosing a file is held back until the save, while deleting reaches the server
// immediately.
TEST_F(ScienceReport, TheDocumentLivesInTheReportsOwnFolderAndIsSentOnlyAtTheSave)
{
    // A science plan with the same key keeps its signed document.
    upload(QStringLiteral("science_plan\\24701\\План подписан.txt"), "план");
    upload(QStringLiteral("science_report\\24701\\Отчёт старый.txt"), "старый");
    TScienceReportDirectEditForm *f = open(24701);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("Отчёт старый.txt"));
    const QString local = m_dir.filePath(QStringLiteral("Отчёт новый.txt"));
    {
        // The inner block closes the file, so its contents are on disk before the form reads them.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("новый");
    }
    // Answers the file dialog with the prepared path. The path is captured by value, since the
    // runner stays set until TearDown, after this function has returned.
    xp::setFileDialogRunner([local](QFileDialog &) { return local; });
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        // The question comes up because the folder already holds a document for this report.
        f->sbScanUploadClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Заменить файл на сервере?")});
    }
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("Отчёт новый.txt"));
    EXPECT_TRUE(f->ScanPending);
    // The form shows the new name while the server still has the old file; leaving without a save
    // would therefore lose nothing there.
    EXPECT_EQ(listing(QStringLiteral("science_report\\24701")), QStringList{QStringLiteral("Отчёт старый.txt")});
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        // The name shown belongs to a file the server does not have yet, so a download is refused
        // until the changes are saved.
        f->sbScanDownloadClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Для скачивания файла с сервера сохраните изменения")});
    }
    EXPECT_EQ(save(f), QStringList());
    // The save replaces the document: the old file goes although the new one has a different name,
    // and the folder is left with one entry.
    EXPECT_EQ(listing(QStringLiteral("science_report\\24701")), QStringList{QStringLiteral("Отчёт новый.txt")});
    closeAll();
    // Deleted at once, the plan's file untouched.
    TScienceReportDirectEditForm *g = open(24701);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cxScan->text(), QStringLiteral("Отчёт новый.txt"));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        // No save follows this call, and the listing below is already empty.
        g->sbScanDeleteClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Удалить файл с сервера?")});
    }
    EXPECT_EQ(g->cxScan->text(), QString());
    EXPECT_EQ(listing(QStringLiteral("science_report\\24701")), QStringList());
    EXPECT_EQ(listing(QStringLiteral("science_plan\\24701")), QStringList{QStringLiteral("План подписан.txt")});
    closeAll();
    // A new record takes no document until it is saved.
    TScienceReportDirectEditForm *fresh = open(0);
    ASSERT_TRUE(fresh);
    // A driver without queued answers, there to record any window. The upload must neither ask nor
    // open anything, as a folder is named by the key that a new record lacks.
    xp::testing::ModalDriver d;
    fresh->sbScanUploadClick();
    EXPECT_TRUE(d.seen().isEmpty());
    EXPECT_FALSE(fresh->ScanPending);
}

TEST_F(ScienceReport, ApprovingWithDateAndDocumentSaves)
{
    // The document is put in place before the form is opened, since the form takes the name it
    // shows from the report's folder.
    upload(QStringLiteral("science_report\\24703\\Скан.txt"), "скан");
    // The other approved report of 2031 back to "Готов" first.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE science_report SET status = 2 WHERE id = 24703")), QString());
    // With 24703 set to 2 in the table, 24704 has to leave that status too, so that 2031 does not
    // hold two "Готов" reports. Plain SQL is used, as the form would apply its own transition
    // checks.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE science_report SET status = 1 WHERE id = 24704")), QString());
    TScienceReportDirectEditForm *f = open(24703);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("Скан.txt"));
    f->cxStatus->setCurrentIndex(2);
    f->MarkChanged();
    EXPECT_EQ(save(f), QStringList());
    // approve_date was null and now equals plan_date: approving copies the date of the document
    // into it.
    EXPECT_EQ(stored(24703, QStringLiteral("status, plan_date, approve_date")), QStringLiteral("3|2031-12-20|2031-12-20"));
}

// Drives the pickers of one signature block through three cases: a position with one holder, a
// position with two, and a person chosen among the holders. The texts and the keys are checked
// together, because the texts are stored and the keys limit the next picker.
TEST_F(ScienceReport, SignaturePickersFillPositionAndName)
{
    TScienceReportDirectEditForm *f = open(24701);
    ASSERT_TRUE(f);
    // The tick enables the fields of its own block and leaves the other signature blocks as they
    // were.
    f->Approve.Check->setChecked(true);
    EXPECT_TRUE(f->Approve.Position->isEnabled());
    EXPECT_FALSE(f->Sign.Position->isEnabled());
    // Builds a handler that finds the row with Key in the picker and confirms it. Key and the
    // Caption pointer are captured by value, because the handler runs after pickRow has returned;
    // Caption may be null when the title is of no interest.
    const auto pickRow = [](const QString &Key, QString *Caption = nullptr) {
        return [Key, Caption](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            if (Caption)
                *Caption = picker->windowTitle();
            const int r = int(keysOf(picker).indexOf(Key));
            // A key that is not offered gives -1. Stopping here keeps an invalid row number from
            // reaching the grid.
            ASSERT_GE(r, 0) << Key.toStdString();
            picker->DataGrid->setCurrentRecord(r);
            picker->ConfirmSelection();
        };
    };
    // A position held by one person fills the name, by two empties it.
    QString caption;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then(pickRow(QStringLiteral("24701"), &caption));
        // Argument 1 selects the approval block, as the checks on Approve below show.
        f->SelectSignPosition(1);
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(caption, QStringLiteral("Выбор должности"));
    EXPECT_EQ(f->Approve.Position->text(), QStringLiteral("Начальник отдела 24701"));
    // Built from the short rank title, the last name and two initials: "полк.", "Начальников",
    // then "П. И." from Пётр Ильич.
    EXPECT_EQ(f->Approve.Name->text(), QStringLiteral("полк. Начальников П. И."));
    EXPECT_EQ(f->Approve.PersonKey, 24711);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then(pickRow(QStringLiteral("70001")));
        // Position 70001 is held by 24712 and 40001. With two candidates nobody is chosen, and the
        // name and key of the earlier person must go, or they would stand beside a position that
        // person does not hold.
        f->SelectSignPosition(1);
    }
    EXPECT_EQ(f->Approve.Position->text(), QStringLiteral("Заместитель 70001"));
    EXPECT_EQ(f->Approve.Name->text(), QString());
    EXPECT_EQ(f->Approve.PersonKey, 0);
    // The person picker, limited to the chosen position: a person key above
    // 32767 and a position key above 65535 come back whole.
    QStringList offered;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Notes the keys on offer before confirming, since the list cannot be read after the
        // picker has closed. pickRow is then called at once on the same window.
        d.then([&offered, &caption, pickRow](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = keysOf(picker);
            pickRow(QStringLiteral("40001"), &caption)(w);
        });
        f->SelectSignPerson(1);
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(caption, QStringLiteral("Выбор отрудника"));
    // Sorted because the test is about who is offered, not about the order. 24711 must be missing,
    // as he holds the other position.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("24712"), QStringLiteral("40001")}));
    EXPECT_EQ(f->Approve.PersonKey, 40001);
    EXPECT_EQ(f->Approve.PositionKey, 70001);
    EXPECT_EQ(f->Approve.Name->text(), QStringLiteral("полк. Старший О. Ю."));
    EXPECT_EQ(f->Approve.Position->text(), QStringLiteral("Заместитель 70001"));
    EXPECT_EQ(save(f), QStringList());
    // The tick and the two visible texts are what is stored here, so the report keeps the wording
    // chosen at this time.
    EXPECT_EQ(stored(24701, QStringLiteral("approve, approve_position_title, approve_fio_title")),
              QStringLiteral("1|Заместитель 70001|полк. Старший О. Ю."));
}

// Takes the list through its registered entry, as the shell would, then filters it and tries a
// delete. The filter boxes take effect when the refresh button is clicked.
TEST_F(ScienceReport, TheListFiltersByYearAndStatusAndRefusesToDeleteAnApprovedReport)
{
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TScienceReportLookForm"));
    ASSERT_TRUE(entry);
    xp::TFormRequest r;
    r.Name = QStringLiteral("TScienceReportLookForm");
    // Create returns a plain pointer; the test takes ownership so that the list is destroyed when
    // the test ends.
    std::unique_ptr<TScienceReportLookForm> list(qobject_cast<TScienceReportLookForm *>(entry->Create(r)));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Отчеты по научным работам"));
    EXPECT_EQ(list->TableName(), QStringLiteral("science_report"));
    EXPECT_EQ(list->AccessObject, QStringLiteral("Отчеты по научной работе"));
    list->show();
    entry->Refresh(list.get());
    EXPECT_EQ(list->cxYear->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(list->cxYear->currentIndex(), 0);
    EXPECT_EQ(list->cxStatus->currentText(), QStringLiteral("Все"));
    // The years descending after "Все".
    QStringList years;
    // Starts at 1 to pass over "Все".
    for (int i = 1; i < list->cxYear->count(); ++i)
        years << list->cxYear->itemText(i);
    // Compares the places of two seeded years, so reports of other years in the database do not
    // disturb the check.
    EXPECT_TRUE(years.indexOf(QStringLiteral("2031")) >= 0 && years.indexOf(QStringLiteral("2031")) < years.indexOf(QStringLiteral("2030")));
    // Gives "title|status" for the seeded key range, taken from columns 2 and 3 of the table with
    // the key in column 0. Reports outside 24701 to 24799 are left out, which keeps the counts
    // below stable.
    const auto listed = [&list] {
        QStringList out;
        const xp::MemTable *t = list->DataSource()->MemTable();
        for (int i = 0; i < t->recordCount(); ++i)
            if (t->text(i, 0).toInt() >= 24701 && t->text(i, 0).toInt() <= 24799)
                out << t->text(i, 2) + QLatin1Char('|') + t->text(i, 3);
        return out;
    };
    EXPECT_EQ(listed().size(), 4);
    // "Все" takes index 0, so here the index equals the status: 3 is "Утверждён". In the record
    // form, which has no "Все", the same status is index 2.
    list->cxStatus->setCurrentIndex(3);
    list->bRefresh->click();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Утверждён 2031|утверждён")});
    ASSERT_TRUE(SelectComboByKey(list->cxYear, 2030));
    list->cxStatus->setCurrentIndex(0);
    list->bRefresh->click();
    // The year 2030 has the seeded reports 24701 and 24702. The status box was set back to "Все"
    // first, otherwise its filter would still hide both.
    EXPECT_EQ(listed().size(), 2);
    // An approved report is kept.
    ASSERT_TRUE(SelectComboByKey(list->cxYear, 0));
    list->bRefresh->click();
    // The year filter had to be lifted before this: 24703 belongs to 2031 and could not be found
    // in a list limited to 2030.
    list->DataSource()->LocateID(24703);
    ASSERT_EQ(list->DataSource()->CurrentID(), 24703);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Two answers are queued: "Да" for the delete question and "Ок" for the refusal that
        // follows it.
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Ок"));
        list->DeleteButtonClick();
        EXPECT_TRUE(texts(d).contains(QStringLiteral("Отчёт со статусом \"Утверждён\" удалять нельзя")));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_report WHERE id = 24703")), QStringLiteral("1"));
}

// The shell's callback catches the report requests, so the test can look at the parameters passed
// and at the temporary tables filled for the report. It covers a cancelled print, a print with one
// section off and a second print for another year.
TEST_F(ScienceReport, ThePrintFillsItsTablesAndRunsWithTheSectionFlags)
{
    QList<xp::TReportRequest> runs;
    QMap<QString, QString> variables, flags;
    // variables and flags are merged over the runs, a later value replacing an earlier one under
    // the same name; runs keeps the requests apart.
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &R) {
        runs << R;
        variables.insert(paramsOf(R.Params));
        flags.insert(paramsOf(R.TextParams));
    });
    // A temporary table lives as long as its connection. One left by an earlier print would spoil
    // the check that a cancelled print makes none.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_rpt_sr1"));
    // The list as the user opens it; a report printed by its row and "Печать".
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TScienceReportLookForm"));
    ASSERT_TRUE(entry);
    xp::TFormRequest r;
    r.Name = QStringLiteral("TScienceReportLookForm");
    std::unique_ptr<TScienceReportLookForm> list(qobject_cast<TScienceReportLookForm *>(entry->Create(r)));
    ASSERT_TRUE(list);
    list->show();
    entry->Refresh(list.get());
    // Prints as a user does: puts the list on the record, then clicks the button. The current key
    // is asserted first, since a failed search would print some other report.
    const auto print = [&list](qint32 Id) {
        list->DataSource()->LocateID(Id);
        ASSERT_EQ(list->DataSource()->CurrentID(), Id);
        ASSERT_TRUE(list->PrintButton->isVisible() && list->PrintButton->isEnabled());
        QTest::mouseClick(list->PrintButton, Qt::LeftButton);
    };
    // Cancelled: nothing made, nothing run.
    QStringList captions;
    {
        xp::testing::ModalDriver d;
        d.then([&captions](QWidget *w) {
            auto *selector = qobject_cast<TxpReportSectionSelectorForm *>(w);
            ASSERT_TRUE(selector);
            // The sections are all ticked when the selector opens, so confirming it unchanged
            // prints the whole report.
            for (QCheckBox *b : selector->SectionBoxes()) {
                captions << b->text();
                EXPECT_TRUE(b->isChecked());
            }
            QTest::mouseClick(selector->CancelButton, Qt::LeftButton);
        });
        print(24701);
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(captions.size(), 11);
    EXPECT_EQ(captions.first(), QStringLiteral("Главная"));
    EXPECT_TRUE(runs.isEmpty());
    // In pg_class the persistence "t" marks temporary tables, so a permanent table of that name
    // would not be counted.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'tmp_rpt_sr1' AND relpersistence = 't'")),
              QStringLiteral("0"));
    // Printed with section III unticked.
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            auto *selector = qobject_cast<TxpReportSectionSelectorForm *>(w);
            ASSERT_TRUE(selector);
            // Index 0 is the main page "Главная", so index 3 is section III.
            QCheckBox *third = selector->SectionBoxes().at(3);
            // Clicks near the left edge at half height, on the box itself. The default click goes
            // to the middle of the widget, which may lie beyond the caption, where a check box
            // does not react.
            QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(8, third->height() / 2));
            ASSERT_FALSE(third->isChecked());
            QTest::mouseClick(selector->SaveButton, Qt::LeftButton);
        });
        print(24701);
    }
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().Name, QStringLiteral("Отчет по научной работе ДЖИР"));
    // The unticked section arrives as "0" and the others as flags too: eleven flags for the eleven
    // boxes, so none is left out of the request.
    EXPECT_EQ(flags.value(QStringLiteral("Section3Visible")), QStringLiteral("0"));
    EXPECT_EQ(flags.value(QStringLiteral("Section2Visible")), QStringLiteral("1"));
    EXPECT_EQ(flags.size(), 11);
    EXPECT_EQ(variables.value(QStringLiteral("AgreeChecked")), QStringLiteral("1"));
    EXPECT_EQ(variables.value(QStringLiteral("ApproveChecked")), QStringLiteral("0"));
    // The expected text is made with the same formatting function, so the check is about the right
    // date being passed and not about its wording.
    EXPECT_EQ(variables.value(QStringLiteral("AgreeDate")), DocumentDateText(xp::dateToDays(QDate(2030, 12, 1))));
    // Report 24701 has no plan_date; the variable is an empty text.
    EXPECT_EQ(variables.value(QStringLiteral("ApproveDate")), QString());
    EXPECT_TRUE(variables.contains(QStringLiteral("GOU_Name")));
    // col1 0 and col1_s 4 print as "4"; both numbers with a slash.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT column1, column2, plrirr FROM tmp_rpt_sr1")), QStringLiteral("4|3/2|ПЛР 2030"));
    // Footnotes 1 and 5 marked in indicator order.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT f1, f2, f5, f6 FROM tmp_rpt_sr11")), QStringLiteral("*|~|**|~"));
    // In these results "~" stands for null, "|" parts the columns and ";" the rows. The table
    // opens with one blank row. The asterisks count the footnotes present and not the indicators,
    // so footnote 5, the second one, gets two.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT num, f, note FROM tmp_rpt_sr1f")),
              QStringLiteral("~|~|~;1|*|Сноска один;5|**|Сноска пять"));
    EXPECT_EQ(onConnection(QStringLiteral("SELECT tema, hours FROM tmp_rpt_sr3")), QStringLiteral("Экспертиза|40 ч"));
    // Two dissertations are seeded, ending in 2030 and 2031; the end date has to match the year of
    // the report.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT topic FROM tmp_rpt_sr7")), QStringLiteral("Тема 2030"));
    EXPECT_EQ(onConnection(QStringLiteral("SELECT (SELECT count(*) FROM science_report_results_tmp) || '|' || (SELECT count(*) FROM "
                                          "science_report_forums_tmp) || '|' || (SELECT count(*) FROM science_report_trainings_tmp)")),
              QStringLiteral("2|1|1"));
    // A report of another year: its own year's dissertations.
    {
        // The selector is confirmed unchanged for a second report on the same connection, where
        // the tables of the first print already exist.
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) { QTest::mouseClick(qobject_cast<TxpReportSectionSelectorForm *>(w)->SaveButton, Qt::LeftButton); });
        print(24703);
    }
    // One topic and not two: the second print replaces the earlier contents instead of adding to
    // them.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT topic FROM tmp_rpt_sr7")), QStringLiteral("Тема 2031"));
    // Report 24703 has no footnotes, so the blank first row is the single one left.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM tmp_rpt_sr1f")), QStringLiteral("1"));
}

TEST_F(ScienceReport, TheRecordFitsTheScreenWithItsCaptionsWhole)
{
    TScienceReportDirectEditForm *f = open(24701);
    ASSERT_TRUE(f);
    // A page of a tab widget gets its real geometry when it is shown, so the pages are brought up
    // one after another and checked separately.
    for (int page = 0; page < f->pcMain->count(); ++page) {
        f->pcMain->setCurrentIndex(page);
        // Without this the check could run before the layout of the page just selected has
        // settled.
        QCoreApplication::processEvents();
        const QStringList offences = xp::testing::layoutOffences(f);
        EXPECT_TRUE(offences.isEmpty()) << page << ": " << offences.join(QLatin1Char('\n')).toStdString();
    }
}
