// The required disciplines, themes, competences and indicators of the
// work-programme editor against the real data service: the load shape, the
// pickers of disciplines and themes, removal, the description memo and the
// one-script save.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "curricula/CompetenceTreeFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

// Opens programme 2150 in its edit form against a real database and checks what the requirements
// tree shows, what its pickers offer and what a save writes back. The rows are inserted once for
// the suite, so a test that saves or adds rows puts the stored state back through a scope guard
// that calls restore(). The tree is read as text with tree(), its rows are addressed by the same
// index with row(), and the table is read back with stored(). A modal picker blocks the click that
// opens it, so its answer is queued in a ModalDriver before the click.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2150 of discipline 2111 in curriculum 2101. Disciplines 2112 and
// 2113 have approved programmes there (2112 teaches themes 2181 and 2182),
// 2114 only a project. Stored: discipline 2112 twice, its theme 2181, a
// theme of 2113 (not itself required), a competence and an indicator.
const char *const kRequirementsSql = R"SQL(
INSERT INTO meta_course (id, name, shortname, code) VALUES (2190, 'Тактика общая', 'ТО', 'Б1.Т');
INSERT INTO courses (cid, title, course_index, alias, meta_course) VALUES (2111, 'Тактика', 'Б1.О.61', 'Т', NULL),
  (2112, 'Тактика подразделений', 'Б1.О.62', 'ТП', 2190), (2113, 'Топография', 'Б1.О.63', 'ТГ', NULL),
  (2114, 'Связь', 'Б1.О.64', 'С', NULL);
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (2101, 'План тактики 2024', '2024-06-01');
INSERT INTO termslist (tlid, name, "number") VALUES (2171, '1 семестр', '1'), (2172, '2 семестр', '2');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES
  (21011, 2101, 2111, 20), (21012, 2101, 2112, 20), (21013, 2101, 2113, 20), (21014, 2101, 2114, 20);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES
  (2150, 'РПД Тактика', 21011, 1, 2), (2152, 'РПД Тактика подразделений', 21012, 2, 2), (2153, 'РПД Топография', 21013, 2, 2),
  (2154, 'РПД Связь', 21014, 1, 2);
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (2181, 2112, '1', 'Взвод в обороне', 0, -1), (2182, 2112, '2', 'Взвод в наступлении', 0, 2181), (2183, 2113, '1', 'Карты', 0, -1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order") VALUES
  (21801, 2152, 2171, 2181, 1), (21802, 2152, 2172, 2182, 2), (21803, 2152, 2171, 2182, 3);
INSERT INTO competence_codes (compet_code_id, compet_code, study_result, know, be_able, have, experience) VALUES
  (2191, 'ОПК-1', 'Способен управлять взводом', 'уставы', 'командовать', 'навыками', 'опыт учений');
INSERT INTO competence_codes (compet_code_id, compet_code, study_result, know, be_able, have) VALUES
  (2192, 'ОПК-5', 'Организует связь', 'средства связи', 'развёртывать', NULL);
INSERT INTO curriculum_course_competences (id, id_curriculum_course, compet_code_id, know) VALUES (21951, 2152, 2192, 'радиостанции');
INSERT INTO competence_indicators (id, compet_code_id, code, name, know, be_able, have) VALUES
  (2195, 2191, '1.1', 'Ставит задачи', NULL, 'ставить задачи', NULL);
INSERT INTO organization_requirements (id, mode, idcurriculum, cid, oid, req_cid, req_oid, req_comp, req_ind, description, know) VALUES
  (21901, 0, 2101, 2111, NULL, 2112, NULL, NULL, NULL, 'Основы', NULL),
  (21902, NULL, 2101, 2111, NULL, 2112, NULL, NULL, NULL, 'Повтор', NULL),
  (21903, 0, 2101, 2111, NULL, 2112, 2181, NULL, NULL, '', NULL),
  (21904, 0, 2101, 2111, NULL, 2113, 2183, NULL, NULL, '', NULL),
  (21905, 0, 2101, 2111, NULL, 2112, NULL, 2191, NULL, '', 'свои знания'),
  (21906, 0, 2101, 2111, NULL, 2112, NULL, NULL, 2195, '', NULL);
)SQL";

// The access service and the edit form registry are process-wide, so they carry this fixture's
// state only between SetUp and TearDown. The members hold the form twice: m_ref as the handle from
// CreateEditForm, m_form as a guarded typed pointer to the same object.
class CurriculumCourseRequirements : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kRequirementsSql));
        // errorOf gives an empty text on success. Stopping here names the SQL mistake itself
        // instead of letting the tests report an empty tree.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Cleared before registering, so that CreateEditForm finds just the forms this module
        // registers and nothing an earlier fixture left behind.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        // The service is handed over as a bare pointer to a member of the fixture, so TearDown has
        // to reset it before the fixture is destroyed.
        SetAccessService(&m_access);
        m_stored = stored();
    }
    void TearDown() override
    {
        // A test may have ended before open() or after the form was destroyed, and the guarded
        // pointer is null in both cases. Otherwise the flag is set before close(), because most
        // tests leave unsaved marks and a question would wait for an answer nobody gives.
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // Deletions posted with deleteLater normally wait for the event loop, which does not run
        // between tests. Sending them now destroys the form while the access service and the
        // registry are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // ASSERT macros work only in functions returning void, so a failure is recorded with EXPECT
    // and reported as null. The caller has to check the result before using it.
    TxpCurriculumCourseEditForm *open()
    {
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), 2150);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        m_form->PageControl1->setCurrentWidget(m_form->StructPage);
        return m_form;
    }
    // "depth kind id code|name|description" per row.
    QStringList tree() const
    {
        QStringList l;
        TVirtualStringTree *g = m_form->reqGrid;
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n)) {
            const TRequirementNodeData *d = TxpCurriculumCourseEditForm::RequirementData(n);
            // The numbers go in first and the three texts in one arg() call, so a percent sign
            // inside a text is not taken for a placeholder. Depth is 1 for a row with any parent,
            // so it tells top rows from nested ones but does not count levels.
            l << QStringLiteral("%1 %2 %3 %4|%5|%6").arg(n->parent() ? 1 : 0).arg(d->Kind).arg(d->Id).arg(d->Code, d->Name, d->Description);
        }
        return l;
    }
    // One text for all requirements of discipline 2111 in the plan. A fixture row starts with its
    // key, while a row added by a test has none: the CASE gives NULL and concat_ws skips NULLs, as
    // in "2112:2182:". An empty description is not NULL and leaves an empty field, hence the
    // trailing colon. NULLS FIRST puts disciplines and themes first, then indicators, then
    // competences.
    QString stored()
    {
        return scalar(QStringLiteral(
            "SELECT string_agg(concat_ws(':', CASE WHEN id > 21000 THEN id::text END, req_cid, req_oid, req_comp, req_ind, description, know, be_able, have), "
            "',' ORDER BY req_comp NULLS FIRST, req_ind NULLS FIRST, req_cid, req_oid NULLS FIRST) FROM organization_requirements "
            "WHERE cid = 2111 AND idcurriculum = 2101"));
    }
    // Deletes the requirements of discipline 2111 and runs the tail of the fixture script again,
    // from its insert into organization_requirements to the end. That insert must therefore stay
    // the last statement of the script, or whatever follows it would be run twice.
    void restore()
    {
        const QString sql = QString::fromUtf8(kRequirementsSql);
        db().errorOf(QStringLiteral("DELETE FROM organization_requirements WHERE cid = 2111; ") +
                     sql.mid(sql.indexOf(QStringLiteral("INSERT INTO organization_requirements"))));
    }
    // Runs Action with a picker that marks Pick; notes the offered keys and
    // the column captions.
    QStringList pick(const std::function<void()> &Action, const QString &Pick, QStringList *Columns = nullptr)
    {
        QStringList offered;
        xp::testing::ModalDriver driver;
        // Busy windows shown while the picker loads are let through, so the handler queued next
        // meets the picker and not one of them.
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            if (!p) {
                ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString();
                w->close();
                return;
            }
            xp::MemTable *t = p->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0);
            // Column 0 holds the key already noted in offered, so the captions start at column 1.
            // They are appended, so a caller reusing its list has to clear it first.
            if (Columns)
                for (int c = 1; c < t->columnCount(); ++c)
                    *Columns << t->column(c).Caption();
            p->MarkKeys(Pick);
            p->SelectButtonClick();
        });
        // The handler runs inside this call, while the picker is open. A pending count of 0
        // afterwards proves that a window did appear; without that check a button doing nothing
        // would look like a picker with no rows.
        Action();
        EXPECT_EQ(driver.pending(), 0);
        return offered;
    }
    // Walks in the order of tree(), so row(3) is the row printed at tree()[3]. Gives null when the
    // index lies past the last row.
    PVirtualNode row(int Index) const
    {
        PVirtualNode n = m_form->reqGrid->GetFirst();
        for (int i = 0; n && i < Index; ++i)
            n = m_form->reqGrid->GetNext(n);
        return n;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    QPointer<TxpCurriculumCourseEditForm> m_form;
    QString m_stored;
};

// Six stored rows make four requirements here. 21902 repeats discipline 2112 and 21904 asks for a
// theme of 2113, which is not required itself, so neither shows. Kinds 0 to 3 are discipline,
// theme, competence and indicator; -1, -2 and -3 are the text rows below the last two. The
// requirement's own know text replaces the directory's, the other texts come from the directory,
// and an empty one gets no row.
TEST_F(CurriculumCourseRequirements, TheFourKindsLoadAsOneTreeAndATwiceRequiredDisciplineShowsOnce)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(tree(), QStringList({"0 0 21901 ТО|Тактика общая|Основы", "1 1 21903 1|Взвод в обороне|",
                                   "0 2 21905 ТО: ОПК-1|Способен управлять взводом|", "1 -1 0 знать|свои знания|",
                                   "1 -2 0 уметь|командовать|", "1 -3 0 владеть|навыками|",
                                   "0 3 21906 ТО: ОПК-1/1.1|Ставит задачи|", "1 -2 0 уметь|ставить задачи|"}));
    EXPECT_EQ(f->RequiredCourseCount, 1);
    EXPECT_TRUE(f->AddReq->isEnabled());
    EXPECT_TRUE(f->AddCompReq->isEnabled());
    // No row is focused yet, and a theme can be added only for a discipline chosen in the tree.
    EXPECT_FALSE(f->AddTemaReq->isEnabled());
    // Loading alone must not mark the tree, or a form merely looked at would count as edited.
    EXPECT_FALSE(f->IsControlChanged(f->reqGrid));
}

// The update sets the description to itself, so the content stays the same and no restore() is
// needed.
TEST_F(CurriculumCourseRequirements, ATwiceRequiredDisciplineShowsItsFirstStoredRowWhateverOrderTheRowsLieIn)
{
    // An update writes the row anew at the end of the table: a plain scan
    // meets the repeated row first.
    const QString error = db().errorOf(QStringLiteral("UPDATE organization_requirements SET description = description WHERE id = 21901"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(tree().value(0), QStringLiteral("0 0 21901 ТО|Тактика общая|Основы"));
    EXPECT_EQ(f->RequiredCourseCount, 1);
}

// Two required disciplines of one meta-discipline show under its one name;
// the repeated requirement of the first, stored after the second's, still
// shows once, and the two keep the order of their keys.
TEST_F(CurriculumCourseRequirements, DisciplinesSharingAMetaDisciplineNameShowEachOnce)
{
    // Set up before the insert, so it also runs when the assertion below leaves the test early.
    // The requirements go first, then the plan row, then the discipline that both of them name.
    const auto cleanup = qScopeGuard([this] {
        restore();
        db().errorOf(QStringLiteral("DELETE FROM curriculum_detail WHERE id_curr_detail = 21015; DELETE FROM courses WHERE cid = 2115"));
    });
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO courses (cid, title, course_index, alias, meta_course) VALUES (2115, 'Тактика частей', 'Б1.О.65', 'ТЧ', 2190); "
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES (21015, 2101, 2115, 20); "
        "INSERT INTO organization_requirements (id, mode, idcurriculum, cid, oid, req_cid, description) VALUES "
        "(21907, 0, 2101, 2111, NULL, 2115, 'Части'), (21908, 0, 2101, 2111, NULL, 2112, 'Ещё раз');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QStringList disciplines;
    for (const QString &r : tree())
        if (r.startsWith(QStringLiteral("0 0 ")))
            disciplines << r;
    // The four rows of kind 0 come down to two. Comparing names would lose 2115, since both
    // disciplines read "ТО"; comparing only neighbours in key order would show 2112 again for
    // 21908, because 21907 stands between.
    EXPECT_EQ(disciplines, QStringList({"0 0 21901 ТО|Тактика общая|Основы", "0 0 21907 ТО|Тактика общая|Части"}));
    EXPECT_EQ(f->RequiredCourseCount, 2);
}

TEST_F(CurriculumCourseRequirements, SavingDeletesWhatIsNotShownAndStoresTheDescriptions)
{
    const auto cleanup = qScopeGuard([this] { restore(); });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Focusing fills the memo and marks the tree; only a discipline row takes a text.
    f->reqGrid->SetFocusedNode(row(0));
    EXPECT_EQ(f->ReqDetail->toPlainText(), QStringLiteral("Основы"));
    EXPECT_TRUE(f->ReqDetail->isEnabled());
    EXPECT_TRUE(f->IsControlChanged(f->reqGrid));
    // The surrounding blanks test that the text is trimmed, and the apostrophe that it is quoted
    // in the save script, where a bare one would end the SQL string.
    f->ReqDetail->setPlainText(QStringLiteral("  Основы тактики д'Арси  "));
    f->reqGrid->SetFocusedNode(row(1));
    EXPECT_FALSE(f->ReqDetail->isEnabled());
    // A theme row is enough to add another theme, since it belongs to a discipline.
    EXPECT_TRUE(f->AddTemaReq->isEnabled());
    f->SaveRequirements();
    EXPECT_FALSE(f->IsControlChanged(f->reqGrid));
    // 21902 and 21904 are gone because the tree never showed them. The shown rows keep their keys,
    // and the text typed before the focus moved is stored with its own discipline. 21905 holds an
    // empty description and then its own know text, hence the two colons.
    EXPECT_EQ(stored(), QStringLiteral("21901:2112:Основы тактики д'Арси,21903:2112:2181:,21906:2112:2195:,21905:2112:2191::свои знания"));
}

TEST_F(CurriculumCourseRequirements, DisciplinesAndThemesAreAddedFromTheirPickersAndRemovedWithoutAQuestion)
{
    const auto cleanup = qScopeGuard([this] { restore(); });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QStringList columns;
    // Not this discipline, not a listed one, only those with an approved programme.
    EXPECT_EQ(pick([f] { f->AddReq->click(); }, QStringLiteral("2113"), &columns), QStringList{QStringLiteral("2113")});
    EXPECT_EQ(columns, QStringList({"Дисциплина", "РПД"}));
    ASSERT_EQ(tree().size(), 9);
    // Kind 0 with key 0: a row not stored yet. Discipline 2113 has no meta-discipline, so its own
    // index serves as the code. It joins the end of the list, after the eight loaded rows.
    EXPECT_EQ(tree().at(8), QStringLiteral("0 0 0 Б1.О.63|Топография|"));
    EXPECT_EQ(f->RequiredCourseCount, 2);

    // The themes of 2112's approved programme that are not listed, with their terms.
    f->reqGrid->SetFocusedNode(row(1));
    // pick() appends captions, so those of the first picker have to go. The next one offers theme
    // 2182 once although the programme teaches it in two terms.
    columns.clear();
    EXPECT_EQ(pick([f] { f->AddTemaReq->click(); }, QStringLiteral("2182"), &columns), QStringList{QStringLiteral("2182")});
    EXPECT_EQ(columns, QStringList({"Семестр", "Код", "Тема"}));
    EXPECT_EQ(tree().mid(0, 3), QStringList({"0 0 21901 ТО|Тактика общая|Основы", "1 1 21903 1|Взвод в обороне|",
                                             "1 1 0 2|Взвод в наступлении|"}));
    EXPECT_TRUE(f->reqGrid->Expanded(row(0)));

    // The competence row goes alone with its texts.
    f->reqGrid->SetFocusedNode(row(3));
    // With the added theme at index 2, row 3 is the competence. Its three text rows leave with it,
    // and the indicator stays.
    f->RemoveReq->click();
    f->SaveRequirements();
    // The added theme and discipline carry no fixture key. 21905 is missing, being the removed
    // competence.
    EXPECT_EQ(stored(), QStringLiteral("21901:2112:Основы,21903:2112:2181:,2112:2182:,2113:,21906:2112:2195:"));
}

TEST_F(CurriculumCourseRequirements, ACompetenceOfARequiredDisciplinesProgrammeIsAddedWithItsTexts)
{
    const auto cleanup = qScopeGuard([this] { restore(); });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QString given;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        auto *p = qobject_cast<TCompetenceTreeForm *>(w);
        if (!p) {
            ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString();
            w->close();
            return;
        }
        // Gathered into one text while the window is open, so that everything the editor passed to
        // the tree can be compared after it has closed.
        given = QStringList({p->UsedCompetenceIds, p->UsedIndicatorIds, p->DisciplineIds, QString::number(p->DisciplineId),
                             QString::number(p->CurriculumId), QString::number(p->TreeMode)})
                    .join(u'|');
        // The picker numbers its kinds differently from the requirements tree: a competence is 3
        // here and 2 there. The code is checked as well, since other nodes share the kind.
        for (QTreeWidgetItemIterator it(p->CompTree); *it; ++it)
            if (const TCompetenceNodeData *d = p->NodeData(*it); d && d->kind == 3 && d->code == QStringLiteral("ОПК-5"))
                (*it)->setCheckState(0, Qt::Checked);
        p->SelectButton->click();
    });
    f->AddCompReq->click();
    EXPECT_EQ(driver.pending(), 0);
    // The used competences, used indicators and required disciplines, each list led by a 0, then
    // the discipline, the plan and the mode. 2191 and 2195 are the stored requirements, and 2112
    // is listed once despite its repeated row.
    EXPECT_EQ(given, QStringLiteral("0,2191|0,2195|0,2112|0|2101|1"));
    // The programme's know text, the directory's be-able; no master text, no row.
    EXPECT_EQ(tree().mid(8), QStringList({"0 2 0 ТО: ОПК-5|Организует связь|", "1 -1 0 знать|радиостанции|",
                                          "1 -2 0 уметь|развёртывать|"}));
    EXPECT_TRUE(f->IsControlChanged(f->reqGrid));
    f->SaveRequirements();
    // The missing have text is stored as an empty string, not NULL. With NULL the comparison would
    // give NULL too, concat_ws would skip it and the final "t" would be absent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', req_cid, know, be_able, have = '') FROM organization_requirements "
                                    "WHERE cid = 2111 AND req_comp = 2192")),
              QStringLiteral("2112:радиостанции:развёртывать:t"));
}

// The button counts disciplines and not the focus: it is enabled right after loading and goes off
// with the last discipline, even though a competence and an indicator are still listed. Nothing is
// saved, so nothing has to be restored.
TEST_F(CurriculumCourseRequirements, TheCompetenceButtonNeedsADisciplineRow)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->AddCompReq->isEnabled());
    f->reqGrid->SetFocusedNode(row(0));
    f->RemoveReq->click();
    EXPECT_EQ(f->RequiredCourseCount, 0);
    EXPECT_FALSE(f->AddCompReq->isEnabled());
    // Eight rows less the discipline and its one theme.
    EXPECT_EQ(tree().size(), 6) << "the discipline took its theme along";
}

} // namespace
