// The charts of the rating report: one picture per chosen source, named
// "Graphik" + the source and titled by the source's item, at the report's
// height; none for "Нет". The group counts of report 97.
#include "ModuleTest.h"

#include "Clock.h"
#include "ReportRun.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QComboBox>

#include <memory>

namespace {

// Sets up one learner with one term grade and a form whose chart combos hold the choices of the
// rating report, so that a test only has to pick the source.
class InstitutionCharts : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The clock stands still at 11 November 2026, so whatever the report derives from it is
        // the same on each run.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        // errorOf returns the database's message, and an empty text means that the whole batch
        // went through.
        const QString failed = db().errorOf(QStringLiteral(
            "INSERT INTO faculty (idfaculty, faculty, state) VALUES (55901, 'Факультет связи', 'Действующий'); "
            "INSERT INTO groupname (gid, name, year, owner_gid, idfaculty) VALUES (55902, '111', 1, 0, 55901); "
            "INSERT INTO groupuser (id, mid, gid) VALUES (55903, 55904, 55902); "
            "INSERT INTO term_grades (id_term_grades, mid, grade, trmid, cid, trmtid) VALUES (55905, 55904, '4', 55906, 0, 9);"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        m_form = std::make_unique<TxpLumeraMainForm>();
        QComboBox *variant = m_form->ParamControlAs<QComboBox>(QStringLiteral("edtGrafikVariant"));
        for (const auto &[key, text] : {std::pair{4, u"Факультет"}, {2, u"Курс"}, {1, u"Группа"}})
            variant->addItem(QString::fromUtf16(text), qint64(key));
        // Position 0 is the faculty item, whose key is 4; keys and positions differ in this combo.
        variant->setCurrentIndex(0);
        QComboBox *source = m_form->ParamControlAs<QComboBox>(QStringLiteral("edtGrafikSource"));
        for (const auto &[key, text] : {std::pair{0, u"Все"}, {1, u"Средний балл"}, {2, u"Индекс успеваемости"},
                                        {3, u"Нормированный индекс"}, {-1, u"Нет"}})
            source->addItem(QString::fromUtf16(text), qint64(key));
        m_form->cbCommon_01->setChecked(true);
    }
    void TearDown() override
    {
        // The form goes first, while the module and the rows are still there; the clock is given
        // back before the base class tears down.
        m_form.reset();
        db().errorOf(QStringLiteral("DELETE FROM term_grades WHERE id_term_grades = 55905; DELETE FROM groupuser WHERE id "
                                    "= 55903; DELETE FROM groupname WHERE gid = 55902; DELETE FROM faculty WHERE "
                                    "idfaculty = 55901;"));
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // The stored pictures after a run with the source item: name, title and
    // the picture's height, one text per picture.
    QStringList chartsOf(int SourceIndex)
    {
        // The argument is a position in the combo, not a key: position 0 is "Все" with key 0, and
        // position 4 is "Нет" with key -1.
        m_form->ParamControlAs<QComboBox>(QStringLiteral("edtGrafikSource"))->setCurrentIndex(SourceIndex);
        TxpMemParamManager variables, parameters;
        TReportRun run{variables, parameters, {}};
        const TReportPreparation *prepare = ReportPreparations().Find(12);
        // GoogleTest's ASSERT macros need a function that returns nothing, so a missing
        // preparation is reported with EXPECT and then left by an ordinary return.
        EXPECT_NE(prepare, nullptr);
        if (!prepare)
            return {};
        // The preparation has to run before the query, since the query reads the
        // tmp_report_diagram it leaves behind. A height of 560 is stored as byte 48 followed by
        // byte 2: 48 + 256 * 2.
        EXPECT_TRUE((*prepare)(*m_form, run));
        // The height of a bottom-up BMP: its header's bytes 22 and 23.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "select name || ' ' || title || ' ' || (get_byte(picture, 22) + 256 * get_byte(picture, 23)) as c from "
            "tmp_report_diagram order by name"));
        QStringList charts;
        for (q->First(); !q->Eof(); q->Next())
            charts << q->FieldByName(u"c")->AsString();
        return charts;
    }
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

TEST_F(InstitutionCharts, EachSourceHasItsPicture)
{
    // "Все" draws the three sources at once. A single source keeps its own number in the name, so
    // source 2 alone gives Graphik2 and not Graphik1, and "Нет" leaves the table without rows.
    EXPECT_EQ(chartsOf(0), QStringList({QStringLiteral("Graphik1 Средний балл 560"),
                                        QStringLiteral("Graphik2 Индекс успеваемости 560"),
                                        QStringLiteral("Graphik3 Нормированный индекс 560")}));
    EXPECT_EQ(chartsOf(2), QStringList({QStringLiteral("Graphik2 Индекс успеваемости 560")}));
    EXPECT_EQ(chartsOf(4), QStringList());
}

// Holds only the clean-up. The rows are inserted by the test itself, and they are removed even
// when one of its assertions ends it early.
class InstitutionGroupCounts : public xp::testing::ModuleTest
{
protected:
    void TearDown() override
    {
        db().errorOf(QStringLiteral("DELETE FROM group_history WHERE gid IN (55962, 55963, 55964); DELETE FROM groupname "
                                    "WHERE gid IN (55962, 55963, 55964); DELETE FROM school_year WHERE xp_key = 55961; "
                                    "DELETE FROM militaryprofession WHERE mpid = 55965;"));
        ModuleTest::TearDown();
    }
};

// Report 97 counts the main groups of the current school year: a group whose
// owner was never set (null) is a main group as much as one with owner 0; a
// subgroup is not one.
TEST_F(InstitutionGroupCounts, AGroupWithoutAnOwnerCountsAsAMainGroup)
{
    // Three groups of one speciality and course: 55962 has owner 0, 55963 has a null owner, and
    // 55964 belongs to 55962. The first two are to be counted, which gives 2.
    const QString failed = db().errorOf(QStringLiteral(
        "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES "
        "(55961, '2026-2027', '2026-09-01', '2027-08-31'); "
        "INSERT INTO militaryprofession (mpid, name) VALUES (55965, 'Связь'); "
        "INSERT INTO groupname (gid, name, year, owner_gid, cid, f_militaryprofession) VALUES "
        "(55962, '211', 2, 0, -1, 55965), (55963, '212', 2, NULL, -1, 55965), (55964, '211/1', 2, 55962, -1, 55965); "
        "INSERT INTO group_history (gid, school_year, year) VALUES "
        "(55962, 55961, 2), (55963, 55961, 2), (55964, 55961, 2);"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    TxpLumeraMainForm form;
    QComboBox *course = form.ParamControlAs<QComboBox>(QStringLiteral("edtEducationYear"));
    // The combo is emptied and given the single item with key 0, so that the course does not
    // narrow the count.
    course->clear();
    AddComboItem(course, 0, QStringLiteral("Все"));
    course->setCurrentIndex(0);
    form.cbCommon_01->setChecked(false);
    TxpMemParamManager variables, parameters;
    TReportRun run{variables, parameters, {}};
    const TReportPreparation *prepare = ReportPreparations().Find(97);
    ASSERT_NE(prepare, nullptr);
    ASSERT_TRUE((*prepare)(form, run));
    QString counts;
    // string_agg joins the rows of the speciality into one text, so a second row for it would
    // appear as an extra part after a comma and fail the comparison.
    dm().GetStringFromSQL(counts, QStringLiteral("select string_agg(specialty || ':' || groups_count, ',') from tmp_rpt97 "
                                                 "where specialty = 'Связь'"));
    EXPECT_EQ(counts, QStringLiteral("Связь:2"));
}

} // namespace
