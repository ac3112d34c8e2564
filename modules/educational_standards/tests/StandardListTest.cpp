// The list of the standards opened as the main window opens it: its filter,
// the status on "Обновить", and the delete with the requirement rows and
// the stored files.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFGOS_WPOLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// Called in SetUp, so that m_modules knows the name "CreateFGOSLookForm" when openList asks for
// it.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// Levels of education levels 1, 2 and 3 and an adjunct level; active and
// closed standards, one named by a military profession, each with rows of
// the four requirement tables.
const char *const kListSql = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (14301, 'Курсант'), (14302, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, name, listener_category) VALUES
  (14301, 1, 'Специалитет', 14301), (14302, 2, 'Среднее профессиональное', 14301),
  (14303, 3, 'Дополнительное профессиональное', 14301), (14304, 1, 'Адъюнктура', 14302);
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (14301, '11.05.01', 'Радиоэлектронные системы и комплексы', 'Инженер'),
  (14302, '11.02.01', 'Радиоаппаратостроение', 'Техник');
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, dir_state, dir_reg_num, "EduForm",
  program_name) VALUES
  (14311, '3++', 14301, 14301, true, '1101', 'Очное', 'А'), (14312, '3+', 14301, 14301, false, '1102', 'Очное', 'Б'),
  (14313, '3++', 14302, 14302, true, '1103', 'Заочное', 'В'), (14314, '3+', 14303, 14301, true, '1104', 'Очное', 'Г'),
  (14315, '3++', 14304, 14301, true, '1105', 'Очное', 'Д'), (14316, '3++', 14301, 14301, true, '1106', 'Очное', 'Е');
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (14301, 'Инженер РЭС', 14316);
INSERT INTO direct_demand_2 (edu_direct_id, cid, hours_total) VALUES (14311, 1, 10), (14312, 1, 10), (14316, 1, 10);
INSERT INTO direct_demand_3 (edu_direct_id, cid, labour_intensity) VALUES (14311, 1, 2), (14312, 1, 2);
INSERT INTO direct_demand_3a (edu_direct_id, discipline_group, labour_intensity1) VALUES (14311, 1, 3), (14312, 1, 3);
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1) VALUES (14311, 1, 30), (14312, 1, 30);
)SQL";

} // namespace

// Every test opens the list through openList and compares keys and row counts as short texts. The
// helpers read the database and the file store directly, so a delete is checked by what is really
// left and not only by what the grid shows.
class StandardList : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kListSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // This registry lives outside the fixture. It is emptied before the registration and again
        // in TearDown, so entries of one test do not meet those of another.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The list and its deferred deletes go while the access service is still set, because
        // m_access is a member and the service only points to it.
        m_list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // As the main window's command opens it.
    TxpFGOS_WPOLookForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("CreateFGOSLookForm");
        r.TableName = QStringLiteral("edu_direction");
        r.KeyField = QStringLiteral("edu_direct_id");
        // The text begins with "and" because it continues a condition of the list's query. "and"
        // binds tighter than "or": level 2 passes whatever its category, level 1 or a missing
        // level only if the category is not "Адъюнкт". So 14313 (level 2) stays, while 14314
        // (level 3) and 14315 (level 1, adjunct) drop out.
        r.Filter = QStringLiteral("and (ps.education_level=2 or coalesce(ps.education_level,1)=1 and cat.name<>'Адъюнкт') ");
        r.Kind = QStringLiteral("fgos");
        r.AccessGroup = QStringLiteral("Справочники");
        r.AccessSection = QStringLiteral("Федеральные государственные образовательные стандарты (ФГОС)");
        // m_list keeps the ownership. The pointer that is returned is good until the next openList
        // or TearDown.
        m_list.reset(m_modules.CreateForm(r));
        auto *list = qobject_cast<TxpFGOS_WPOLookForm *>(m_list.get());
        // An ASSERT needs a function that returns void, so the failure is recorded here and the
        // caller asserts on the null pointer.
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        list->show();
        list->DataSource()->ShowIndicator = false;
        list->Refresh();
        return list;
    }
    // The keys the grid shows, in key order.
    static QString shown(TxpFGOS_WPOLookForm *List)
    {
        // Reads the loaded table, not the database, so it shows what the user would see at that
        // moment. The keys are sorted as text, which equals their numeric order as long as they
        // all have five digits.
        xp::MemTable *t = List->DataSource()->MemTable();
        const int key = t->indexOfField(u"edu_direct_id");
        QStringList keys;
        for (int r = 0; r < t->recordCount(); ++r)
            keys << t->value(r, key).toString();
        keys.sort();
        return keys.join(u',');
    }
    // UploadFile takes the path of a local file, so one is written to a temporary folder that
    // disappears on return. In the store it goes to the folder of the standard, for 14311
    // "edu_direct\14311\". A failed ASSERT leaves only this helper, which is why the test counts
    // the files afterwards.
    void storeFile(qint32 Id, const QString &Name)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("стандарт");
        // Closing writes out the buffered text before the file is read for the upload.
        file.close();
        dm().qdmConnection()->UploadFile(file.fileName(), QStringLiteral("edu_direct\\%1\\%2").arg(Id).arg(Name), false);
    }
    int filesOf(qint32 Id)
    {
        TStringList files;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("edu_direct\\") + QString::number(Id), files);
        return files.Count();
    }
    // edu_direction|dd2|dd3|dd3a|dd3b of a standard.
    QString rowsOf(qint32 Id)
    {
        // A single arg() fills all five places of %1. A standard with one row in each table gives
        // "1|1|1|1|1".
        return scalar(QStringLiteral("select concat_ws('|', (select count(*) from edu_direction where edu_direct_id = %1), "
                                     "(select count(*) from direct_demand_2 where edu_direct_id = %1), "
                                     "(select count(*) from direct_demand_3 where edu_direct_id = %1), "
                                     "(select count(*) from direct_demand_3a where edu_direct_id = %1), "
                                     "(select count(*) from direct_demand_3b where edu_direct_id = %1))")
                          .arg(Id));
    }
    // Deletes the standard's row; the boxes on the way answered with Presses.
    QStringList remove(TxpFGOS_WPOLookForm *List, qint32 Id, const QStringList &Presses)
    {
        // The delete works on the current row. If the row were not found, another standard could
        // be deleted, so the position is checked first.
        List->DataSource()->LocateID(Id);
        EXPECT_EQ(List->DataSource()->CurrentID(), Id);
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Queued in the order in which the boxes come up, and before the delete, which waits for
        // each answer.
        for (const QString &p : Presses)
            driver.press(p);
        List->DeleteButtonClick();
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        // The busy window is also among the windows seen; its text is left out, so the result
        // holds just the messages and questions.
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                texts << s.text;
        return texts;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> m_list;
};

// Choosing a status alone must not change the grid; only the refresh button applies it. The filter
// of the opener stays in force under every status.
TEST_F(StandardList, TheOpenersFilterAppliesAndTheStatusTakesEffectOnRefresh)
{
    TxpFGOS_WPOLookForm *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Федеральные государственные образовательные стандарты (ФГОС)"));
    EXPECT_EQ(list->ParamText(), QStringLiteral("fgos"));
    EXPECT_TRUE(list->CloneButton->isHidden());
    EXPECT_EQ(list->cxCbxStatus->currentText(), QStringLiteral("Все"));
    // Neither the further-education level nor the adjunct one.
    EXPECT_EQ(shown(list), QStringLiteral("14311,14312,14313,14316"));
    // 14312 is the only one of the four with dir_state false. "Все" comes last, so the list is
    // unrestricted again when its query is checked below.
    const std::pair<const char *, const char *> cases[] = {
        {"Действующий", "14311,14313,14316"}, {"Закрыт", "14312"}, {"Все", "14311,14312,14313,14316"}};
    for (const auto &[status, keys] : cases) {
        // Taken before each change of status, so the comparison is with the result of the previous
        // case and not with the full list.
        const QString before = shown(list);
        list->cxCbxStatus->setCurrentIndex(list->cxCbxStatus->findText(QString::fromUtf8(status)));
        EXPECT_EQ(shown(list), before) << status;
        list->RefreshButton->click();
        EXPECT_EQ(shown(list), QString::fromLatin1(keys)) << status;
    }
    // The columns of the list's query.
    QString sql;
    // 14313 is taken because its level, direction, form and qualification differ from those of the
    // others shown, so a column filled from the wrong row would stand out.
    list->GetSQL(sql);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', \"Уровень образования\", \"Шифр\", "
                                    "\"Наименование направления подготовки (специальности)\", \"Форма обучения\", "
                                    "\"Квалификация\", \"Статус\", \"Регистр.№\", \"Поколение\") from (")
                     + sql + QStringLiteral(") t where edu_direct_id = 14313")),
              QStringLiteral("Среднее профессиональное|11.02.01|Радиоаппаратостроение|Заочное|Техник|Действующий|1103|3++"));
}

// Runs through the refused, the declined and the confirmed delete on one open list. The files may
// go only after the record has gone, so in the first two cases the rows must still be complete.
TEST_F(StandardList, TheDeleteTakesTheRequirementRowsAndTheFilesOnlyWhenTheRecordWent)
{
    TxpFGOS_WPOLookForm *list = openList();
    ASSERT_TRUE(list);
    // Named by a military profession: told so, nothing asked, nothing removed.
    EXPECT_EQ(remove(list, 14316, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Ссылка на стандарт присутствует в воинских специальностях.")});
    // 14316 was seeded with its own record and one row in direct_demand_2, and both are still
    // there.
    EXPECT_EQ(rowsOf(14316), QStringLiteral("1|1|0|0|0"));
    // Declined: everything stays.
    storeFile(14311, QStringLiteral("приказ.txt"));
    storeFile(14311, QStringLiteral("стандарт.txt"));
    // Makes sure that both uploads arrived; otherwise the later count of 0 would prove nothing.
    ASSERT_EQ(filesOf(14311), 2);
    EXPECT_EQ(remove(list, 14311, {QStringLiteral("Нет")}), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(rowsOf(14311), QStringLiteral("1|1|1|1|1"));
    EXPECT_EQ(filesOf(14311), 2);
    // Confirmed: the record, its rows of the first three tables and its files.
    EXPECT_EQ(remove(list, 14311, {QStringLiteral("Да")}), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(rowsOf(14311), QStringLiteral("0|0|0|0|1"));
    EXPECT_EQ(filesOf(14311), 0);
    // Without files: nothing further is reported.
    EXPECT_EQ(remove(list, 14312, {QStringLiteral("Да")}), QStringList{QStringLiteral("Удалить запись?")});
    // The same outcome for a standard whose folder in the store was never filled: the delete must
    // finish with the one question and no message about files.
    EXPECT_EQ(rowsOf(14312), QStringLiteral("0|0|0|0|1"));
    // The test does not refresh the list, so the delete itself has to take the two rows off the
    // grid. 14316 is still there because its delete was refused.
    EXPECT_EQ(shown(list), QStringLiteral("14313,14316"));
}
