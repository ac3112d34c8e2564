// The linked competences and indicators of the work-programme editor against
// the real data service: the load shape, linking, unlinking with the
// question, editing, reverting, the practical-experience mode and the save.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "curricula/CompetenceTreeFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>

// Opens a programme in the edit form, works on its competence tree through the form's methods and
// buttons, and compares both the tree and the stored rows as strings. The directory tables hold
// the default texts and the link tables the programme's own wording, and most checks turn on which
// of the two is shown or saved. tree() and node() walk the nodes in the same order, so an index in
// an expected list also addresses a node. TearDown() puts the links back after each test, which
// lets the tests save freely.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2250 links ОПК-1 (category 2261) with its indicator 1.1, and
// УК-1 (no category). ОПК-2 of the same category and ПК-1 of category 2262
// are free, with indicator 2.1 of ОПК-2.
const char *const kCompetencesSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (2211, 'Стрельба', 'Б1.О.71');
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (2201, 'План стрельбы 2024', '2024-06-01');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES (22011, 2201, 2211, 20);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES (2250, 'РПД Стрельба', 22011, 1, 2);
INSERT INTO competence_category (id, title, sorting) VALUES (2261, 'Общепрофессиональные', 1), (2262, 'Профессиональные', 2);
INSERT INTO competence_codes (compet_code_id, compet_code, category, study_result, know, be_able, have, experience) VALUES
  (2271, 'ОПК-1', 2261, 'Стреляет', 'оружие', 'стрелять', 'приёмами', 'стрельбы'),
  (2273, 'УК-1', NULL, 'Мыслит', 'логику', 'рассуждать', 'методами', 'споров'),
  (2274, 'ОПК-2', 2261, 'Обслуживает', 'устройство', 'чистить', 'инструментом', 'ремонта'),
  (2275, 'ПК-1', 2262, 'Командует', 'уставы', 'командовать', 'голосом', 'учений');
INSERT INTO competence_indicators (id, compet_code_id, code, name, study_result, know, be_able, have) VALUES
  (2281, 2271, '1.1', 'Выбирает позицию', 'позиция', 'местность', 'выбирать', 'глазомером'),
  (2282, 2274, '2.1', 'Разбирает оружие', 'разборка', 'детали', 'разбирать', 'навыком');
)SQL";
// Kept apart from the directory rows because TearDown() runs it again after each test. The texts
// of ОПК-1 differ from the directory ("Стреляет метко" against "Стреляет"), which makes a revert
// visible; УК-1 repeats the directory texts and has a null experience, which makes the fallback
// visible.
const char *const kLinksSql = R"SQL(
INSERT INTO curriculum_course_competences (id, id_curriculum_course, compet_code_id, study_result, know, be_able, have, experience) VALUES
  (22901, 2250, 2271, 'Стреляет метко', 'оружие и патроны', 'стрелять', 'приёмами', 'опыт стрельбы'),
  (22902, 2250, 2273, 'Мыслит', 'логику', 'рассуждать', 'методами', NULL);
INSERT INTO curriculum_course_indicators (id, id_curriculum_course, indic_code_id, study_result, know, be_able, have) VALUES
  (22951, 2250, 2281, 'Выбирает позицию', 'местность', '', 'глазомером');
)SQL";

// The directory rows are inserted once for the suite, whereas the link rows are renewed per test,
// so a test may change links but should undo changes to anything else itself.
class CurriculumCourseCompetences : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCompetencesSql) + QString::fromUtf8(kLinksSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        SetAccessService(&m_access);
        // The snapshot is taken before the test body runs, for comparison after a save that fails.
        m_stored = stored();
    }
    void TearDown() override
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deleting comes first because the insert uses fixed ids such as 22901, which may still be
        // present. Rows a test has added to programme 2250 go with the same statement.
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_competences WHERE id_curriculum_course = 2250; "
                                    "DELETE FROM curriculum_course_indicators WHERE id_curriculum_course = 2250; ") +
                     QString::fromUtf8(kLinksSql));
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The programme with the results tab shown; Level the education-level code.
    TxpCurriculumCourseEditForm *open(int Level = 0)
    {
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), 2250);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        // The level is set after the form is shown and before the results page becomes current;
        // the tree read afterwards is in the mode of that level.
        m_form->EducationLevel = Level;
        m_form->PageControl1->setCurrentWidget(m_form->ResultPage);
        return m_form;
    }
    // "depth kind caption|value" per node.
    QStringList tree() const
    {
        QStringList l;
        TVirtualStringTree *g = m_form->CompetenceGrid;
        // Visits parents before their children. Top-level items have no parent in a QTreeWidget,
        // so categories get depth 0 and competences depth 1.
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n)) {
            int depth = 0;
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                ++depth;
            // Kinds as they appear in the expected list: 0 category, 1 competence, 2 indicator, 3
            // the heading over the indicators, 4 result, 5 to 7 the know, be able and have rows. A
            // category carries its title in Value and leaves Caption empty.
            const auto *d = TxpCurriculumCourseEditForm::CompetenceData(n);
            l << QStringLiteral("%1 %2 %3|%4").arg(depth).arg(d->Kind).arg(d->Caption, d->Value);
        }
        return l;
    }
    // node(i) is the node behind tree().at(i). An index past the end gives null. Indexes shift
    // when nodes are added or removed, so nodes are looked up again after a change.
    PVirtualNode node(int Index) const
    {
        PVirtualNode n = m_form->CompetenceGrid->GetFirst();
        for (int i = 0; n && i < Index; ++i)
            n = m_form->CompetenceGrid->GetNext(n);
        return n;
    }
    // "code:result:know:be_able:have:experience" of every stored row, competences then indicators.
    QString stored()
    {
        // concat_ws skips nulls but keeps empty texts, so an empty field shows as "::" while a
        // null would shorten the row; a null experience is made visible as "~". With no indicators
        // stored, their part is null and the " / " disappears too.
        return scalar(QStringLiteral(
            "SELECT concat_ws(' / ', (SELECT string_agg(concat_ws(':', c.compet_code, r.study_result, r.know, r.be_able, r.have, "
            "coalesce(r.experience, '~')), ',' ORDER BY c.compet_code) FROM curriculum_course_competences r JOIN competence_codes c ON "
            "c.compet_code_id = r.compet_code_id WHERE r.id_curriculum_course = 2250), (SELECT string_agg(concat_ws(':', i.code, "
            "r.study_result, r.know, r.be_able, r.have), ',' ORDER BY i.code) FROM curriculum_course_indicators r JOIN "
            "competence_indicators i ON i.id = r.indic_code_id WHERE r.id_curriculum_course = 2250))"));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    QPointer<TxpCurriculumCourseEditForm> m_form;
    QString m_stored;
};

// Indexes 0 to 11 are the first category with ОПК-1 and its indicator, 12 to 17 the group without
// a category with УК-1. The tests below rely on these positions, for example 3 for the "Знать" row
// of ОПК-1 and 10 for the empty "Уметь" row of the indicator.
const QStringList kLoadedCompetences{"0 0 |Общепрофессиональные", "1 1 ОПК-1|", "2 4 Результат освоения|Стреляет метко",
                          "2 5 Знать|оружие и патроны", "2 6 Уметь|стрелять", "2 7 Владеть|приёмами", "2 3 Показатели|",
                          "3 2 1.1|Выбирает позицию", "4 4 Индикатор достижения|Выбирает позицию", "4 5 Знать|местность",
                          "4 6 Уметь|", "4 7 Владеть|глазомером", "0 0 |<без категории>", "1 1 УК-1|",
                          "2 4 Результат освоения|Мыслит", "2 5 Знать|логику", "2 6 Уметь|рассуждать", "2 7 Владеть|методами"};

TEST_F(CurriculumCourseCompetences, TheTreeShowsCategoriesCompetencesTheirResultsAndIndicators)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(tree(), kLoadedCompetences);
    // Index 7 is indicator 1.1, whose result rows are to be visible straight after loading.
    EXPECT_TRUE(f->CompetenceGrid->Expanded(node(7)));
    EXPECT_FALSE(f->IsControlChanged(f->CompetenceGrid));
}

TEST_F(CurriculumCourseCompetences, ThePracticalExperienceModeUsesTheExperienceText)
{
    // Level 1 switches the competence's last row from the "have" text to the experience text; the
    // other tests open with 0.
    TxpCurriculumCourseEditForm *f = open(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(tree().at(5), QStringLiteral("2 7 Иметь практический опыт|опыт стрельбы"));
    // An indicator keeps "Владеть".
    EXPECT_EQ(tree().at(11), QStringLiteral("4 7 Владеть|глазомером"));
    // УК-1 has no own experience text: the directory's.
    EXPECT_EQ(tree().at(17), QStringLiteral("2 7 Иметь практический опыт|споров"));
    // Index 17 is the last row of УК-1 and column 1 holds the value. In this mode the new text is
    // saved to the experience field, and "методами" in the have field stays as it was.
    f->CompetenceGridNewText(node(17), 1, QStringLiteral("опыт дискуссий"));
    f->SaveCompetenceGrid();
    EXPECT_EQ(stored(), QStringLiteral("ОПК-1:Стреляет метко:оружие и патроны:стрелять:приёмами:опыт стрельбы,"
                                       "УК-1:Мыслит:логику:рассуждать:методами:опыт дискуссий / 1.1:Выбирает позицию:местность::глазомером"));
}

TEST_F(CurriculumCourseCompetences, LinkedCompetencesJoinTheirCategoryAndTwoSavesStoreThemOnce)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // The returned node is needed below as the parent of the indicator. The experience text given
    // here is not stored in the normal mode: the saved row of ОПК-2 ends in "~".
    QTreeWidgetItem *opk2 = f->AddCompetenceNode(2261, QStringLiteral("Общепрофессиональные"), 2274, QStringLiteral("ОПК-2"),
                                                 QStringLiteral("Обслуживает"), QStringLiteral("устройство"), QStringLiteral("чистить"),
                                                 QStringLiteral("инструментом"), QStringLiteral("ремонта"));
    // The apostrophe has to survive the trip into the SQL statement. The null QString for "be
    // able" is stored as an empty text, seen as "уставы::голосом"; a stored null would give
    // "уставы:голосом".
    f->AddCompetenceNode(2262, QStringLiteral("Профессиональные"), 2275, QStringLiteral("ПК-1"), QStringLiteral("Командует д'Арси"),
                         QStringLiteral("уставы"), QString(), QStringLiteral("голосом"), QStringLiteral("учений"));
    // The text after the code is the result wording. It lands in the "Индикатор достижения" row,
    // and the indicator's own row is left without a value.
    f->AddIndicatorNode(opk2, 2282, QStringLiteral("2.1"), QStringLiteral("Разбирает оружие"), QStringLiteral("детали"),
                        QStringLiteral("разбирать"), QStringLiteral("навыком"));
    EXPECT_TRUE(f->IsControlChanged(f->CompetenceGrid));
    EXPECT_EQ(f->FindCompetenceNode(2274), opk2);
    // 2282 is an indicator id; the search looks at competences and must not confuse the two kinds
    // of id.
    EXPECT_EQ(f->FindCompetenceNode(2282), nullptr);
    const QStringList all = tree();
    // ОПК-2 under the shown category, ПК-1 under a new one at the end.
    EXPECT_EQ(all.mid(12, 3), QStringList({"1 1 ОПК-2|", "2 4 Результат освоения|Обслуживает", "2 5 Знать|устройство"}));
    EXPECT_EQ(all.mid(18, 3), QStringList({"3 2 2.1|", "4 4 Индикатор достижения|Разбирает оружие", "4 5 Знать|детали"}));
    EXPECT_EQ(all.mid(all.size() - 6, 2), QStringList({"0 0 |Профессиональные", "1 1 ПК-1|"}));
    QString competences, indicators;
    f->CollectLinkedCompetences(competences, indicators);
    // Both lists begin with 0 and then follow the tree, so 2274 stands before 2273: ОПК-2 joined
    // the first category, ahead of the group without one.
    EXPECT_EQ(competences, QStringLiteral("0,2271,2274,2273,2275"));
    EXPECT_EQ(indicators, QStringLiteral("0,2281,2282"));
    f->SaveCompetenceGrid();
    // Marked again so that the second save has a changed tree to write. It goes over nodes the
    // first save has just inserted, and each code must still be stored once.
    f->MarkControlChanged(f->CompetenceGrid);
    f->SaveCompetenceGrid();
    EXPECT_EQ(stored(), QStringLiteral("ОПК-1:Стреляет метко:оружие и патроны:стрелять:приёмами:опыт стрельбы,"
                                       "ОПК-2:Обслуживает:устройство:чистить:инструментом:~,ПК-1:Командует д'Арси:уставы::голосом:~,"
                                       "УК-1:Мыслит:логику:рассуждать:методами:~ / 1.1:Выбирает позицию:местность::глазомером,"
                                       "2.1:Разбирает оружие:детали:разбирать:навыком"));
}

TEST_F(CurriculumCourseCompetences, ThePickerOffersTheDirectoryAndLinksWhatIsTicked)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QStringList offered;
    QString used;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Queued before the click on CompetenceAdd, which does not return until the picker is closed.
    // A window of another class is reported and closed so that the test cannot hang.
    driver.then([&](QWidget *w) {
        auto *p = qobject_cast<TCompetenceTreeForm *>(w);
        if (!p) {
            ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString();
            w->close();
            return;
        }
        used = p->UsedCompetenceIds + u'|' + p->UsedIndicatorIds + u'|' + QString::number(p->TreeMode) + u'|' +
               QString::number(p->ProgrammeId);
        // The whole directory, not only the discipline's.
        if (!p->cbAll->isChecked())
            p->cbAll->click();
        QTreeWidgetItemIterator it(p->CompTree);
        for (; *it; ++it)
            if (const TCompetenceNodeData *d = p->NodeData(*it); d && d->kind == 3) {
                offered << d->code;
                if (d->code == QStringLiteral("ОПК-2"))
                    (*it)->setCheckState(0, Qt::Checked);
            }
        p->SelectButton->click();
    });
    f->CompetenceAdd->click();
    EXPECT_EQ(driver.pending(), 0);
    // The linked competences, the linked indicators, the tree mode and the programme id, in the
    // order they were joined above.
    EXPECT_EQ(used, QStringLiteral("0,2271,2273|0,2281|0|2250"));
    EXPECT_TRUE(offered.contains(QStringLiteral("ОПК-2")));
    const QStringList all = tree();
    EXPECT_EQ(all.mid(12, 2), QStringList({"1 1 ОПК-2|", "2 4 Результат освоения|Обслуживает"}));
    // ОПК-1 was linked before, and coming back from the picker must not add it a second time.
    EXPECT_EQ(all.filter(QStringLiteral(" 1 ОПК-1|")).size(), 1);
    EXPECT_TRUE(f->IsControlChanged(f->CompetenceGrid));
}

TEST_F(CurriculumCourseCompetences, UnlinkingACategoryAsksAndItsRowsGoWithTheSave)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // "Нет" comes first and must leave the tree alone. Had it removed the category, the second
    // round would take the remaining group at index 0 and the tree would end up empty, which the
    // comparison after the loop would show.
    for (const char *answer : {"Нет", "Да"}) {
        f->CompetenceGrid->SetFocusedNode(node(0));
        xp::testing::ModalDriver driver;
        driver.press(QString::fromUtf8(answer));
        f->CompetenceDelete->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Отвязать компетенцию (показатель)?"));
    }
    EXPECT_EQ(tree(), kLoadedCompetences.mid(12));
    // A deleted "Знать" row is stored as an empty text.
    f->CompetenceGrid->SetFocusedNode(node(3));
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        f->CompetenceDelete->click();
    }
    f->SaveCompetenceGrid();
    // The indicator went with its competence, so the string has no " / " part. The double colon is
    // the emptied "Знать" text, and УК-1 itself stays linked.
    EXPECT_EQ(stored(), QStringLiteral("УК-1:Мыслит::рассуждать:методами:~"));
}

TEST_F(CurriculumCourseCompetences, RevertingBringsBackTheDirectoryTextsAndMarksTheTree)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // One result row, then everything.
    f->CompetenceGrid->SetFocusedNode(node(2));
    // Acts on the focused node. For a single result row the neighbours keep the programme's
    // wording, as the "Знать" row below shows.
    f->pmCompetenceRevertClick();
    EXPECT_EQ(tree().at(2), QStringLiteral("2 4 Результат освоения|Стреляет"));
    EXPECT_EQ(tree().at(3), QStringLiteral("2 5 Знать|оружие и патроны"));
    EXPECT_TRUE(f->IsControlChanged(f->CompetenceGrid));
    f->pmCompetenceRevertAllClick();
    EXPECT_EQ(tree().at(3), QStringLiteral("2 5 Знать|оружие"));
    // The programme had an empty text here, and it too is replaced by the directory's.
    EXPECT_EQ(tree().at(10), QStringLiteral("4 6 Уметь|выбирать"));
    f->SaveCompetenceGrid();
    EXPECT_EQ(stored(), QStringLiteral("ОПК-1:Стреляет:оружие:стрелять:приёмами:опыт стрельбы,УК-1:Мыслит:логику:рассуждать:методами:~ / "
                                       "1.1:позиция:местность:выбирать:глазомером"));
    // Nothing to revert: no mark.
    f->UnmarkControlChanged(f->CompetenceGrid);
    f->pmCompetenceRevertAllClick();
    EXPECT_FALSE(f->IsControlChanged(f->CompetenceGrid));
}

TEST_F(CurriculumCourseCompetences, AFailingStatementLeavesTheStoredLinksAndTheMark)
{
    // The constraint makes the database itself refuse one particular text, so the failure comes
    // from a real statement in the middle of the save.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE curriculum_course_competences ADD CONSTRAINT t_no_veto CHECK (know <> 'вето')")).isEmpty());
    // Dropped when the test body ends, also on an early return, and so before TearDown() renews
    // the links.
    const auto drop = qScopeGuard([] { db().errorOf(QStringLiteral("ALTER TABLE curriculum_course_competences DROP CONSTRAINT t_no_veto")); });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // УК-1 goes (its delete runs first), ОПК-1 cannot be written.
    f->CompetenceGrid->DeleteNode(node(12));
    f->CompetenceGridNewText(node(3), 1, QStringLiteral("вето"));
    EXPECT_ANY_THROW(f->SaveCompetenceGrid());
    // The delete of УК-1 has to be undone together with the failed write, so the stored text
    // equals the snapshot from SetUp. The mark stays because the changes on screen are still
    // unsaved.
    EXPECT_EQ(stored(), m_stored);
    EXPECT_TRUE(f->IsControlChanged(f->CompetenceGrid));
}

// The run command's database: the tactics programme's results, required
// disciplines, milestone control and exam questions.
TEST_F(CurriculumCourseCompetences, TheDemoTacticsProgrammeFillsItsAssessmentPages)
{
    const QString error = db().loadDemo();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Opened here and not through open(), which is tied to programme 2250. Using the same members
    // lets TearDown() close this form as well.
    m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), 1);
    m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    TxpCurriculumCourseEditForm *f = m_form;
    f->PageControl1->setCurrentWidget(f->ResultPage);
    QStringList competences, categories;
    QString reworded;
    for (PVirtualNode n = f->CompetenceGrid->GetFirst(); n; n = f->CompetenceGrid->GetNext(n)) {
        const auto *d = TxpCurriculumCourseEditForm::CompetenceData(n);
        if (d->Kind == 0)
            categories << d->Value;
        else if (d->Kind == 1)
            competences << d->Caption;
        else if (d->Kind == 4 && competences.size() == 1 && reworded.isEmpty())
            reworded = d->Value;
    }
    EXPECT_EQ(categories, QStringList({"Системное и критическое мышление", "<без категории>"}));
    EXPECT_EQ(competences, QStringList({"УК-1", "ПК-1"}));
    EXPECT_EQ(reworded, QStringLiteral("Способен анализировать боевую обстановку и вырабатывать решение"));

    // The kinds are collected as strings and counted, so the check does not depend on the order of
    // the rows.
    QStringList kinds;
    for (PVirtualNode n = f->reqGrid->GetFirst(); n; n = f->reqGrid->GetNext(n))
        kinds << QString::number(TxpCurriculumCourseEditForm::RequirementData(n)->Kind);
    // Two disciplines (one with a theme), a competence with its texts.
    EXPECT_EQ(kinds.count(QStringLiteral("0")), 2);
    EXPECT_EQ(kinds.count(QStringLiteral("1")), 1);
    EXPECT_EQ(kinds.count(QStringLiteral("2")), 1);

    f->PageControl1->setCurrentWidget(f->PageControl);
    int typed = 0;
    // Themes without a control type are in the grid too and are skipped, so the 3 is the number of
    // themes with control, not of rows.
    for (PVirtualNode n = f->TemaControlGrid->GetFirst(); n; n = f->TemaControlGrid->GetNext(n))
        if (!TxpCurriculumCourseEditForm::ThemeControlData(n)->ControlType.isEmpty())
            ++typed;
    EXPECT_EQ(typed, 3);

    f->PageControl1->setCurrentWidget(f->AttestationPage);
    EXPECT_EQ(f->vtQuestions->topLevelItemCount(), 2);
    // An assertion, because the next line reads item 0 and would get a null pointer from an empty
    // list.
    ASSERT_EQ(f->vtTasks->topLevelItemCount(), 1);
    const QString file = TxpCurriculumCourseEditForm::AttestationItem(f->vtTasks->topLevelItem(0))->FileName;
    EXPECT_EQ(file, QStringLiteral("Схема опорного пункта.pdf"));
}

} // namespace
