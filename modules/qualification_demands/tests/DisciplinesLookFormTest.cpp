// The list of the work programmes' disciplines: its filters, columns and
// the close/open button over the marked rows.
#include "QualifDemandFixture.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "DisciplinesLookFormunit.h"
#include "LayoutCheck.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"

#include <QCheckBox>
#include <QTest>

namespace qdtest {
namespace {

// An active and a closed cathedra as main ones, a discipline in two
// groups, one in a module, one in the archive, and enough disciplines to
// mark eleven.
const char *const DisciplinesFixtureSQL = R"SQL(
UPDATE cathedras SET state = 'Действующая', "ShortName" = '12 КТак' WHERE idcathedra = 14591;
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES (14592, 'Кафедра истории', '3 КИст', 'Закрыта');
UPDATE course2cathedra SET cathedraid = 14592 WHERE cid = 14582;
UPDATE courses SET dis_group_ids = '{14561,14562}', alias = 'Тактика общая длинная' WHERE cid = 14581;
UPDATE courses SET status = 1 WHERE cid = 14586;
UPDATE courses SET c_edcycle = 14571, m_group = 'Подгруппа А' WHERE cid = 14583;
INSERT INTO courses (cid, title, course_index, dis_group_id, xp_sort) VALUES
  (14591, 'Доп 1', 'Д.01', 14565, 11), (14592, 'Доп 2', 'Д.02', 14565, 12), (14593, 'Доп 3', 'Д.03', 14565, 13),
  (14594, 'Доп 4', 'Д.04', 14565, 14), (14595, 'Доп 5', 'Д.05', 14565, 15),
  (14596, 'Доп 6', 'Д.06', 14565, 16);
)SQL";

class DisciplinesList : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DisciplinesFixtureSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        xpApp().ShowHidenDivisions = false;
        m_list.reset();
        QualifDemandTest::TearDown();
    }
    TDisciplinesLookForm *openList()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("CreateDisciplinesLookForm");
        request.TableName = QStringLiteral("courses");
        request.KeyField = QStringLiteral("cid");
        request.Caption = QStringLiteral("Дисциплины РПД");
        m_list.reset(m_registry.CreateForm(request));
        auto *list = qobject_cast<TDisciplinesLookForm *>(m_list.get());
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        list->show();
        list->DataSource()->ShowIndicator = false;
        list->Refresh();
        return list;
    }
    QString query(TDisciplinesLookForm *List, const QString &Select)
    {
        QString sql;
        List->GetSQL(sql);
        return scalar(QStringLiteral("select ") + Select + QStringLiteral(" from (") + sql + QStringLiteral(") t"));
    }
    QString keys(TDisciplinesLookForm *List) { return query(List, QStringLiteral("string_agg(cid::text, ',' order by cid)")); }
    QString cell(TDisciplinesLookForm *List, int Cid, const char *Column)
    {
        return query(List, QStringLiteral("coalesce(string_agg(\"%1\"::text, '|') filter (where cid = %2), '<null>')")
                               .arg(QString::fromUtf8(Column))
                               .arg(Cid));
    }
    QString statuses(const QString &Cids)
    {
        return sql(QStringLiteral("select string_agg(coalesce(status, 0)::text, ',' order by cid) from courses where cid in (")
                   + Cids + QStringLiteral(")"));
    }
    std::unique_ptr<QWidget> m_list;
};

TEST_F(DisciplinesList, FiltersStartOnEverythingCurrent)
{
    TDisciplinesLookForm *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle().toStdString(), "Дисциплины РПД");
    for (TcxComboBox *c : {list->lbGroup, list->lbPredmet, list->cbCycle})
        EXPECT_EQ(c->currentText().toStdString(), "Все") << c->objectName().toStdString();
    EXPECT_EQ(list->lbPredmet->itemText(list->lbPredmet->count() - 1).toStdString(), "Нет");
    EXPECT_EQ(ItemKey(list->lbPredmet, list->lbPredmet->count() - 1), -1);
    EXPECT_EQ(list->lbGroup->itemText(1).toStdString(), "Б1.В Вариативная");
    EXPECT_EQ(list->cbStatus->currentText().toStdString(), "Действует");
    EXPECT_FALSE(list->cbModule->isChecked());
    EXPECT_EQ(list->DataSource()->MemTable()->recordCount(),
              sql(QStringLiteral("select count(*) from courses where coalesce(status, 0) = 0")).toInt());
    // The button follows the status filter.
    const struct
    {
        int status;
        bool visible;
        const char *text;
    } states[] = {{0, false, nullptr}, {1, true, "Закрыть дисциплины"}, {2, true, "Открыть дисциплины"}};
    for (const auto &s : states) {
        list->cbStatus->setCurrentIndex(s.status);
        list->NextButton->click();
        EXPECT_EQ(list->btnCloseCourses->isVisibleTo(list), s.visible) << s.status;
        if (s.text)
            EXPECT_EQ(list->btnCloseCourses->text().toStdString(), s.text);
    }
    EXPECT_TRUE(list->btnCloseCourses->isEnabled());
}

// A window the user narrows: the filters, the module mark and the buttons
// go on in further lines, each caption whole beside its box.
TEST_F(DisciplinesList, ANarrowedWindowWrapsItsFiltersWithNothingCut)
{
    TDisciplinesLookForm *list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    constexpr int narrow = 560;
    list->resize(narrow, list->height());
    auto *top = list->findChild<QWidget *>(QStringLiteral("TopPanel"));
    ASSERT_TRUE(top);
    EXPECT_TRUE(QTest::qWaitFor([&] { return top->width() <= narrow; })) << "the window kept " << list->width() << " px";
    const auto at = [list](const QWidget *W) { return W->mapTo(list, QPoint(0, 0)); };
    EXPECT_GT(at(list->cbCycle).y(), at(list->lbGroup).y() + list->lbGroup->height());
    EXPECT_GT(at(list->cbModule).y(), at(list->lbGroup).y() + list->lbGroup->height());
    const QStringList faults = xp::testing::layoutOffencesAsShown(list);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(DisciplinesList, FiltersSelectTheDisciplines)
{
    TDisciplinesLookForm *list = openList();
    ASSERT_TRUE(list);
    const struct
    {
        int group;
        int predmet;
        int cycle;
        int status;
        bool module;
        const char *keys;
    } cases[] = {
        {0, 0, 0, 0, false, "14581,14582,14583,14584,14585,14586,14587,14591,14592,14593,14594,14595,14596"},
        {0, 0, 0, 1, false, "14581,14582,14583,14584,14585,14587,14591,14592,14593,14594,14595,14596"},
        {0, 0, 0, 2, false, "14586"},
        {14562, 0, 0, 0, false, "14581,14583"},
        {0, 14575, 0, 0, false, "14581"},
        {0, -1, 0, 1, false, "14583,14584,14585,14587,14591,14592,14593,14594,14595,14596"},
        {0, 0, 14552, 0, false, "14584"},
        {0, 0, 0, 0, true, "14582,14583"},
        {14561, 0, 14551, 1, false, "14581,14582,14587"},
    };
    for (const auto &c : cases) {
        SelectComboByKey(list->lbGroup, c.group);
        SelectComboByKey(list->lbPredmet, c.predmet);
        SelectComboByKey(list->cbCycle, c.cycle);
        list->cbStatus->setCurrentIndex(c.status);
        list->cbModule->setChecked(c.module);
        EXPECT_EQ(keys(list).toStdString(), c.keys) << c.group << "/" << c.predmet << "/" << c.cycle << "/" << c.status;
    }
}

TEST_F(DisciplinesList, ColumnsShowGroupsCathedrasAndDemands)
{
    TDisciplinesLookForm *list = openList();
    ASSERT_TRUE(list);
    list->cbStatus->setCurrentIndex(0);
    const struct
    {
        int cid;
        const char *column;
        const char *expected;
    } cases[] = {
        {14581, "Индекс", "Б1.О.01"},
        {14581, "Кор. назв.", "Тактика об"},
        {14581, "Группа", "Б1.В Вариативная;Б1.О Обязательная"},
        {14581, "Цикл", "Б1.1 Общий цикл"},
        {14581, "Кафедра", "12 КТак"},
        {14581, "РУП", "РУП-1,РУП-2,РУП-3"},
        {14581, "Дисциплина", "Тактика"},
        {14581, "Статус", "Действует"},
        {14586, "Статус", "Архив"},
        {14583, "Участвует в модуле", "Модуль первый"},
        {14583, "Объединен в подгруппу модуля", "Подгруппа А"},
        // A closed main cathedra is not shown while hidden divisions are.
        {14582, "Кафедра", "<null>"},
        {14585, "Группа", "<null>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cell(list, c.cid, c.column).toStdString(), c.expected) << c.cid << " " << c.column;
    EXPECT_EQ(cell(list, 14581, "index_Кафедра"), scalar(QStringLiteral("select left(for_sorted_with_numder4('12 КТак'), 8)")));
    // With a group filter, that group only.
    SelectComboByKey(list->lbGroup, 14561);
    EXPECT_EQ(cell(list, 14581, "Группа").toStdString(), "Б1.О Обязательная");
    xpApp().ShowHidenDivisions = true;
    EXPECT_EQ(cell(list, 14582, "Кафедра").toStdString(), "3 КИст");
}

TEST_F(DisciplinesList, CloseAndOpenChangeAtMostTenMarkedRows)
{
    TDisciplinesLookForm *list = openList();
    ASSERT_TRUE(list);
    TDBGridEh *grid = list->DataGrid;
    grid->setMultiSelect(true);
    // The current row alone when nothing is marked.
    list->DataSource()->LocateID(14584);
    list->btnCloseCourses->click();
    EXPECT_EQ(statuses(QStringLiteral("14584")).toStdString(), "1");
    // Eleven marked: nothing.
    const int rows = list->DataSource()->MemTable()->recordCount();
    ASSERT_GE(rows, 11);
    for (int r = 0; r < 11; ++r)
        grid->setMarked(r, true);
    const QString before = statuses(QStringLiteral("select cid from courses"));
    list->btnCloseCourses->click();
    EXPECT_EQ(statuses(QStringLiteral("select cid from courses")), before);
    // Two marked under "Архив": opened again.
    list->cbStatus->setCurrentIndex(2);
    list->NextButton->click();
    ASSERT_EQ(list->DataSource()->MemTable()->recordCount(), 2);
    grid->setMultiSelect(true);
    grid->setMarked(0, true);
    grid->setMarked(1, true);
    list->btnCloseCourses->click();
    EXPECT_EQ(statuses(QStringLiteral("14584,14586")).toStdString(), "0,0");
    EXPECT_EQ(list->DataSource()->MemTable()->recordCount(), 0);
}

} // namespace
} // namespace qdtest
