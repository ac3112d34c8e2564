// The competence forms: the achievement-indicator form, the competence-code
// form and the competences tab of a standard, against the real data service.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpCompIndicatorFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

const char *const kCompetenceSql = R"SQL(
INSERT INTO meta_course (id, name, shortname, status) VALUES
  (14801, 'Тактика', 'Такт', 0), (14802, 'Связь', 'Св', 0), (14803, 'История', 'Ист', 1), (14804, 'Топография', 'Топ', 0);
INSERT INTO courses (cid, title, course_index, status, meta_course) VALUES
  (14811, 'Общая тактика', 'Б1.О.12', 0, 14801), (14812, 'Тактика подразделений', 'Б1.В.03', 1, 14801),
  (14813, 'Военная связь', 'Б1.О.20', NULL, 14802);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result) VALUES
  (14821, 'ОПК-12', 1, 'Способен организовывать связь');
INSERT INTO competence_indicators (id, compet_code_id, code, name) VALUES
  (14831, 14821, 'ИД-1 ОПК-12', 'Организует связь подразделения');
INSERT INTO competence_indicator_meta_courses (meta_course_id, competence_indicator_id) VALUES (14801, 14831);
INSERT INTO competence_indicator_courses (cid, competence_indicator_id) VALUES (14811, 14831);
)SQL";

class CompetenceForms : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCompetenceSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        m_owned.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The indicator form as the competence form makes it, shown.
    TxpCompIndicatorForm *indicator(qint32 Id, const QString &Disciplines, const QString &Courses,
                                    const QString &Proposed = QString())
    {
        auto f = std::make_unique<TxpCompIndicatorForm>();
        f->ID = QVariant(Id);
        f->ProposedCode = Proposed;
        f->DisciplineList = Disciplines;
        f->CourseList = Courses;
        f->CompetCodeId = 14821;
        f->CompetCodeIdText = QStringLiteral("14821");
        TxpCompIndicatorForm *raw = f.get();
        m_open.append(raw);
        m_owned.push_back(std::move(f));
        EXPECT_TRUE(raw->ShowIfUnlocked());
        return raw;
    }
    // Every message box met while Action runs, "caption: text", each confirmed.
    static QStringList boxes(const std::function<void()> &Action)
    {
        QStringList seen;
        QList<QPointer<QMessageBox>> met;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || met.contains(QPointer<QMessageBox>(box)))
                return;
            met << box;
            seen << box->text();
            if (!box->buttons().isEmpty())
                box->buttons().first()->click();
        });
        timer.start();
        Action();
        return seen;
    }
    // The tree, depth first: level, name, short name, check, status.
    static QStringList tree(TcxTreeList *Grid, TcxTreeListColumn *Name, TcxTreeListColumn *Short, TcxTreeListColumn *Ok,
                            TcxTreeListColumn *Status)
    {
        QStringList r;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            r << QStringList{QString::number(n->Level()), n->getValue(Name->ItemIndex()).toString(),
                             n->getValue(Short->ItemIndex()).toString(),
                             n->getValue(Ok->ItemIndex()).toBool() ? QStringLiteral("x") : QStringLiteral("-"),
                             n->getValue(Status->ItemIndex()).toString()}
                     .join(u'|');
        return r;
    }
    static QStringList tree(TxpCompIndicatorForm *f)
    {
        return tree(f->CoursesGrid, f->CoursesColumn, f->shortNameColumn, f->OkColumn, f->statusColumn);
    }
    static TcxTreeListNode *row(TcxTreeList *Grid, TcxTreeListColumn *Name, const QString &Text)
    {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            if (n->getValue(Name->ItemIndex()).toString() == Text)
                return n;
        return nullptr;
    }
    static void click(TxpCompIndicatorForm *f, const QString &Text)
    {
        TcxTreeListNode *n = row(f->CoursesGrid, f->CoursesColumn, Text);
        ASSERT_TRUE(n) << Text.toStdString();
        f->CoursesGrid->SetFocusedNode(n);
        f->CoursesGrid->SetFocusedColumn(f->OkColumn);
        f->CoursesGridClick();
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    std::vector<std::unique_ptr<TxpEditForm>> m_owned;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(CompetenceForms, ANewIndicatorShowsTheProposedCodeAndTheHandedDisciplines)
{
    TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0,14802,14801"), QStringLiteral("0,14811"), QStringLiteral("ИД-2 ОПК-12"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_EQ(f->cxDBEdtCompetCode->text(), QStringLiteral("ИД-2 ОПК-12"));
    // Tactics keeps the listed course only; signals has none listed, so all of its own.
    EXPECT_EQ(tree(f), (QStringList{"0|Связь|Св|-|идет", "1|Военная связь|Б1.О.20|-|идет", "0|Тактика|Такт|-|идет",
                                    "1|Общая тактика|Б1.О.12|-|идет"}));
    TcxStyle *style = nullptr;
    f->CoursesGridcxTreeListStylesGetContentStyle(f->CoursesColumn, f->CoursesGrid->GetFirstNode(), style);
    EXPECT_EQ(style, f->GrayHeader);
    style = nullptr;
    f->CoursesGridcxTreeListStylesGetContentStyle(f->OkColumn, f->CoursesGrid->GetFirstNode(), style);
    EXPECT_EQ(style, nullptr);
    f->CoursesGridcxTreeListStylesGetContentStyle(f->CoursesColumn, f->CoursesGrid->GetFirstNode()->getItem(0), style);
    EXPECT_EQ(style, nullptr);
}

TEST_F(CompetenceForms, AStoredIndicatorShowsItsLinksFirstAndAnEmptyListNothing)
{
    TxpCompIndicatorForm *f = indicator(14831, QStringLiteral("0,14802,14801,14803"), QStringLiteral("0"));
    ASSERT_TRUE(f);
    EXPECT_EQ(tree(f), (QStringList{"0|Тактика|Такт|x|идет", "1|Общая тактика|Б1.О.12|x|идет", "1|Тактика подразделений|Б1.В.03|-|закрыт",
                                    "0|История|Ист|-|закрыт", "0|Связь|Св|-|идет", "1|Военная связь|Б1.О.20|-|идет"}));
    TxpCompIndicatorForm *empty = indicator(14831, QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->CoursesGrid->GetFirstNode(), nullptr);
    // A text that is no key list reaches the query as keys only.
    TxpCompIndicatorForm *odd = indicator(14831, QStringLiteral("0,14802,1) or (1=1"), QStringLiteral("0"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(tree(odd), (QStringList{"0|Связь|Св|-|идет", "1|Военная связь|Б1.О.20|-|идет"}));
}

TEST_F(CompetenceForms, TheChecksOfTheIndicatorTreeFollowEachOther)
{
    TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0,14801,14802,14804"), QStringLiteral("0"));
    ASSERT_TRUE(f);
    // A course checks its discipline.
    click(f, QStringLiteral("Военная связь"));
    EXPECT_TRUE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Связь"))->getValue(f->OkColumn->ItemIndex()).toBool());
    // Unchecking the discipline unchecks its courses.
    click(f, QStringLiteral("Связь"));
    EXPECT_FALSE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Военная связь"))->getValue(f->OkColumn->ItemIndex()).toBool());
    // A discipline without course rows, checked, lists all its courses, closed ones too, unchecked.
    db().errorOf(QStringLiteral("insert into courses (cid, title, course_index, status, meta_course) values "
                                "(14814, 'Военная топография', 'Б1.О.30', 1, 14804), (14815, 'Ориентирование', 'Б1.О.31', 0, 14804)"));
    click(f, QStringLiteral("Топография"));
    EXPECT_EQ(tree(f).mid(tree(f).indexOf(QStringLiteral("0|Топография|Топ|x|идет"))),
              (QStringList{"0|Топография|Топ|x|идет", "1|Военная топография|Б1.О.30|-|закрыт", "1|Ориентирование|Б1.О.31|-|идет"}));
    // Another column than the check does nothing.
    TcxTreeListNode *n = row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Тактика"));
    f->CoursesGrid->SetFocusedNode(n);
    f->CoursesGrid->SetFocusedColumn(f->CoursesColumn);
    f->CoursesGridClick();
    EXPECT_FALSE(n->getValue(f->OkColumn->ItemIndex()).toBool());
    db().errorOf(QStringLiteral("delete from courses where cid in (14814, 14815)"));
}

TEST_F(CompetenceForms, TheIndicatorFormRefusesAnEmptyCodeOrName)
{
    struct TCase
    {
        const char *Code, *Name, *Message;
    };
    for (const TCase &c : {TCase{"", "Организует связь", "Не заполнен код достижения."},
                           TCase{"ИД-5", "", "Не заполнен индикатор достижения."}}) {
        TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0"), QStringLiteral("0"));
        ASSERT_TRUE(f);
        f->PageControl->setCurrentWidget(f->tsKnow);
        f->cxDBEdtCompetCode->setText(QString::fromUtf8(c.Code));
        f->cxDBStudyResMemo->setPlainText(QString::fromUtf8(c.Name));
        bool valid = true;
        EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }), QStringList{QString::fromUtf8(c.Message)});
        EXPECT_FALSE(valid);
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    }
}

TEST_F(CompetenceForms, SavingAnIndicatorStoresItsCompetenceTextsAndLinks)
{
    TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0,14801,14802"), QStringLiteral("0"), QStringLiteral("ИД-2 ОПК-12"));
    ASSERT_TRUE(f);
    f->cxDBEdtCompetCode->setText(QStringLiteral("ИД-2 'ОПК-12'"));
    f->cxDBStudyResMemo->setPlainText(QStringLiteral("Обеспечивает 'скрытность' связи"));
    f->cxDBKnowMemo->setPlainText(QStringLiteral("правила 'ведения' радиообмена"));
    f->cxDBExpMemo->setPlainText(QStringLiteral("работы на радиостанции"));
    click(f, QStringLiteral("Военная связь"));
    click(f, QStringLiteral("Тактика"));
    EXPECT_EQ(boxes([f] { f->SaveButtonClick(); }), QStringList{});
    const qint32 id = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', compet_code_id, code, name, know, experience) from competence_indicators where id = %1").arg(id)),
              QStringLiteral("14821|ИД-2 'ОПК-12'|Обеспечивает 'скрытность' связи|правила 'ведения' радиообмена|работы на радиостанции"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(meta_course_id::text, ',' order by meta_course_id) from competence_indicator_meta_courses "
                                    "where competence_indicator_id = %1").arg(id)),
              QStringLiteral("14801,14802"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',') from competence_indicator_courses where competence_indicator_id = %1").arg(id)),
              QStringLiteral("14813"));
    // Saved again with another choice: the links are written anew.
    TxpCompIndicatorForm *g = indicator(id, QStringLiteral("0,14801,14802"), QStringLiteral("0"));
    ASSERT_TRUE(g);
    click(g, QStringLiteral("Связь"));
    EXPECT_EQ(boxes([g] { g->SaveButtonClick(); }), QStringList{});
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(meta_course_id::text, ',') from competence_indicator_meta_courses "
                                    "where competence_indicator_id = %1").arg(id)),
              QStringLiteral("14801"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicator_courses where competence_indicator_id = %1").arg(id)),
              QStringLiteral("0"));
}

TEST_F(CompetenceForms, TheCompetenceTreeOpensTheIndicatorFormWithTheCompetenceAsAProperty)
{
    // What the competence tree of the curricula hands: the registry's form and a Qt property.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("competence_indicators"), QStringLiteral("id"), nullptr, QString(), 0);
    auto *f = qobject_cast<TxpCompIndicatorForm *>(ref.get());
    ASSERT_TRUE(f);
    f->setProperty("compet_code_id", 14821);
    f->setProperty("cid", 14811);
    m_open.append(f);
    m_refs.push_back(std::move(ref));
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_EQ(f->CoursesGrid->GetFirstNode(), nullptr);
    f->cxDBEdtCompetCode->setText(QStringLiteral("ИД-3 ОПК-12"));
    f->cxDBStudyResMemo->setPlainText(QStringLiteral("Планирует связь"));
    EXPECT_EQ(boxes([f] { f->SaveButtonClick(); }), QStringList{});
    EXPECT_EQ(scalar(QStringLiteral("select compet_code_id from competence_indicators where code = 'ИД-3 ОПК-12'")), QStringLiteral("14821"));
}

} // namespace
