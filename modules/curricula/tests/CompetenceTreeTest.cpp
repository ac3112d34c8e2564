// The competence picker against the real data service: the competences that
// fit a discipline grouped by category, used ones without a check box,
// indicators read on expanding, the key lists and the borrowing mode's SQL.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "CompetenceTreeFormUnit.h"
#include "FakeAccess.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>
#include <type_traits>

namespace {

// Disciplines 101 and 102 of meta-course 1; УК-1 is in the programme with
// its indicator УК-1.2, УК-2 and ПК-1 are linked to the meta-course,
// ОПК-9 fits nothing. Programme 501 (approved, discipline 102) chose УК-2
// with its own texts and the indicator УК-2.1.
const char *const kCompetenceSql = R"SQL(
INSERT INTO meta_course (id, name, code) VALUES (1, 'Тактика', 'ТАК');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES (101, 'Общая тактика', 'Б1.1', 1), (102, 'Тактика связи', 'Б1.2', 1);
INSERT INTO competence_category (id, title, sorting) VALUES (1, 'Универсальные', 1);
INSERT INTO competence_codes (compet_code_id, compet_code, study_result, category, know, be_able, have, experience) VALUES
  (201, 'УК-1', 'Анализ', 1, 'к1', 'у1', 'в1', 'о1'), (202, 'УК-2', 'Проекты', 1, 'к2', 'у2', 'в2', 'о2'),
  (203, 'ПК-1', 'Связь', NULL, 'к3', 'у3', 'в3', 'о3'), (204, 'ОПК-9', 'Чужая', 1, '', '', '', '');
INSERT INTO competence_indicators (id, compet_code_id, code, name, know) VALUES
  (301, 201, 'УК-1.1', 'Ищет', 'ик1'), (302, 201, 'УК-1.2', 'Находит', ''), (303, 202, 'УК-2.1', 'Планирует', ''),
  (304, 202, 'УК-2.2', 'Ведёт', '');
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id) VALUES (202, 1), (203, 1);
INSERT INTO curriculum (idcurriculum, cname) VALUES (1, 'План');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (401, 1, 102), (402, 1, 101);
INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, status) VALUES (501, 401, 2), (502, 402, 1);
INSERT INTO curriculum_course_competences (id_curriculum_course, compet_code_id, know, be_able, have) VALUES
  (501, 202, 'знать связь', 'уметь', 'владеть');
INSERT INTO curriculum_course_indicators (id_curriculum_course, indic_code_id) VALUES (501, 303);
)SQL";

class CompetenceTree : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(kCompetenceSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TCompetenceTreeForm *open(int Mode, int Experience = 0)
    {
        m_form = std::make_unique<TCompetenceTreeForm>();
        m_form->TreeMode = Mode;
        m_form->DisciplineId = 101;
        m_form->ProgrammeId = 502;
        m_form->CurriculumId = 1;
        m_form->DisciplineIds = QStringLiteral("0,102");
        m_form->UsedCompetenceIds = QStringLiteral("0,201");
        m_form->UsedIndicatorIds = QStringLiteral("0,302");
        m_form->ExperienceMode = Experience;
        m_form->LoadCompetences();
        return m_form.get();
    }
    // The tree as "code[x]" lines, indented by depth; [ ] a check box, [v] checked, "+" a placeholder.
    QStringList tree()
    {
        QStringList out;
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *n, int depth) {
            const TCompetenceNodeData *d = m_form->NodeData(n);
            QString line = QString(depth * 2, u' ') + (d && d->kind == 0 ? QStringLiteral("+") : n->text(0));
            if (n->data(0, Qt::CheckStateRole).isValid())
                line += n->checkState(0) == Qt::Checked ? QStringLiteral(" [v]") : QStringLiteral(" [ ]");
            out << line;
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        for (int i = 0; i < m_form->CompTree->topLevelItemCount(); ++i)
            walk(m_form->CompTree->topLevelItem(i), 0);
        return out;
    }
    QTreeWidgetItem *find(const QString &code)
    {
        const auto items = m_form->CompTree->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 0);
        EXPECT_EQ(items.size(), 1) << code.toStdString();
        return items.isEmpty() ? nullptr : items.first();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TCompetenceTreeForm> m_form;
};

TEST_F(CompetenceTree, TheFittingCompetencesByCategoryUsedOnesWithoutACheckBox)
{
    auto *f = open(0);
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("Универсальные"), QStringLiteral("  УК-1"), QStringLiteral("    УК-1.1 [ ]"),
                                   QStringLiteral("  УК-2 [ ]"), QStringLiteral("    +"), QStringLiteral("-без категории-"),
                                   QStringLiteral("  ПК-1 [ ]")}));
    EXPECT_EQ(find(QStringLiteral("УК-2"))->text(1), QStringLiteral("Проекты"));
    // Colours by kind.
    EXPECT_EQ(find(QStringLiteral("Универсальные"))->background(0).color(), QColor(192, 192, 192));
    EXPECT_EQ(find(QStringLiteral("УК-1"))->background(1).color(), QColor(204, 255, 221));
    EXPECT_EQ(find(QStringLiteral("УК-1.1"))->background(0).color(), QColor(204, 221, 255));
    // The placeholder gives way to the indicators not yet used.
    find(QStringLiteral("УК-2"))->setExpanded(true);
    EXPECT_EQ(tree().mid(3, 3), (QStringList{QStringLiteral("  УК-2 [ ]"), QStringLiteral("    УК-2.1 [ ]"),
                                             QStringLiteral("    УК-2.2 [ ]")}));
    // All competences brings in the one that fits nothing.
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Компетенции")), QStringLiteral("Полный"));
    EXPECT_TRUE(f->FullAccess);
    EXPECT_FALSE(f->cbAll->isChecked());
    f->cbAll->click();
    EXPECT_TRUE(f->cbAll->isChecked());
    EXPECT_TRUE(tree().contains(QStringLiteral("  ОПК-9 [ ]")));
    EXPECT_TRUE(f->AddButton->isEnabled());
    // The memos show the focused node's texts, read-only here.
    f->CompTree->setCurrentItem(find(QStringLiteral("УК-1.1")));
    EXPECT_EQ(f->edtKnow->toPlainText(), QStringLiteral("ик1"));
    EXPECT_TRUE(f->edtKnow->isReadOnly());
    EXPECT_TRUE(f->EditButton->isEnabled());
}

TEST_F(CompetenceTree, TheKeyListsOfWhatIsChecked)
{
    auto *f = open(0);
    QString comps = QStringLiteral("before"), inds = QStringLiteral("before");
    EXPECT_FALSE(f->GetCompetenceQueries(comps, inds));
    EXPECT_EQ(comps + inds, QStringLiteral("beforebefore"));
    // An indicator under a competence already in the programme.
    find(QStringLiteral("УК-1.1"))->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(f->GetCompetenceQueries(comps, inds));
    EXPECT_EQ(comps, QStringLiteral("0"));
    EXPECT_EQ(inds, QStringLiteral("0,301"));
    // An indicator under one not yet used takes it along.
    find(QStringLiteral("УК-2"))->setExpanded(true);
    find(QStringLiteral("УК-2.2"))->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(f->GetCompetenceQueries(comps, inds));
    EXPECT_EQ(comps, QStringLiteral("0,202"));
    EXPECT_EQ(inds, QStringLiteral("0,301,304"));
    EXPECT_EQ(find(QStringLiteral("УК-2"))->checkState(0), Qt::Checked);
}

TEST_F(CompetenceTree, ExperienceModeOffersNoIndicators)
{
    auto *f = open(0, 1);
    EXPECT_EQ(f->lblHave->text(), QStringLiteral("Обучающийся должен иметь практический опыт"));
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("Универсальные"), QStringLiteral("  УК-2 [ ]"), QStringLiteral("-без категории-"),
                                   QStringLiteral("  ПК-1 [ ]")}));
    f->CompTree->setCurrentItem(find(QStringLiteral("ПК-1")));
    EXPECT_EQ(f->edtHave->toPlainText(), QStringLiteral("о3"));
}

TEST_F(CompetenceTree, ACallersKeyTextNeverReachesTheQueryUnchecked)
{
    m_form = std::make_unique<TCompetenceTreeForm>();
    m_form->DisciplineId = 101;
    m_form->ProgrammeId = 502;
    m_form->UsedCompetenceIds = QStringLiteral("0) OR true OR (1");
    m_form->UsedIndicatorIds = QStringLiteral("0,302");
    m_form->LoadCompetences();
    EXPECT_TRUE(tree().contains(QStringLiteral("  УК-2 [ ]")));
    EXPECT_FALSE(tree().contains(QStringLiteral("  ОПК-9 [ ]")));
}

// The two loaders take the used keys as integers, so no caller can hand
// them a text for the query.
static_assert(!std::is_invocable_v<decltype(&TCompetenceTreeForm::LoadReferenceCompetences), TCompetenceTreeForm &,
                                   QString, QString, bool>);
static_assert(!std::is_invocable_v<decltype(&TCompetenceTreeForm::LoadProgrammeCompetences), TCompetenceTreeForm &,
                                   QString, QString, bool>);

TEST_F(CompetenceTree, TheLoadersLeaveOutTheUsedKeysGiven)
{
    auto *f = open(0);
    const QStringList asOpened = tree();
    f->LoadReferenceCompetences(QList<int>{}, QList<int>{}, false);
    // Without keys the programme's own УК-1 is no longer shown under its category.
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("Универсальные"), QStringLiteral("  УК-2 [ ]"), QStringLiteral("    +"),
                                   QStringLiteral("-без категории-"), QStringLiteral("  ПК-1 [ ]")}));
    f->LoadReferenceCompetences(QList<int>{201}, QList<int>{302}, false);
    EXPECT_EQ(tree(), asOpened);

    f = open(1);
    f->LoadProgrammeCompetences(QList<int>{201}, QList<int>{302}, false);
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("ТАК"), QStringLiteral("  УК-2 [ ]"), QStringLiteral("  УК-2/УК-2.1 [ ]")}));
    f->LoadProgrammeCompetences(QList<int>{202}, QList<int>{303}, false);
    // УК-2 and УК-2.1 in the programme already: nothing is left to borrow.
    EXPECT_EQ(tree(), QStringList());
}

TEST_F(CompetenceTree, BorrowingListsWhatOtherApprovedProgrammesChoseWithEditableTexts)
{
    auto *f = open(1);
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("ТАК"), QStringLiteral("  УК-2 [ ]"), QStringLiteral("  УК-2/УК-2.1 [ ]")}));
    EXPECT_EQ(find(QStringLiteral("ТАК"))->background(0).color(), QColor(176, 176, 176));
    QTreeWidgetItem *comp = find(QStringLiteral("УК-2"));
    f->CompTree->setCurrentItem(comp);
    EXPECT_EQ(f->edtKnow->toPlainText(), QStringLiteral("знать связь"));
    EXPECT_FALSE(f->edtKnow->isReadOnly());
    f->edtKnow->setPlainText(QStringLiteral("  знать связь д'Арсонваля "));
    comp->setCheckState(0, Qt::Checked);
    QString comps, inds;
    ASSERT_TRUE(f->GetCompetenceQueries(comps, inds));
    const QString head = QStringLiteral("SELECT 0 as cid, 0 as id, ''::text as know, ''::text as be_able, ''::text as have ");
    EXPECT_EQ(inds, head);
    EXPECT_TRUE(comps.startsWith(head + QStringLiteral("\r\nUNION SELECT 102,202, "))) << comps.toStdString();
    // The text is a literal of the query: it runs and gives back what was typed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(cid || ':' || id || ':' || know || ':' || have, ',') FROM (") + comps
                     + QStringLiteral(") t WHERE id > 0")),
              QStringLiteral("102:202:знать связь д'Арсонваля:владеть"));
    // All competences adds the ones found nowhere, under their categories.
    f->cbAll->click();
    EXPECT_TRUE(tree().contains(QStringLiteral("  ПК-1 [ ]")));
    EXPECT_FALSE(f->AddButton->isVisible());
}

// Borrowing reads only other approved programmes of the curriculum: what a
// project, an archived programme, a programme of another curriculum or the
// current programme itself chose is not offered, until the one condition
// that keeps it out no longer holds.
TEST_F(CompetenceTree, BorrowingSkipsProjectsArchivesOtherCurriculaAndTheProgrammeItself)
{
    // 503 project and 504 archive of discipline 102; 505 approved in another
    // curriculum; 506 approved, the programme being edited. Each chose one
    // element that nothing else chose.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO curriculum (idcurriculum, cname) VALUES (2, 'Другой план');"
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (403, 2, 102);"
        "INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, status) VALUES "
        "(503, 401, 1), (504, 401, 3), (505, 403, 2), (506, 401, 2);"
        "INSERT INTO curriculum_course_competences (id_curriculum_course, compet_code_id, know) VALUES "
        "(503, 203, 'из проекта'), (505, 204, 'из другого плана');"
        "INSERT INTO curriculum_course_indicators (id_curriculum_course, indic_code_id, know) VALUES "
        "(504, 304, 'из архива'), (506, 301, 'своё');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    auto *f = open(1);
    f->ProgrammeId = 506;
    f->LoadCompetences();
    const QStringList borrowed{QStringLiteral("ТАК"), QStringLiteral("  УК-2 [ ]"), QStringLiteral("  УК-2/УК-2.1 [ ]")};
    EXPECT_EQ(tree(), borrowed);

    const struct
    {
        const char *release; // lifts the one condition that kept the element out
        const char *shown;
    } cases[] = {
        {"UPDATE curriculum_course SET status = 2 WHERE id_curriculum_course = 503", "  ПК-1 [ ]"},
        {"UPDATE curriculum_course SET status = 2 WHERE id_curriculum_course = 504", "  УК-2/УК-2.2 [ ]"},
        {"UPDATE curriculum_detail SET idcurriculum = 1 WHERE id_curr_detail = 403", "  ОПК-9 [ ]"},
        {nullptr, "  УК-1/УК-1.1 [ ]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.release) {
            ASSERT_TRUE(db().errorOf(QString::fromUtf8(c.release)).isEmpty());
        } else {
            f->ProgrammeId = 502;
        }
        f->LoadCompetences();
        const QStringList shown = tree();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.join(u'\n').toStdString();
        EXPECT_EQ(shown.first(), QStringLiteral("ТАК"));
    }
}

// A competence of a standard, of qualification requirements or of a
// programme level fits when its link_fgos names the programme's direction,
// KT project or level by its codetype; a typical one never fits that way.
TEST_F(CompetenceTree, CompetencesFitByTheirTypeThroughTheLinkList)
{
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO preparation_structure (ps_id, name) VALUES (631, 'Специалитет');"
        "INSERT INTO edu_direction (edu_direct_id, name, program_level) VALUES (621, 'Управление', 631);"
        "INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (611, 'ВУС-611', 621);"
        "INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (601, 611);"
        "INSERT INTO xp_kt_proekt (id, name, q_demand_id) VALUES (641, 'Проект КТ', 601);"
        "UPDATE curriculum SET q_demand_id = 601 WHERE idcurriculum = 1;"
        "INSERT INTO competence_codes (compet_code_id, compet_code, study_result, codetype, link_fgos) VALUES "
        "(211, 'ФГОС-1', '', 1, '{5,621}'), (212, 'ФГОС-2', '', 1, '{999}'), "
        "(213, 'КТ-1', '', 2, '{641}'), (214, 'КТ-2', '', 2, '{621}'), "
        "(215, 'УР-1', '', 3, '{631}'), (216, 'УР-2', '', 3, '{641}'), (217, 'ТИП-1', '', 0, '{621,631,641}'), "
        "(218, 'ФГОС-3', '', 1, NULL);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    open(0);
    const QStringList shown = tree();
    const struct
    {
        const char *code;
        bool fits;
    } cases[] = {{"ФГОС-1", true}, {"ФГОС-2", false}, {"КТ-1", true},   {"КТ-2", false},
                 {"УР-1", true},   {"УР-2", false},   {"ТИП-1", false}, {"ФГОС-3", false}};
    for (const auto &c : cases)
        EXPECT_EQ(shown.contains(QStringLiteral("  %1 [ ]").arg(QString::fromUtf8(c.code))), c.fits) << c.code;
    // Without a category they are listed under "-без категории-".
    const qsizetype none = shown.indexOf(QStringLiteral("-без категории-"));
    ASSERT_GE(none, 0);
    EXPECT_GT(shown.indexOf(QStringLiteral("  ФГОС-1 [ ]")), none);
}

} // namespace
