// The staff file's portfolio tab against the real data service: the list
// per school year with its status, deleting, the rights of a read-only file
// and printing. The portfolio form belongs to the learners' module, whose
// tests drive this tab with it.
#include "Kadry2FormFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpPortfolioDataUnit.h"

#include <QTabWidget>

namespace {

// 9761 was expelled in the school year 9611 and works on in 9612, with a
// portfolio of each; 9769 is the user. The learner 9765's file has the key
// of 9761's second portfolio and his portfolio the key of 9761's file.
const char *const PortfolioFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9761, 'Фомин', 'Глеб', 'Аркадьевич', 'fomin', 1), (9769, 'Сидоров', 'Олег', 'Ильич', 'sidorov6', 1);"
    "insert into teachers (mid, cid) values (9761, -1), (9769, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, employername) values"
    " (9861, 9761, 'Работает', 'мужской', '1986-06-06', 'Иной персонал', 'Военная академия'),"
    " (9869, 9769, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null);"
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9611, 'Год 9611', '2024-09-01', '2025-07-31'), (9612, 'Год 9612', '2025-09-01', '2026-07-31');"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9613, 'Осень 9612', 9612, '01.09.2025', '31.01.2026'), (9614, 'Весна 9612', 9612, '01.02.2026', '30.06.2026');"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9761, -1, 5, '2025-03-01', 0, 0);"
    "insert into xp_portfolio (xp_key, mid, year) values (9711, 9761, 9611), (9712, 9761, 9612);"
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9765, 'Белов', 'Игорь', 'Сергеевич', 'belov6', 1);"
    "insert into students (mid) values (9765);"
    "insert into xp_personal_file (xp_pf_id, mid, sex, birthday) values (9712, 9765, 'мужской', '2004-05-10');"
    "insert into xp_portfolio (xp_key, mid, year) values (9861, 9765, 9612);";

class Kadry2PortfolioTab : public Kadry2FormTest
{
protected:
    Kadry2PortfolioTab() : Kadry2FormTest(PortfolioFixture, 9769) {}
    TxpKadry2EditForm *openOnPortfolio(qint32 Id)
    {
        TxpKadry2EditForm *f = open(Id);
        if (f)
            f->PageControl->setCurrentWidget(f->PortfolioPage);
        return f;
    }
    static QStringList rows(TxpKadry2EditForm *f)
    {
        QStringList out;
        const auto value = [f](TcxTreeListNode *n, const char *c) {
            return n->getValue(f->GridPortfolio->ColumnByName(QString::fromLatin1(c))->ItemIndex()).toString();
        };
        for (TcxTreeListNode *n = f->GridPortfolio->GetFirstNode(); n; n = n->GetNextSibling())
            out << value(n, "PortfolioIdColumn") + u'|' + value(n, "PortfolioYearColumn") + u'|'
                       + value(n, "GridPortfolioStatusColumn");
        return out;
    }
    static void focus(TxpKadry2EditForm *f, qint32 Key)
    {
        for (TcxTreeListNode *n = f->GridPortfolio->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(f->GridPortfolio->ColumnByName(QStringLiteral("PortfolioIdColumn"))->ItemIndex()).toInt() == Key)
                n->SetFocused();
    }
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(Kadry2PortfolioTab, TheListShowsEachYearWithItsStatusAndFocusesTheFirst)
{
    TxpKadry2EditForm *f = openOnPortfolio(9861);
    ASSERT_TRUE(f);
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("9711|Год 9611|0"), QStringLiteral("9712|Год 9612|1")}));
    EXPECT_EQ(f->GridPortfolio->GetFocusedNode(), f->GridPortfolio->GetFirstNode());
}

TEST_F(Kadry2PortfolioTab, APortfolioIsDeletedOnlyWithEmptyAdministrationPages)
{
    sql(QStringLiteral("update xp_portfolio set KD_Edu = 'Отличник учебы' where xp_key = 9711"));
    EXPECT_TRUE(PortfolioHasData(9711));
    EXPECT_FALSE(PortfolioHasData(9712));
    TxpKadry2EditForm *f = openOnPortfolio(9861);
    ASSERT_TRUE(f);
    boxes.reset();
    focus(f, 9711);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->btnPortfolioDelete->click();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().at(0).text, QStringLiteral("Нельзя удалить портфолио, в котором заполнены страницы администрации."));
    }
    focus(f, 9712);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        d.press(QStringLiteral("Да"));
        f->btnPortfolioDelete->click();
        EXPECT_EQ(rows(f).size(), 2);
        f->btnPortfolioDelete->click();
        ASSERT_EQ(d.seen().size(), 2);
        EXPECT_EQ(d.seen().at(1).text, QStringLiteral("Удалить портфолио?"));
    }
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("9711|Год 9611|0")});
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(xp_key::text, ',') from xp_portfolio where mid = 9761")),
              QStringLiteral("9711"));
}

TEST_F(Kadry2PortfolioTab, AReadOnlyFileNeitherAddsNorDeletesAndOpensPortfoliosToLook)
{
    m_access.Levels = {{QStringLiteral("Постоянный состав"), QStringLiteral("Чтение")},
                       {QStringLiteral("Постоянный состав. Администратор"), QStringLiteral("Нет")}};
    TxpKadry2EditForm *f = openOnPortfolio(9861);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Table->ReadOnly);
    EXPECT_FALSE(f->btnPortfolioAdd->isEnabled());
    EXPECT_FALSE(f->btnPortfolioDelete->isEnabled());
    boxes.reset();
    focus(f, 9712);
    f->btnPortfolioDeleteClick();
    f->btnPortfolioAddClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_portfolio where mid = 9761")), QStringLiteral("2"));
}

TEST_F(Kadry2PortfolioTab, PrintingChecksTheRightFirstThenFillsAndShowsTheReport)
{
    QList<xp::TReportRequest> printed;
    QStringList params;
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &r) {
        printed << r;
        for (int i = 0; r.Params && i < r.Params->Count(); ++i)
            params << r.Params->Name(i) + u'=' + r.Params->GetParam(r.Params->Name(i)).toString();
    });
    xpApp().GetUserInfo()->FullName = QStringLiteral("Сидоров Олег Ильич");
    xpApp().EduPeriod = QStringLiteral("Семестр");
    xpApp().GOUName = QStringLiteral("Военная академия");
    xpApp().DepName = QStringLiteral("Учебный отдел");
    m_access.Levels = {{QStringLiteral("Портфолио"), QStringLiteral("Нет")}};
    TxpKadry2EditForm *f = openOnPortfolio(9861);
    ASSERT_TRUE(f);
    boxes.reset();
    // No row to print.
    f->GridPortfolio->Clear();
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->btnPortfolioPrintClick();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().at(0).text, QStringLiteral("Вы не имеете права составлять данный отчёт."));
    }
    EXPECT_TRUE(printed.isEmpty());
    m_access.Levels.clear();
    f->btnPortfolioPrintClick();
    EXPECT_TRUE(printed.isEmpty()) << "no row focused";
    f->LoadPortfolio();
    focus(f, 9712);
    f->ePosition->setText(QStringLiteral("Преподаватель"));
    f->btnPortfolioPrintClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.at(0).Name, QStringLiteral("Портфолио"));
    EXPECT_EQ(params, (QStringList{QStringLiteral("TrimCnt=2"), QStringLiteral("edu_period=Семестр"),
                                   QStringLiteral("UserName=Сидоров Олег Ильич"),
                                   QStringLiteral("PrepodName=Сидоров Олег Ильич"),
                                   QStringLiteral("GOU_Name=Военная академия"), QStringLiteral("Dep_Name=Учебный отдел"),
                                   QStringLiteral("Position=Военная академия Преподаватель"),
                                   QStringLiteral("IsTeacher=1")}));
    // The title is the focused portfolio, the pages all of this person's:
    // not the learner's whose file has the focused portfolio's key.
    QString title, pages;
    dataModule().GetStringFromSQL(title, QStringLiteral("select string_agg(xp_key || ':' || fio || ':' || year_name, ',') "
                                                        "from tmp_report_portfolio"));
    dataModule().GetStringFromSQL(pages, QStringLiteral("select string_agg(xp_key || ':' || mid, ',' order by xp_key) "
                                                        "from tmp_report_portfolio2"));
    EXPECT_EQ(title, QStringLiteral("9712:Фомин Глеб Аркадьевич:Год 9612"));
    EXPECT_EQ(pages, QStringLiteral("9711:9761,9712:9761"));
}

} // namespace
