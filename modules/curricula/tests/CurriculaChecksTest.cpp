// The course map and the checks of curricula against working programmes,
// thematic plans and the file store, against the real data service.
#include "ModuleTest.h"

#include "ModalDriver.h"

#include "CurriculaCheckForms.h"
#include "ModuleContract.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpCourseMapFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Two curricula of the school year 2024/2025 (levels 1 and 2), three working
// cathedras (one closed), two lesson classes, three terms of two course
// years; the user 9301 is granted cathedra 2 through one role.
const char *const kChecksSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname) VALUES (1, 'ВО'), (2, 'СПО'), (3, 'ДПО')
  ON CONFLICT (ideducationlevel) DO UPDATE SET levelname = EXCLUDED.levelname;
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (1, 1, 'Специалитет'), (2, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", ps_id, program_level) VALUES
  (1, 'ФГОС 3++', '3++', 1, 1), (2, 'ФГОС 3+', '3+', 2, 2);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1, 'Командир взвода', 1), (2, 'Техник связи', 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'КТ-1'), (2, 2, 'КТ-2');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2023/2024', '2023-09-01', '2024-08-31'), (2, '2024/2025', '2024-09-01', '2025-08-31'),
  (3, '2099/2100', '2099-09-01', '2100-08-31');
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'), (3, 2, '3 семестр', 3, '3');
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES (10, 'Б1', 'Дисциплины', 0, 1), (20, 'Б2', 'Практики', 1, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (11, 'Б1.1', 'Цикл', 1, 10), (21, 'Б2.1', 'Цикл практик', 1, 20);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting, part) VALUES
  (12, 'Б1.1.О', 'Базовая', 11, 1, 0), (13, 'Б1.1.В', 'Вариативная', 11, 2, 1), (22, 'Б2.1.О', 'Практики', 21, 1, 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES
  (1, '12 кафедра тактики', '', 'Действующая'), (2, 'Кафедра истории', '2 каф.', 'Действующая'),
  (3, 'Кафедра связи', 'Связь', 'Действующая'), (4, 'Кафедра закрытая', 'Закрытая', 'Расформирована');
INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES
  (101, 'Тактика', 'Б1.1.О.02', 12), (102, 'История', 'Б1.1.О.01', 12), (103, 'Связь', 'Б1.1.В.01', 13),
  (104, 'Учебная практика', 'Б2.1.О.01', 22);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (101, 1, 1), (102, 2, 1), (103, 3, 1), (101, 2, 0), (104, 1, 1);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (1, 101, 144, 4), (1, 102, 108, 3), (1, 104, 54, 1.5), (2, 103, 72, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version, status, confirm_date) VALUES
  (1, 'План 3++', 1, 36, 2, 1, '2024-06-01'), (2, 'План СПО', 2, NULL, 2, 1, '2024-06-01'), (3, 'Проект', 1, 36, 2, 0, NULL);
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (11, '2023', 'Набор 2023 года', 1), (12, '2024', 'Набор 2024 года', 2);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 12), (2, 12), (3, 11);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, fin_exam, fin_test) VALUES
  (501, 1, 101, 80, 36, 2, ARRAY[2], NULL), (502, 1, 102, 60, 0, 4, NULL, ARRAY[1]), (503, 1, 104, 0, 0, 0, NULL, NULL),
  (601, 2, 103, 50, 0, 0, ARRAY[3], NULL), (701, 3, 101, 10, 0, 0, NULL, NULL);
INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекция'), (2, 'С', 'Семинар');
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units, cathedra) VALUES
  (1, 101, 1, 40, NULL), (1, 101, 2, 40, NULL), (1, 102, 1, 60, NULL), (2, 103, 2, 50, NULL), (1, 101, 1, 99, 1);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (501, 1, 1, 40, 't', NULL), (501, 2, 1, 40, 't', NULL), (501, 2, 1, 28, 's', NULL), (501, 2, 1, 36, 'e', NULL),
  (502, 1, 1, 60, 't', NULL), (502, 1, 1, 12, 's', NULL), (601, 3, 2, 50, 't', NULL), (501, 1, 1, 7, 't', 1);
INSERT INTO permission_groups (pmid, name, sdid) VALUES (71, 'Начальник кафедры истории', ARRAY[536870914]),
  (72, 'Без кафедр', ARRAY[268435457]);
INSERT INTO permission2mid (pmid, mid) VALUES (71, 9301), (72, 9302);
)SQL";

class CurriculaChecks : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kChecksSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_mid = xpApp().GetUserInfo()->Mid;
    }
    void TearDown() override
    {
        m_map.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setFileDialogRunner(nullptr);
        ModuleTest::TearDown();
    }
    // Runs Action answering Boxes message boxes with "Ок"; the texts shown.
    QStringList boxes(const std::function<void()> &Action, int Boxes = 1)
    {
        xp::testing::ModalDriver driver;
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        Action();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.text;
        return out;
    }
    // The course map as the registered factory makes it, shown.
    TxpCourseMapForm *openMap(bool RoleCathedrasOnly, int Mid = 0)
    {
        if (Mid)
            xpApp().GetUserInfo()->Mid = Mid;
        xp::TModuleRegistry registry;
        xp::registerCurriculaCheckForms(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpCourseMapForm");
        EXPECT_TRUE(xp::SetFormRequestValue(request, QStringLiteral("RoleCathedrasOnly"), RoleCathedrasOnly));
        m_map.reset(qobject_cast<TxpCourseMapForm *>(registry.CreateForm(request)));
        EXPECT_NE(m_map, nullptr);
        m_map->show();
        m_map->FormShow();
        return m_map.get();
    }
    static QStringList items(const TcxCheckComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->Count(); ++i)
            out << QStringLiteral("%1=%2").arg(Box->ItemText(i)).arg(Box->GetItemKey(i));
        return out;
    }
    // The result column's grid column, -1 when not shown.
    static int column(const TxpCourseMapForm *F, const QString &Name)
    {
        for (int c = 1; c < F->Grid->ColCount(); ++c)
            if (F->ColumnName(c) == Name)
                return c;
        return -1;
    }
    // The grid row of a discipline and curriculum.
    static int gridRow(const TxpCourseMapForm *F, const QString &Title, const QString &Plan)
    {
        for (int r = 4; r < F->Grid->RowCount(); ++r)
            if (F->Grid->Cells(2, r) == Title && F->Grid->Cells(4, r) == Plan)
                return r;
        return -1;
    }

    qint32 m_mid = 0;
    std::unique_ptr<TxpCourseMapForm> m_map;
};

// --- course map

TEST_F(CurriculaChecks, CourseMapOffersTheYearsTheWorkingCathedrasAndAllLevels)
{
    TxpCourseMapForm *f = openMap(false);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Карта дисциплин"));
    ASSERT_EQ(f->cxYear->count(), 3);
    // Newest first; the current one is the year holding today.
    EXPECT_EQ(f->cxYear->itemText(0), QStringLiteral("2099/2100"));
    // No year holds today (after August 2025): the latest that began before it.
    EXPECT_EQ(f->cxYear->currentData().toInt(), 2);
    // The leading number orders first; texts without one follow, by text.
    EXPECT_EQ(items(f->cxCathedra), (QStringList{QStringLiteral("Все=0"), QStringLiteral("2 каф.=2"),
                                                 QStringLiteral("12 кафедра тактики=1"), QStringLiteral("Связь=3")}));
    EXPECT_TRUE(f->cxCathedra->Checked(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f->cxLevels->Checked(i));
    EXPECT_EQ(f->cxLevels->GetItemKey(2), 3);
}

TEST_F(CurriculaChecks, CourseMapOfTheCathedraOffersOnlyTheGrantedOnes)
{
    TxpCourseMapForm *f = openMap(true, 9301);
    EXPECT_TRUE(f->RoleCathedrasOnly);
    EXPECT_EQ(items(f->cxCathedra), (QStringList{QStringLiteral("Все=0"), QStringLiteral("2 каф.=2")}));
    // A user whose roles grant no cathedra: only the "all" item, and no run.
    f = openMap(true, 9302);
    EXPECT_EQ(items(f->cxCathedra), QStringList{QStringLiteral("Все=0")});
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Выберите кафедры")});
    EXPECT_EQ(f->Grid->ColCount(), 1);
}

TEST_F(CurriculaChecks, TheAllItemClearsTheOthersAndAnyOtherClearsIt)
{
    TxpCourseMapForm *f = openMap(false);
    f->cxCathedra->SetChecked(2, true);
    EXPECT_FALSE(f->cxCathedra->Checked(0));
    f->cxCathedra->SetChecked(3, true);
    EXPECT_TRUE(f->cxCathedra->Checked(2));
    f->cxCathedra->SetChecked(3, false);
    EXPECT_TRUE(f->cxCathedra->Checked(2));
    EXPECT_FALSE(f->cxCathedra->Checked(0));
    f->cxCathedra->SetChecked(0, true);
    for (int i = 1; i < f->cxCathedra->Count(); ++i)
        EXPECT_FALSE(f->cxCathedra->Checked(i)) << i;
    // Clearing "all" changes nothing else.
    f->cxCathedra->SetChecked(0, false);
    EXPECT_EQ(CheckComboCheckedKeysText(f->cxCathedra), QString());
}

TEST_F(CurriculaChecks, CourseMapAsksForALevelAndACathedraFirst)
{
    TxpCourseMapForm *f = openMap(false);
    for (int i = 0; i < 3; ++i)
        f->cxLevels->SetChecked(i, false);
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Выберите уровень")});
    f->cxLevels->SetChecked(0, true);
    f->cxCathedra->SetChecked(0, false);
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Выберите кафедры")});
    EXPECT_EQ(f->Grid->ColCount(), 1);
}

TEST_F(CurriculaChecks, CourseMapFillsTheGridWithItsFourRowMergedHeader)
{
    TxpCourseMapForm *f = openMap(false);
    f->cxYear->setCurrentIndex(f->cxYear->findData(2));
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }, 0), QStringList());
    TCourseMapGrid *g = f->Grid;
    // Only "all" ticked: the disciplines of every listed cathedra; the
    // closed one's are left out, and the hidden columns never show.
    ASSERT_EQ(g->RowCount(), 4 + 4);
    EXPECT_EQ(column(f, QStringLiteral("_cid")), -1);
    EXPECT_EQ(column(f, QStringLiteral("_idcurriculum")), -1);
    EXPECT_EQ(g->FixedRows(), 4);
    EXPECT_EQ(g->FixedCols(), 7);
    // Rows by discipline title, then curriculum.
    EXPECT_EQ(g->Cells(2, 4), QStringLiteral("История"));
    EXPECT_EQ(g->Cells(2, 7), QStringLiteral("Учебная практика"));
    const QStringList fixed{QStringLiteral("Индекс"), QString::fromUtf8("Ди\x63циплина"), QStringLiteral("Кафедра"),
                            QStringLiteral("Учебный план"), QStringLiteral("Уровень"), QStringLiteral("Военная специальность")};
    for (int c = 1; c <= 6; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g->Cells(c, r), fixed[c - 1]) << c << "," << r;
    EXPECT_NE(g->Cells(2, 3), QStringLiteral("Дисциплина")); // the Latin c stays
    EXPECT_EQ(g->Cells(7, 3), QStringLiteral("З.Е.*"));
    EXPECT_EQ(g->Cells(7, 2), QStringLiteral("Объём"));
    EXPECT_EQ(g->Cells(9, 3), QStringLiteral("Вар.*"));
    EXPECT_EQ(g->Cells(10, 3), QStringLiteral("Часов, всего"));
    EXPECT_EQ(g->Cells(10, 2), QStringLiteral("Объем без учета сессии"));
    EXPECT_EQ(g->Cells(11, 3), QStringLiteral("З.Е., всего"));
    EXPECT_EQ(g->Cells(12, 2), QStringLiteral("Распределение по видам занятий"));
    const int lecture = column(f, QStringLiteral("t_1"));
    ASSERT_GT(lecture, 12);
    EXPECT_EQ(g->Cells(lecture, 3), QStringLiteral("Л"));
    const int t2 = column(f, QStringLiteral("tl_t_2")), s2 = column(f, QStringLiteral("tl_s_2"));
    const int t3 = column(f, QStringLiteral("tl_t_3")), t1 = column(f, QStringLiteral("tl_t_1"));
    ASSERT_EQ(s2, t2 + 1);
    EXPECT_EQ(g->Cells(t2, 3), QStringLiteral("час"));
    EXPECT_EQ(g->Cells(s2, 3), QStringLiteral("с/р"));
    EXPECT_EQ(g->Cells(t2, 2), QStringLiteral("2-й сем."));
    EXPECT_EQ(g->Cells(t2, 1), QStringLiteral("1 курс"));
    EXPECT_EQ(g->Cells(t3, 0), QStringLiteral("Распределение по курсам и семестрам"));
    const int last = g->ColCount() - 1;
    EXPECT_EQ(g->Cells(last - 3, 3), QStringLiteral("Э"));
    EXPECT_EQ(g->Cells(last - 2, 3), QStringLiteral("З"));
    EXPECT_EQ(g->Cells(last, 3), QStringLiteral("Кр, пр."));
    EXPECT_EQ(g->Cells(last, 2), QStringLiteral("Промежуточная аттестация"));
    EXPECT_EQ(g->Cells(column(f, QStringLiteral("interm_test")), 0), QStringLiteral("Зач. в теч. сем."));
    EXPECT_EQ(g->Cells(column(f, QStringLiteral("test")), 3), QStringLiteral("Сессия, З.Е.*"));
    EXPECT_EQ(g->Cells(column(f, QStringLiteral("independent_work")), 3), QStringLiteral("с/р, час"));

    // Merges: the two columns of term 2 share "2-й сем."; all term columns
    // share row 0; the columns of one course share row 1; a fixed caption
    // spans its four rows.
    const THeaderCellData *sem = g->CellData(t2, 2);
    ASSERT_TRUE(sem && sem->Merged);
    EXPECT_EQ(sem->OriginCol, t2);
    EXPECT_EQ(sem->ColSpan, 1);
    EXPECT_EQ(g->CellData(s2, 2)->OriginCol, t2);
    const THeaderCellData *all = g->CellData(t1, 0);
    EXPECT_EQ(column(f, QStringLiteral("tl_s_3")), t3 + 1);
    EXPECT_EQ(all->ColSpan, t3 + 1 - t1);
    EXPECT_EQ(g->CellData(t1, 1)->ColSpan, s2 - t1);
    EXPECT_EQ(g->CellData(t3, 1)->OriginCol, t3);
    EXPECT_EQ(g->CellData(2, 0)->RowSpan, 3);
    EXPECT_EQ(g->CellData(2, 0)->ColSpan, 0);
    EXPECT_FALSE(g->CellData(t2, 3)->Merged);

    // Values of a row.
    const int tactics = gridRow(f, QStringLiteral("Тактика"), QStringLiteral("План 3++"));
    ASSERT_GE(tactics, 4);
    EXPECT_EQ(g->Cells(1, tactics), QStringLiteral("Б1.1.О.02"));
    EXPECT_EQ(g->Cells(3, tactics), QStringLiteral("12 кафедра тактики"));
    EXPECT_EQ(g->Cells(5, tactics), QStringLiteral("ВО"));
    EXPECT_EQ(g->Cells(t2, tactics).toDouble(), 40);
    EXPECT_EQ(g->Cells(s2, tactics).toDouble(), 28);
    EXPECT_EQ(g->Cells(lecture, tactics).toDouble(), 40);
    EXPECT_EQ(g->Cells(last - 3, tactics), QStringLiteral("2"));
    EXPECT_EQ(g->Cells(5, gridRow(f, QStringLiteral("Связь"), QStringLiteral("План СПО"))), QStringLiteral("СПО"));
    // Widths and heights.
    EXPECT_EQ(g->ColWidths(2), 200);
    EXPECT_EQ(g->ColWidths(lecture), 40);
    EXPECT_EQ(g->RowHeights(3), g->DefaultRowHeight() + 14);
    EXPECT_GE(g->RowHeights(tactics), g->DefaultRowHeight());

    // The hint over columns whose caption holds "*".
    EXPECT_EQ(f->GridShowHint(8, 5), QStringLiteral("Значения со '*' указаны в часах, иначе в З.Е."));
    EXPECT_EQ(f->GridShowHint(1, 5), QString());
}

TEST_F(CurriculaChecks, CourseMapOfOneCathedraAndLevelOrWithoutRows)
{
    TxpCourseMapForm *f = openMap(false);
    f->cxYear->setCurrentIndex(f->cxYear->findData(2));
    f->cxCathedra->SetChecked(3, true); // Связь
    f->RefreshButton->click();
    ASSERT_EQ(f->Grid->RowCount(), 5);
    EXPECT_EQ(f->Grid->Cells(2, 4), QStringLiteral("Связь"));
    f->cxLevels->SetChecked(1, false);
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Нет данных")});
    EXPECT_EQ(f->Grid->ColCount(), 1);
    EXPECT_EQ(f->Grid->RowCount(), 4);
}

TEST_F(CurriculaChecks, CourseMapExportsTheGridWithItsMergedHeader)
{
    QTemporaryDir dir;
    const QString oldShort = xpApp().GOUShort;
    xpApp().GOUShort = QStringLiteral("Военный учебно-научный центр сухопутных войск");
    TxpCourseMapForm *f = openMap(false);
    f->cxYear->setCurrentIndex(f->cxYear->findData(2));
    f->RefreshButton->click();
    const QString file = dir.filePath(QStringLiteral("карта.xls"));
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    const QStringList shown = boxes([f] { f->XLSButton->click(); });
    xpApp().GOUShort = oldShort;
    ASSERT_EQ(shown, QStringList{QStringLiteral("Экспорт выполнен")});
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    const xp::Worksheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), QStringLiteral("Военный учебно-научный центр сухопутных войск").left(31));
    const int t2 = column(f, QStringLiteral("tl_t_2"));
    EXPECT_EQ(sheet.value(2, t2).toString(), QStringLiteral("2-й сем."));
    EXPECT_FALSE(sheet.value(2, t2 + 1).isValid() && !sheet.value(2, t2 + 1).toString().isEmpty());
    const auto range = sheet.mergedRangeAt(2, t2 + 1);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->firstColumn, t2);
    EXPECT_EQ(range->lastColumn, t2 + 1);
    EXPECT_EQ(sheet.value(0, 2).toString(), QString::fromUtf8("Ди\x63циплина"));
    ASSERT_TRUE(sheet.mergedRangeAt(3, 2).has_value());
    EXPECT_EQ(sheet.mergedRangeAt(3, 2)->firstRow, 0);
    EXPECT_EQ(sheet.value(4, 2).toString(), QStringLiteral("История"));
    ASSERT_TRUE(sheet.columnWidth(2).has_value());
    EXPECT_NEAR(*sheet.columnWidth(2) * 72.0, 202, 1.0);
    // A file that cannot be written.
    xp::setFileDialogRunner([&](QFileDialog &) { return dir.filePath(QStringLiteral("нет/карта.xls")); });
    EXPECT_EQ(boxes([f] { f->XLSButton->click(); }),
              QStringList{QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом")});
}

} // namespace
