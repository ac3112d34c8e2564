// The list of demands: its filters and query, the delete guard and cascade
// with the demand's files, the copy with its dialog.
#include "QualifDemandFixture.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "QDemandCloneSelectorUnit.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpUtilUnit.h"
#include "xpQDemandLookFormUnit.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

namespace qdtest {
namespace {

// Curricula on the first demand, the second demand's time budget and
// practice hours, a profession of the first standard out of use with its
// KT project, and a KT project of the third demand's profession.
const char *const LookFixtureSQL = R"SQL(
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (14801, 'План Б', 14701), (14802, 'План А', 14701);
UPDATE qualif_demands SET st_time_budget = 1234.56, file_name = 'РУП-2.pdf', state = NULL WHERE q_demand_id = 14702;
UPDATE qualif_demands SET state = 3 WHERE q_demand_id = 14703;
UPDATE edu_direction SET p_mastering_y = 1, p_mastering_m = 2, p_mastering_w = 3 WHERE edu_direct_id = 14522;
INSERT INTO q_demand_practice (q_practice_id, q_demand_id, cid, tlid, laborcontent, hours, weeks_duration, practice_type)
  VALUES (14791, 14702, 14584, 1, 3, 108, 2, 1);
INSERT INTO qualif_summary (q_demand_id, eyid, weeks_total, confirmed, weeks_oop, training_weeks, training_hours,
                            auditori_hours, independ_hours, reserve)
  VALUES (14702, 1, 52, 7, 40.5, 1, 54, 96, 24, 2);
INSERT INTO q_demand_processes (q_demand, process, weeks, week_start, day_of_week, eyid) VALUES (14702, 1, 17, 1, 1, 1);
INSERT INTO q_demand_req (q_demand_id, cid, labour_intensity) VALUES (14702, 14582, 2);
INSERT INTO q_demand_tsu (q_demand_id, cid, labour_intensity) VALUES (14702, 14581, 1);
INSERT INTO q_demand_ovp (q_demand_id, cid, labour_intensity, hours) VALUES (14702, 14583, 1, 36);
INSERT INTO q_gos_attestat (q_demand_id, tlid, att_disciplines, laborcontent, hours) VALUES (14702, 1, '{14584}', 4, 144);
INSERT INTO militaryprofession (mpid, name, shortname, specialization, edu_direct_id, status) VALUES
  (14540, 'Архивная АСУ', 'АР', '', 14521, 5);
INSERT INTO xp_kt_proekt (id, kt_maket, name, num, mpid, status, range_volume) VALUES
  (14605, 14599, 'КТ архивной', '5', 14540, 1, false), (14606, 14599, '', '6', 14539, 1, false);
)SQL";

// The tests share the base fixture's rows plus LookFixtureSQL and one list form held in m_list.
// The helpers look at the list from two sides: keysOf and columnOf run the SQL text the form
// builds from its present filters, so they follow a filter change at once, while rowsShown counts
// the rows the form last loaded and changes after a refresh.
class QDemandLook : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: LookFixtureSQL updates demands 14702 and 14703 and
        // hangs curricula on 14701, none of which it inserts itself.
        QualifDemandTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(LookFixtureSQL));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a broken fixture
        // statement shows up here with the database's message and not as a puzzling mismatch
        // later.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The form is destroyed before the base tears down, so it does not outlive what the base
        // class set up for it.
        m_list.reset();
        QualifDemandTest::TearDown();
    }
    // Builds the form through the registry by its name. The returned pointer is borrowed: m_list
    // owns the form, and a second call destroys the earlier one. A form of another type gives
    // nullptr, which is why callers assert the result before using it.
    TxpQDemandLookForm *openList()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("CreateQDemandLookForm");
        request.TableName = QStringLiteral("qualif_demands");
        request.KeyField = QStringLiteral("q_demand_id");
        m_list.reset(m_registry.CreateForm(request));
        auto *list = qobject_cast<TxpQDemandLookForm *>(m_list.get());
        // EXPECT and not ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        list->show();
        // Set ahead of Refresh, so the setting already holds for that load.
        list->DataSource()->ShowIndicator = false;
        list->Refresh();
        return list;
    }
    // The keys the list's query answers, in key order.
    QString keysOf(TxpQDemandLookForm *List)
    {
        // The form's text is wrapped as a subquery, so it has to stay a single select without a
        // closing semicolon and has to expose q_demand_id. The sorted aggregate makes the answer
        // independent of the list's own row order.
        QString sql;
        List->GetSQL(sql);
        return scalar(QStringLiteral("select string_agg(q_demand_id::text, ',' order by q_demand_id) from (") + sql
                      + QStringLiteral(") t"));
    }
    // Reads one column of one demand from the form's query. The name is put in double quotes
    // because the columns carry Russian captions with spaces and dots. NULL comes back as
    // "<null>", which keeps it apart from an empty string: the tests expect "" for the study term
    // of 14703 but "<null>" for the curricula of 14702. A demand the filters exclude yields no row
    // at all.
    QString columnOf(TxpQDemandLookForm *List, int Id, const QString &Column)
    {
        QString sql;
        List->GetSQL(sql);
        return scalar(QStringLiteral("select coalesce(\"") + Column + QStringLiteral("\"::text, '<null>') from (") + sql
                      + QStringLiteral(") t where q_demand_id = ") + QString::number(Id));
    }
    int rowsShown(TxpQDemandLookForm *List) { return List->DataSource()->MemTable()->recordCount(); }
    // UploadFile takes the name of a local file, so the content first goes into a temporary
    // directory that is removed when the helper returns. A failed ASSERT leaves this helper but
    // not the calling test.
    void storeFile(const QString &Path)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("f.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("план");
        // Closing flushes the buffered bytes to disk; before that the upload could read an empty
        // file.
        file.close();
        dm().qdmConnection()->UploadFile(file.fileName(), Path, false);
    }
    // Counts the entries in the demand's store folder. The tests rely on 0 for a demand that had
    // no files stored, such as 14710.
    int filesIn(int Id)
    {
        TStringList files;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("q_demand\\") + QString::number(Id), files);
        return files.Count();
    }
    // Owner of the form; pointers from openList are valid until the next openList or TearDown.
    std::unique_ptr<QWidget> m_list;
};

// Checks the database function, not the form. The last digit picks the word, except that 11 to 14
// take the third form by their last two digits: 101 ends in 01 and gives "год", while 111 ends in
// 11 and gives "лет". Zero takes the third form too.
TEST_F(QDemandLook, PluralFormTakesTheRussianFormOfTheNumber)
{
    const struct
    {
        int n;
        const char *expected;
    } cases[] = {{1, "год"}, {2, "года"}, {4, "года"}, {5, "лет"}, {11, "лет"}, {12, "лет"}, {14, "лет"},
                 {21, "год"}, {22, "года"}, {25, "лет"}, {101, "год"}, {111, "лет"}, {0, "лет"}};
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("select plural_form(%1, 'год', 'года', 'лет')").arg(c.n)).toStdString(), c.expected)
            << c.n;
}

TEST_F(QDemandLook, FiltersStartOnAllLevelsAllDirectionsAndCurrentDemands)
{
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle().toStdString(), "Рабочий учебный план");
    QStringList levels;
    // Text and key are joined, so one comparison covers the captions, their keys and their order.
    for (int i = 0; i < list->cbLevel->count(); ++i)
        levels << list->cbLevel->itemText(i) + QLatin1Char('=') + QString::number(ItemKey(list->cbLevel, i));
    EXPECT_EQ(levels.join(u',').toStdString(), "Все=0,ВО=1,СПО=2,ДПО=3");
    EXPECT_EQ(list->cbLevel->currentText().toStdString(), "Все");
    EXPECT_EQ(list->cxCbxTrDirect->currentText().toStdString(), "Все");
    // Entry 0 is "Все", so the first real direction stands at index 1.
    EXPECT_EQ(list->cxCbxTrDirect->itemText(1).toStdString(), "09.05.01 Применение и эксплуатация АСУ");
    QStringList states;
    for (int i = 0; i < list->cxCbxStatus->count(); ++i)
        states << list->cxCbxStatus->itemText(i);
    EXPECT_EQ(states.join(u',').toStdString(), "все,действующий,закрыт,архив,проект");
    // The status filter compares coalesce(qd.state,0), as the tail checked in the next test shows.
    // The NULL state of 14702 therefore counts as 0 and still belongs to the current demands,
    // while 14703 with state 3 drops out.
    EXPECT_EQ(list->cxCbxStatus->currentText().toStdString(), "действующий");
    // The current demands, the empty status among them; the archived one not.
    EXPECT_EQ(keysOf(list).toStdString(), "14701,14702");
    // The form's loaded rows have to agree with the query run separately above.
    EXPECT_EQ(rowsShown(list), 2);
}

TEST_F(QDemandLook, FiltersNarrowTheListInTheirOrder)
{
    // Adds a closed demand (state 2), a draft (state 4) and one more current demand (state 1), so
    // that each status entry has something to find. The rows go in before the list opens.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO qualif_demands (q_demand_id, mpid, d_num, state) VALUES "
                                 "(14704, 14533, 'ДПО-1', 2), (14705, 14535, 'БП-1', 4), (14706, 14538, 'БС-1', 1);"
                                 "UPDATE edu_direction SET program_level = NULL WHERE edu_direct_id = 14525;"))
                    .isEmpty());
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    const struct
    {
        int level;
        int direction;
        int status;
        const char *keys;
    } cases[] = {
        {0, 0, 0, "14701,14702,14703,14704,14705,14706"},
        {0, 0, 1, "14701,14702,14706"},
        {0, 0, 2, "14704"},
        {0, 0, 3, "14703"},
        {0, 0, 4, "14705"},
        {1, 0, 0, "14701"},
        {2, 0, 0, "14702,14703"},
        {3, 0, 0, "14704"},
        // A demand of a standard without level and one without standard:
        // under "Все" only.
        {0, 14511, 0, "14701,14702,14703,14704"},
        {2, 14511, 3, "14703"},
    };
    for (const auto &c : cases) {
        // Level and direction are chosen by key, the status by its position. Each case sets the
        // three of them, so nothing is left over from the case before. In the last one level 2
        // leaves 14702 and 14703, direction 14511 keeps both, and state 3 leaves 14703. No Refresh
        // is needed, as keysOf asks for the SQL afresh.
        SelectComboByKey(list->cbLevel, c.level);
        SelectComboByKey(list->cxCbxTrDirect, c.direction);
        list->cxCbxStatus->setCurrentIndex(c.status);
        EXPECT_EQ(keysOf(list).toStdString(), c.keys) << c.level << "/" << c.direction << "/" << c.status;
    }
    QString sql;
    list->GetSQL(sql);
    // Uses the filters the last case left behind. "where 1 = 1" lets a filter be appended as an
    // "and" whether or not others are set. The comparison is exact, with the line break and the
    // trailing space, so a change in the order direction, status, level fails here.
    EXPECT_TRUE(sql.endsWith(QStringLiteral("where 1 = 1\r\nand td.training_direct_id = 14511 and coalesce(qd.state,0) in (3) "
                                            "and ps.education_level=2 ")))
        << sql.right(120).toStdString();
}

TEST_F(QDemandLook, ColumnsShowTheDemandItsStandardAndCurricula)
{
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    // Index 0 is "все". With the starting filter the archived 14703 would have no row and its
    // columns could not be read.
    list->cxCbxStatus->setCurrentIndex(0);
    const struct
    {
        int id;
        const char *column;
        const char *expected;
    } cases[] = {
        {14701, "Номер", "РУП-1"},
        {14701, "Военн. специальность", "АСУ"},
        {14701, "Специализация", "Командная"},
        {14701, "Версия ФГОС", "3++"},
        {14701, "Срок обучения", "5 лет 6 месяцев"},
        {14702, "Срок обучения", "1 год 2 месяца 3 недели"},
        {14703, "Срок обучения", ""},
        {14702, "Бюджет уч.времени", "1234.6"},
        {14701, "Направл.подг.(специальность)", "09.05.01 Применение и эксплуатация АСУ"},
        {14701, "Квалификация ОКСО", "Инженер"},
        {14701, "Специальность ОКСО", "Специалист"},
        {14701, "Учебный план", "План А, План Б"},
        {14702, "Учебный план", "<null>"},
        {14702, "Файл", "РУП-2.pdf"},
        {14701, "Статус", "действующий"},
        {14702, "Статус", "действующий"},
        {14703, "Статус", "архив"},
    };
    // The expected values follow from the fixture: mastering 1, 2 and 3 gives "1 год 2 месяца 3
    // недели", the budget 1234.56 is shown rounded as 1234.6, and "План Б", although inserted
    // first, comes after "План А" because the names are sorted. The NULL state of 14702 reads as
    // "действующий".
    for (const auto &c : cases)
        EXPECT_EQ(columnOf(list, c.id, QString::fromUtf8(c.column)).toStdString(), c.expected) << c.id << " " << c.column;
    // A demand of the additional education has no training direction.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qualif_demands (q_demand_id, mpid, d_num) VALUES (14704, 14533, 'Д');"))
                    .isEmpty());
    // columnOf runs the query again, so the row inserted while the form was open is found without
    // a Refresh.
    EXPECT_EQ(columnOf(list, 14704, QStringLiteral("Направл.подг.(специальность)")).toStdString(), "");
}

TEST_F(QDemandLook, EnterInAFilterRefreshesWhenTheButtonIsEnabled)
{
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(rowsShown(list), 2);
    // The filters react to the release of the key, so a release event alone is enough. sendEvent
    // delivers it synchronously, which is why the row count can be read right after the call.
    auto enter = [](QWidget *w) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    };
    list->cxCbxStatus->setCurrentIndex(0);
    // The filter already asks for the three demands, yet the grid has to stay at 2 rows: changing
    // the combo loads nothing by itself, and Enter is ignored while the button is disabled. The
    // same key brings 3 rows once the button is enabled.
    list->RefreshButton->setEnabled(false);
    enter(list->cxCbxStatus);
    EXPECT_EQ(rowsShown(list), 2);
    list->RefreshButton->setEnabled(true);
    enter(list->cxCbxStatus);
    EXPECT_EQ(rowsShown(list), 3);
    SelectComboByKey(list->cbLevel, 1);
    enter(list->cbLevel);
    EXPECT_EQ(rowsShown(list), 1);
    SelectComboByKey(list->cbLevel, 0);
    SelectComboByKey(list->cxCbxTrDirect, 14511);
    // Position 3 is the archive; within direction 14511 that leaves 14703 alone.
    list->cxCbxStatus->setCurrentIndex(3);
    enter(list->cxCbxTrDirect);
    EXPECT_EQ(rowsShown(list), 1);
}

TEST_F(QDemandLook, DeleteIsRefusedWhileCurriculaUseTheDemand)
{
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    list->DataSource()->LocateID(14701);
    ASSERT_EQ(list->DataSource()->CurrentID(), 14701);
    // The answers are queued before the click, because the message boxes are modal and
    // DeleteButtonClick does not return until they are closed. The first answers the question, the
    // second closes the refusal.
    m_boxes->press(QStringLiteral("Да"));
    m_boxes->press(QStringLiteral("Ок"));
    list->DeleteButtonClick();
    ASSERT_EQ(m_boxes->seen().size(), 2);
    const xp::testing::ModalSeen &box = m_boxes->seen().last();
    // The message names the curricula in another order than the list's column, which sorts them by
    // name: here 14801 "План Б" stands before 14802 "План А".
    EXPECT_EQ(box.text.toStdString(),
              "Удаление квалификационных требований невозможно, существует учебный план \"План Б, План А\"");
    EXPECT_EQ(box.icon, int(QMessageBox::Critical));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("Ок")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qualif_demands where q_demand_id = 14701")).toStdString(), "1");
    // The six disciplines are still there, so the refusal leaves the child rows as well as the
    // demand untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from q_demand_disciplines where q_demand_id = 14701")).toStdString(), "6");
    QString names;
    // Without curricula the function answers false and leaves the names empty; 14702 has none in
    // the fixture.
    EXPECT_FALSE(CurriculaOfQDemand(14702, names));
    EXPECT_TRUE(names.isEmpty());
}

// The fixture's second demand with every child row, under a key whose
// store folder no other test touches (the copy test keeps a file in 14702's).
const char *const OwnDemandSQL = R"SQL(
INSERT INTO qualif_demands (q_demand_id, mpid, d_num, state) SELECT 14710, mpid, 'РУП-10', state FROM qualif_demands WHERE q_demand_id = 14702;
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity, dis_group_id, dis_cycle_id)
  SELECT 14710, cid, hours, labour_intensity, dis_group_id, dis_cycle_id FROM q_demand_disciplines WHERE q_demand_id = 14702;
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, laborcontent, hours, weeks_duration, practice_type)
  SELECT 14710, cid, tlid, laborcontent, hours, weeks_duration, practice_type FROM q_demand_practice WHERE q_demand_id = 14702;
INSERT INTO qualif_summary (q_demand_id, eyid, weeks_total) SELECT 14710, eyid, weeks_total FROM qualif_summary WHERE q_demand_id = 14702;
INSERT INTO q_demand_processes (q_demand, process, weeks, week_start, day_of_week, eyid)
  SELECT 14710, process, weeks, week_start, day_of_week, eyid FROM q_demand_processes WHERE q_demand = 14702;
INSERT INTO q_demand_req (q_demand_id, cid, labour_intensity) SELECT 14710, cid, labour_intensity FROM q_demand_req WHERE q_demand_id = 14702;
INSERT INTO q_demand_tsu (q_demand_id, cid) SELECT 14710, cid FROM q_demand_tsu WHERE q_demand_id = 14702;
INSERT INTO q_demand_ovp (q_demand_id, cid, labour_intensity, hours) SELECT 14710, cid, labour_intensity, hours FROM q_demand_ovp WHERE q_demand_id = 14702;
INSERT INTO q_gos_attestat (q_demand_id, tlid, att_disciplines, laborcontent, hours)
  SELECT 14710, tlid, att_disciplines, laborcontent, hours FROM q_gos_attestat WHERE q_demand_id = 14702;
)SQL";

// Deletes one demand with child rows and no files, then one with files, and at the end tries one
// that a curriculum uses. Together they show that the folder is emptied on a successful delete and
// left alone on a refused one.
TEST_F(QDemandLook, DeleteTakesTheChildRowsAndThenTheFiles)
{
    // The store is the service's, shared by the tests: each test keeps to
    // folders of its own. 14710 has no files.
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(OwnDemandSQL)).isEmpty());
    // The tables have to hold rows beforehand, or the zero counts after the delete would prove
    // nothing.
    for (const char *t : {"q_demand_disciplines", "q_demand_practice", "q_gos_attestat", "q_demand_ovp", "q_demand_req",
                          "q_demand_tsu", "qualif_summary"})
        ASSERT_NE(scalar(QStringLiteral("select count(*) from %1 where q_demand_id = 14710").arg(QLatin1String(t))), QStringLiteral("0"))
            << t;
    storeFile(QStringLiteral("q_demand\\14703\\РУП-3.pdf"));
    storeFile(QStringLiteral("q_demand\\14703\\скан.png"));
    ASSERT_EQ(filesIn(14703), 2);
    ASSERT_EQ(filesIn(14710), 0);
    // Kept for the comparison after the delete, since these rows are expected to survive.
    const int summaries = scalar(QStringLiteral("select count(*) from qualif_summary where q_demand_id = 14710")).toInt();
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    for (int id : {14710, 14703}) {
        // 14703 is archived, so the status has to be "все" before Refresh; LocateID then finds the
        // demand among the loaded rows, and the ASSERT stops the test before a wrong row could be
        // deleted.
        list->cxCbxStatus->setCurrentIndex(0);
        list->Refresh();
        list->DataSource()->LocateID(id);
        ASSERT_EQ(list->DataSource()->CurrentID(), id);
        // Remembers how many boxes were seen so far, so that seenSince covers this round alone:
        // exactly one question and no error box.
        const qsizetype mark = m_boxes->seen().size();
        m_boxes->press(QStringLiteral("Да"));
        list->DeleteButtonClick();
        EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Удалить запись?")});
    }
    for (const char *t : {"q_demand_disciplines", "q_demand_practice", "q_gos_attestat", "q_demand_ovp", "q_demand_req",
                          "q_demand_tsu"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where q_demand_id in (14710, 14703)").arg(QLatin1String(t)))
                      .toStdString(),
                  "0")
            << t;
    // Checked apart from the loop above because this table names its reference q_demand and not
    // q_demand_id.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from q_demand_processes where q_demand = 14710")).toStdString(), "0");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qualif_demands where q_demand_id in (14710, 14703)")).toStdString(), "0");
    // The time budget stays, as no key ties it to the demand.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qualif_summary where q_demand_id = 14710")).toInt(), summaries);
    EXPECT_EQ(filesIn(14710), 0);
    EXPECT_EQ(filesIn(14703), 0);
    // A demand in use keeps its rows and its files.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qualif_demands (q_demand_id, mpid, d_num) VALUES (14709, 14531, 'РУП-9');"
                                            "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (14809, 'План В', 14709);"))
                    .isEmpty());
    storeFile(QStringLiteral("q_demand\\14709\\план.pdf"));
    // Loads the demand just inserted, without which LocateID could not reach it.
    list->Refresh();
    list->DataSource()->LocateID(14709);
    ASSERT_EQ(list->DataSource()->CurrentID(), 14709);
    m_boxes->press(QStringLiteral("Да"));
    m_boxes->press(QStringLiteral("Ок"));
    list->DeleteButtonClick();
    // The refused delete must not touch the store, which a rollback of the database would not
    // restore.
    EXPECT_EQ(filesIn(14709), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qualif_demands where q_demand_id = 14709")).toStdString(), "1");
    // The store is shared between tests, so the file the refusal left behind is removed by hand.
    dm().qdmConnection()->RemoveFile(QStringLiteral("q_demand\\14709\\план.pdf"));
    // The rules object is built with "id" as key field on purpose: GetKeyField still has to answer
    // q_demand_id, whatever the caller passed.
    TxpTableEvents_qualif_demands rules(nullptr, QStringLiteral("qualif_demands"), QStringLiteral("id"),
                                        QStringLiteral("d_num"), QString());
    EXPECT_EQ(rules.GetKeyField().toStdString(), "q_demand_id");
    EXPECT_TRUE(rules.DeleteSQLAfter(14701).isEmpty());
    TxpDependentList dependents;
    // Dependents come grouped by table, with the group named "table=key". 14701 yields one group
    // with two curricula, this time sorted by name, so "План А" is first although its key 14802 is
    // the higher one.
    EXPECT_TRUE(rules.CollectDependents(14701, dependents));
    ASSERT_EQ(dependents.Count(), 1);
    EXPECT_EQ(dependents.Names(0).toStdString(), "curriculum=idcurriculum");
    EXPECT_EQ(dependents.Items(0).Count(), 2);
    EXPECT_EQ(dependents.Items(0).Strings(0).toStdString(), "План А");
}

TEST_F(QDemandLook, CopyTakesTheChosenTargetAndEveryChildRow)
{
    // A file in the source's folder gives the later count of 0 for the copy its meaning: the
    // file_name column is copied, the stored file is not.
    storeFile(QStringLiteral("q_demand\\14702\\РУП-2.pdf"));
    // The source gets a project so that the dialog starts on 14602, and the NULL found in the copy
    // must come from the choice made there and not from the source.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE qualif_demands SET kt_project_id = 14602 WHERE q_demand_id = 14702;"))
                    .isEmpty());
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    list->DataSource()->LocateID(14702);
    ASSERT_EQ(list->DataSource()->CurrentID(), 14702);
    bool seen = false;
    // The handler runs while CloneButtonClick is inside the modal dialog, so it is registered
    // first. It captures seen by reference, and a failed ASSERT inside leaves the handler only.
    // The flag, checked after the click, proves that the dialog really appeared and its checks
    // were run.
    m_boxes->then([&seen](QWidget *w) {
        auto *d = qobject_cast<TQDemandCloneSelector *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        seen = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Копирование РУП");
        EXPECT_EQ(d->edtNum->text().toStdString(), "РУП-2 (копия)");
        EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), 14532);
        EXPECT_EQ(GetSelectedKey(d->cbKT, 0), 14602);
        d->edtNum->setText(QStringLiteral("РУП-2/25"));
        // Key 0 is the "none" entry, which the copy stores as NULL.
        SelectComboByKey(d->cbKT, 0);
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    m_boxes->leaveOpen(); // the busy window of the copy
    list->CloneButtonClick();
    ASSERT_TRUE(seen);
    const int copy = scalar(QStringLiteral("select q_demand_id from qualif_demands where d_num = 'РУП-2/25'")).toInt();
    ASSERT_GT(copy, 0);
    // After the copy the list stands on the new demand, not on its source.
    EXPECT_EQ(list->DataSource()->CurrentID(), copy);
    const QString id = QString::number(copy);
    // concat_ws skips NULL arguments, so the project is turned into the text 'null'; otherwise the
    // missing value would vanish and the parts after it would move up.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', mpid, coalesce(kt_project_id::text, 'null'), file_name, "
                                    "st_time_budget, intensity_unit_hrs) from qualif_demands where q_demand_id = ")
                     + id)
                  .toStdString(),
              "14532/null/РУП-2.pdf/1234.56/0");
    EXPECT_EQ(filesIn(copy), 0);
    // Each child table: the copy's rows as the source's, without their keys.
    const struct
    {
        const char *table;
        const char *demand;
        const char *columns;
    } tables[] = {
        {"q_demand_disciplines", "q_demand_id", "cid, dis_group_id, dis_cycle_id, labour_intensity"},
        {"q_demand_ovp", "q_demand_id", "cid, labour_intensity, hours"},
        {"q_demand_practice", "q_demand_id", "cid, tlid, laborcontent, hours, weeks_duration, practice_type"},
        {"q_demand_processes", "q_demand", "process, weeks, week_start, day_of_week, eyid"},
        {"q_demand_req", "q_demand_id", "cid, labour_intensity"},
        {"q_gos_attestat", "q_demand_id", "tlid, att_disciplines, laborcontent, hours"},
        {"qualif_summary", "q_demand_id",
         "eyid, weeks_total, confirmed, weeks_oop, training_weeks, training_hours, auditori_hours, independ_hours, reserve"},
        {"q_demand_tsu", "q_demand_id", "cid, labour_intensity"},
    };
    // The three-argument arg fills %1 to %3 and leaves %4 open, so the same text serves for the
    // source and then for the copy. Rows are compared as text in sorted order, so the order of
    // insertion does not matter.
    for (const auto &t : tables) {
        const QString rows = QStringLiteral("select string_agg(r::text, ';' order by r::text) from (select %1 from %2 where %3 = %4) r")
                                 .arg(QLatin1String(t.columns), QLatin1String(t.table), QLatin1String(t.demand));
        const QString source = scalar(rows.arg(14702));
        // Two empty tables would compare equal, so the source has to have rows.
        EXPECT_FALSE(source.isEmpty()) << t.table;
        EXPECT_EQ(scalar(rows.arg(copy)).toStdString(), source.toStdString()) << t.table;
    }
    // Clears the source's folder in the shared store for later runs.
    dm().qdmConnection()->RemoveFile(QStringLiteral("q_demand\\14702\\РУП-2.pdf"));
}

TEST_F(QDemandLook, CancelledCopyWritesNothing)
{
    TxpQDemandLookForm *list = openList();
    ASSERT_TRUE(list);
    list->DataSource()->LocateID(14701);
    // The count of demands is compared before and after, which catches a copy written under
    // whatever number.
    const QString before = scalar(QStringLiteral("select count(*) from qualif_demands"));
    m_boxes->press(QStringLiteral("Отмена"));
    list->CloneButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qualif_demands")), before);
    EXPECT_EQ(list->DataSource()->CurrentID(), 14701);
}

// The select list has to follow the order of the fields, since its values are matched to the
// target columns by position. The chosen number, profession and project replace their columns; the
// others appear as quoted column names read from the source.
TEST_F(QDemandLook, CopySelectListPutsTheChosenValuesInPlace)
{
    TxpTableEvents_qualif_demands rules(nullptr, QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"),
                                        QStringLiteral("d_num"), QString());
    const TCopyFields fields = {{QStringLiteral("mpid"), 0}, {QStringLiteral("d_num"), 50}, {QStringLiteral("d_date"), 0},
                                {QStringLiteral("kt_project_id"), 0}, {QStringLiteral("state"), 0}};
    // The apostrophe checks that the number is escaped as a literal and cannot end the string
    // early.
    rules.NewNum = QStringLiteral("Р'1");
    rules.NewMpId = 14531;
    rules.NewKtProjectId = 0;
    EXPECT_EQ(rules.CopySelectList(14701, fields), QStringLiteral("14531,") + SqlStringLiteral(rules.NewNum)
                                                       + QStringLiteral(",\"d_date\",NULL,\"state\""));
    // The literal reads back as the number typed.
    EXPECT_EQ(scalar(QStringLiteral("select ") + SqlStringLiteral(rules.NewNum)), rules.NewNum);
    // Empty choices are not treated alike: profession 0 is written as 0 and an empty number as '',
    // whereas project 0 became NULL in the case above.
    rules.NewNum.clear();
    rules.NewMpId = 0;
    rules.NewKtProjectId = 14601;
    EXPECT_EQ(rules.CopySelectList(14701, fields).toStdString(), "0,'',\"d_date\",14601,\"state\"");
}

TEST_F(QDemandLook, OkWithEmptyNumberAndNoProfessionWritesThem)
{
    QString num = QStringLiteral("РУП-1 (копия)");
    int mpid = 14531;
    int kt = 14601;
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TQDemandCloneSelector *>(w);
        ASSERT_TRUE(d);
        d->edtNum->clear();
        d->cbMilProf->setCurrentIndex(-1);
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    // The three arguments go both ways: they carry the starting values in and, on OK, the chosen
    // ones out. A combo without selection comes back as 0, and neither that nor an empty number
    // keeps OK from closing the dialog.
    ASSERT_TRUE(SelectCloneTarget(num, mpid, kt));
    EXPECT_TRUE(num.isEmpty());
    EXPECT_EQ(mpid, 0);
    m_boxes->press(QStringLiteral("Отмена"));
    // The first call overwrote the arguments, so they are set again. After "Отмена" the result is
    // false and the three have to be unchanged.
    num = QStringLiteral("x");
    mpid = 14531;
    kt = 14601;
    EXPECT_FALSE(SelectCloneTarget(num, mpid, kt));
    EXPECT_EQ(num.toStdString(), "x");
    EXPECT_EQ(mpid, 14531);
    EXPECT_EQ(kt, 14601);
}

// The dialog's lists without showing it.
class QDemandClone : public QDemandLook
{
protected:
    // The starting keys are set before FillLists, which needs them to restrict the lists and to
    // select the first entries. The dialog has no parent, so the unique_ptr is its sole owner.
    std::unique_ptr<TQDemandCloneSelector> dialog(int MpId, int KtId)
    {
        auto d = std::make_unique<TQDemandCloneSelector>(nullptr);
        d->StartMpId = MpId;
        d->StartKtId = KtId;
        d->FillLists(false);
        return d;
    }
    // Writes the entries as "key=text" joined by semicolons, so a single comparison checks keys,
    // captions and order.
    static QString items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << QString::number(ItemKey(Combo, i)) + QLatin1Char('=') + Combo->itemText(i);
        return out.join(u';');
    }
};

TEST_F(QDemandClone, ListsAreRestrictedToTheStandardOfTheStartingProfession)
{
    // The two lists are restricted differently. Profession 14540 shares the standard but has
    // status 5 and is missing from the professions, yet its project 14605 is offered, because
    // projects are not filtered by the status of their profession.
    auto d = dialog(14531, 14601);
    EXPECT_EQ(items(d->cbMilProf).toStdString(), "14531=АСУ (Командная)");
    EXPECT_EQ(items(d->cbKT).toStdString(),
              "0=(без указания квалификационных требований);14601=1 «КТ АСУ»;14605=5 «КТ архивной»");
    EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), 14531);
    EXPECT_EQ(GetSelectedKey(d->cbKT, -1), 14601);
    // A starting project outside the list: the "none" entry.
    auto other = dialog(14531, 14602);
    // The fallback is -1, so the answer 0 proves that the "none" entry is selected and not that
    // the combo has no selection.
    EXPECT_EQ(GetSelectedKey(other->cbKT, -1), 0);
    // No starting profession: every profession in use that has a standard.
    auto none = dialog(0, 0);
    EXPECT_EQ(none->cbMilProf->count(),
              scalar(QStringLiteral("select count(*) from militaryprofession where status = 2 and edu_direct_id is not null"))
                  .toInt());
    EXPECT_EQ(none->cbMilProf->currentIndex(), -1);
    // The added 1 stands for the "none" entry at the head of the list.
    EXPECT_EQ(none->cbKT->count(),
              scalar(QStringLiteral("select count(*) + 1 from xp_kt_proekt k join militaryprofession mp on mp.mpid = k.mpid "
                                    "where mp.edu_direct_id is not null"))
                  .toInt());
}

TEST_F(QDemandClone, StartingProfessionOutOfTheListIsSelectedOnlyInTheFullList)
{
    for (int start : {14538, 14540}) {
        auto d = dialog(start, 0);
        EXPECT_EQ(d->cbMilProf->currentIndex(), -1) << start;
        // click() toggles the box and fires its signals as a user would, which refills the lists.
        // Before it the starting profession is not on offer, so nothing is selected; afterwards it
        // is found and selected.
        d->cbFull->click();
        EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), start) << start;
        EXPECT_EQ(d->cbMilProf->count(), scalar(QStringLiteral("select count(*) from militaryprofession")).toInt()) << start;
        // The entry of a profession without specialization: its short name.
        if (start == 14540)
            EXPECT_EQ(d->cbMilProf->currentText().toStdString(), "АР");
        // Project 14606 has an empty name and is shown by its number alone, without the quotation
        // marks. Splitting first makes this a match of the whole entry and not of its beginning.
        EXPECT_TRUE(items(d->cbKT).split(u';').contains(QStringLiteral("14606=6"))) << items(d->cbKT).toStdString();
    }
}

TEST_F(QDemandClone, ChoosingAProjectSelectsItsProfessionAndNarrowsTheProjects)
{
    auto d = dialog(14531, 14601);
    // Project 14603 belongs to profession 14532, which the restricted lists of 14531 do not hold,
    // so the full lists are needed before it can be chosen.
    d->cbFull->click();
    SelectComboByKey(d->cbKT, 14603);
    EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), 14532);
    EXPECT_EQ(items(d->cbKT).toStdString(),
              "0=(без указания квалификационных требований);14602=2 «КТ связи 1»;14603=3 «КТ связи 2»");
    EXPECT_EQ(GetSelectedKey(d->cbKT, -1), 14603);
    // The "none" entry: the lists go back, the chosen profession stays.
    SelectComboByKey(d->cbKT, 0);
    EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), 14532);
    EXPECT_EQ(GetSelectedKey(d->cbKT, -1), 0);
    // A profession chosen by hand narrows the projects to its own.
    SelectComboByKey(d->cbMilProf, 14531);
    // 14605 is gone from the projects: it shares the standard with 14531 but belongs to 14540, and
    // a profession chosen by hand leaves its own projects only.
    EXPECT_EQ(items(d->cbKT).toStdString(), "0=(без указания квалификационных требований);14601=1 «КТ АСУ»");
    EXPECT_EQ(GetSelectedKey(d->cbKT, -1), 14601);
    // Moving between the two combos has to settle without a warning box.
    EXPECT_TRUE(m_boxes->seen().isEmpty());
}

TEST_F(QDemandClone, ProjectOfAProfessionOutsideTheListRefillsTheListsAndSelectsBoth)
{
    auto d = dialog(14531, 14601);
    // The profession came into use since the dialog filled its lists.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE militaryprofession SET status = 2 WHERE mpid = 14540;")).isEmpty());
    // The project was on offer from the start, but its profession 14540 is not yet in the combo.
    // Selecting it makes the dialog read the lists again, and with status 2 the profession now
    // qualifies. It comes first because "АР" sorts before "АСУ".
    SelectComboByKey(d->cbKT, 14605);
    EXPECT_EQ(items(d->cbMilProf).toStdString(), "14540=АР;14531=АСУ (Командная)");
    EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), 14540);
    EXPECT_EQ(GetSelectedKey(d->cbKT, -1), 14605);
}

TEST_F(QDemandClone, ProjectWithoutProfessionWarnsAndResets)
{
    auto d = dialog(14531, 14601);
    // Done after the dialog filled its lists, so the combo still offers 14605 while the database
    // no longer gives it a profession.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_kt_proekt SET mpid = NULL WHERE id = 14605;")).isEmpty());
    const qsizetype mark = m_boxes->seen().size();
    // Queued before the selection, as the warning opens inside SelectComboByKey.
    m_boxes->press(QStringLiteral("Ок"));
    SelectComboByKey(d->cbKT, 14605);
    EXPECT_EQ(seenSince(mark),
              QStringList{QStringLiteral("Выбрано квалификационное требование, для которого не указана военная "
                                         "специальность. Такого не должно было случиться; сбрасываю все значения в этом "
                                         "окне на стартовые.")});
    // The reset goes back to StartMpId and StartKtId, and the entry 14605 that caused the warning
    // is no longer offered.
    EXPECT_EQ(GetSelectedKey(d->cbMilProf, 0), 14531);
    EXPECT_EQ(GetSelectedKey(d->cbKT, -1), 14601);
    EXPECT_EQ(items(d->cbKT).toStdString(), "0=(без указания квалификационных требований);14601=1 «КТ АСУ»");
}

} // namespace
} // namespace qdtest
