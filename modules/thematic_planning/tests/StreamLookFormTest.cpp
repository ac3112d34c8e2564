// The list of stream thematic plans: its rows and filters, the rights of
// the administrator section and the delete rules, against the real database.

#include "StreamPlanFixture.h"

#include "DBGridEh.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpComplexThematicPlanningStreamLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <memory>

namespace stream_tests {
namespace {

// Each test gets the base data plus one more stream, 97503, and opens one form. The list is
// checked by running the query the form builds, so the filters and rights are tested without
// reading grid cells.
class StreamList : public StreamTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the insert below names a year, term, group and curriculum course by
        // id and creates none of them.
        StreamTest::SetUp();
        // A stream of the signals curriculum without scheme lessons.
        run(QStringLiteral("insert into complex_thematic_planning_stream (id_ctps, title, id_school_year, id_term, id_termslist) "
                           "values (97503, 'Поток связистов', 97001, 97012, 97044); "
                           "insert into complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, is_main) "
                           "values (97503, 97204, 97182, 1)"));
    }
    void TearDown() override
    {
        // The form goes before the base is torn down. Left to the member's destructor, it would
        // outlive TearDown.
        m_form.reset();
        StreamTest::TearDown();
    }
    TxpComplexThematicPlanningStreamLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpComplexThematicPlanningStreamLookForm");
        m_form.reset(qobject_cast<TxpComplexThematicPlanningStreamLookForm *>(m_modules.CreateForm(request)));
        // The cast gives null both for no form and for a form of another class, so one check
        // covers both. ASSERT_TRUE can't be used here because the method returns a value.
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->show();
        EXPECT_TRUE(SelectComboByKey(m_form->SchoolYear, 97001));
        // The fixture keeps ownership: the pointer is good until TearDown or the next open(),
        // which destroys the previous form.
        return m_form.get();
    }
    // The rows of the list query: "id|Поток|Учебный план|Дисциплина|Состав|Курс|Семестр|Часов".
    QString listed(TxpComplexThematicPlanningStreamLookForm *F)
    {
        QString sql;
        // The query is built anew on every call, so a test can change filters, rights or rows and
        // call again on the same form. concat_ws skips nulls, so a null column shortens the row
        // instead of leaving an empty field.
        F->GetSQL(sql);
        return scalar(QStringLiteral("select string_agg(concat_ws('|', id_ctps, \"Поток\", \"Учебный план\", \"Дисциплина\", \"Состав\", "
                                     "\"Курс\", \"Семестр\", \"Часов\"), ' / ') from (%1) t")
                          .arg(sql));
    }
    std::unique_ptr<TxpComplexThematicPlanningStreamLookForm> m_form;
};

TEST_F(StreamList, StreamsOfTheYearAreListedWithTheirGroupsAndHours)
{
    TxpComplexThematicPlanningStreamLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Комплексный тем.план (КТП) потоков"));
    EXPECT_FALSE(f->CloneButton->isVisible());
    EXPECT_EQ(f->Term->itemText(0), QStringLiteral("Все"));
    // The count includes "Все", so two real terms are offered.
    EXPECT_EQ(f->Term->count(), 3);
    EXPECT_EQ(f->Course->count(), 1) << "with the curriculum on \"Все\" only \"Все\"";
    // The stream without member rows drops out; the signals stream has no lessons.
    EXPECT_EQ(listed(f), QStringLiteral("97501|Поток 2 курса: общая тактика|УП МСВ 2024|Б1.О.10 Общая тактика|"
                                        "МСВ-21,МСВ-22,СВ-21,МСВ-23|2 курс|3 семестр|6.5 / "
                                        "97503|Поток связистов|УП связи 2025|Б1.О.11 Тактика подразделений|СВ-21|2 курс|4 семестр|0"));
    // Each filter is tried alone. Term 97012 is that of the added stream and leaves 97503, while
    // cathedra 97121 keeps both streams.
    const struct
    {
        TcxComboBox *combo;
        qint64 key;
        const char *ids;
    } cases[] = {
        {f->Term, 97012, "97503"},
        {f->Cathedra, 97121, "97501 97503"},
        {f->Curriculum, 97162, "97503"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(SelectComboByKey(c.combo, c.key)) << c.key;
        QString sql;
        f->GetSQL(sql);
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_ctps::text, ' ' order by id_ctps) from (%1) t").arg(sql)),
                  QString::fromLatin1(c.ids))
            << c.key;
        // Back to the first entry, or the filters would add up: with term 97012 still set, the
        // cathedra case would lose 97501.
        c.combo->setCurrentIndex(0);
    }
    ASSERT_TRUE(SelectComboByKey(f->Curriculum, 97162));
    // The curriculum must be chosen first; until then the course list holds only "Все" and key
    // 97112 can't be found.
    ASSERT_TRUE(SelectComboByKey(f->Course, 97112));
    QString sql;
    f->GetSQL(sql);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_ctps::text, ' ') from (%1) t").arg(sql)), QStringLiteral("97503"));
}

TEST_F(StreamList, AUserWithoutAdministratorRightsSeesOnlyOwnDisciplines)
{
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор"), QStringLiteral("Нет"));
    TxpComplexThematicPlanningStreamLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(listed(f).isEmpty());
    // This link brings in 97501 alone, although the cathedra filter with the same 97121 shows both
    // streams. Own disciplines are thus a narrower rule than that filter.
    run(QStringLiteral("insert into cathedra_personnel (cid, mid) values (97121, 97702)"));
    EXPECT_TRUE(listed(f).startsWith(QStringLiteral("97501|"))) << listed(f).toStdString();
    EXPECT_FALSE(listed(f).contains(QStringLiteral("97503|")));
    // The new level replaces the old one under the same key and works on the open form, so the
    // rights are read when the query is built.
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор"), QStringLiteral("Чтение"));
    EXPECT_TRUE(listed(f).contains(QStringLiteral("97503|")));
}

TEST_F(StreamList, AReadingAdministratorDeletesOneStreamOfOwnDisciplines)
{
    // Reading rights make both streams visible, and the link below makes only 97501 the user's
    // own. Both are needed to reach the refusal for 97503.
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор"), QStringLiteral("Чтение"));
    run(QStringLiteral("insert into cathedra_personnel (cid, mid) values (97121, 97702)"));
    TxpComplexThematicPlanningStreamLookForm *f = open();
    ASSERT_TRUE(f);
    f->Refresh();
    TxpGridEhDataSourse *source = f->DataSource();
    for (qint32 stream : {97501, 97503}) {
        source->LocateID(stream);
        // Marking acts on the current record, so each stream is located first.
        f->DataGrid->setMarked(f->DataGrid->currentRecord(), true);
    }
    ASSERT_EQ(source->SelectedCount(), 2);
    // The whole list of boxes is compared, so a further question or message would fail the test.
    EXPECT_EQ(boxes([f] { f->DeleteButtonClick(); }), QStringList{QStringLiteral("Выберите одну запись для удаления")});
    for (qint32 stream : {97501, 97503}) {
        source->LocateID(stream);
        f->DataGrid->setMarked(f->DataGrid->currentRecord(), false);
    }
    // The signals discipline is not the user's.
    source->LocateID(97503);
    // No row is marked now, yet the count is 1: the current record stands for the selection.
    ASSERT_EQ(source->SelectedCount(), 1);
    EXPECT_EQ(boxes([f] { f->DeleteButtonClick(); }), QStringList{QStringLiteral("Недостаточно прав для удаления записи")});
    const QString streams = QStringLiteral("select string_agg(id_ctps::text, ' ' order by id_ctps) from complex_thematic_planning_stream");
    // Neither refused attempt removed anything. 97502 appears here because the table is read
    // directly, not through the list.
    EXPECT_EQ(scalar(streams), QStringLiteral("97501 97502 97503"));
    // The own one goes after the question, with its members, lessons and proposals.
    source->LocateID(97501);
    {
        // The driver must exist before the click, which waits in a modal question until "Да" is
        // pressed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        f->DeleteButtonClick();
        // Without this check a delete that asked nothing would pass too.
        ASSERT_FALSE(driver.seen().isEmpty());
    }
    EXPECT_EQ(scalar(streams), QStringLiteral("97502 97503"));
    // Group rows of lessons are found by lesson id, hence 97601 and 97602. The last count, 1,
    // shows that the group of 97503 was left alone.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', (select count(*) from complex_thematic_planning_stream_groups where id_ctps = 97501), "
                                    "(select count(*) from complex_thematic_planning_stream_items where id_ctps = 97501), "
                                    "(select count(*) from complex_thematic_planning_stream_items_groups where id_ctpsi in (97601, 97602)), "
                                    "(select count(*) from complex_thematic_planning_stream_notes where id_ctps = 97501), "
                                    "(select count(*) from complex_thematic_planning_stream_groups where id_ctps = 97503))")),
              QStringLiteral("0:0:0:0:1"));
}

} // namespace
} // namespace stream_tests
