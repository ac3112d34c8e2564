// The demands and programmes of the demo institution, as a newcomer meets
// them: the list shows them, a demand copies, the programmes open in their
// own form, and each demand opens with its captions beside their values.
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"
#include "TestModuleShell.h"

#include "DisciplinesLookFormunit.h"
#include "FGOSDPOEditFormUnit.h"
#include "MemTable.h"
#include "QDemandCloneSelectorUnit.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpCourseEditFormUnit.h"
#include "xpCurriculumEditFormUnit.h"
#include "xpQDemandLookFormUnit.h"
#include "xpQualifDemandEditFormUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QListWidget>

#include <memory>

// These tests open the module's forms on the demo institution's rows and compare what they show
// with values read by SQL from those rows, so many expected numbers follow the data. The fixture
// fills the registry through this function and builds the shell over it; list forms are then
// created by name, edit forms by table and key or by path. Windows that block a call are answered
// by a ModalDriver, whose answers must be queued before that call.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace {

// Members are declared in the order they depend on each other: the shell is given the registry's
// address, so the registry must be built before it and destroyed after it. The list belongs to the
// fixture, which lets a failed ASSERT leave a test early without losing the form.
class QualifDemandDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // Registration comes before the shell and before any CreateForm, since a form can be asked
        // for by name only once the module has entered it.
        registerQualificationDemandsModule(m_registry);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry);
    }
    void TearDown() override
    {
        // Drops the list, then the shell, the reverse of their creation, and both before the base
        // tear-down. Left to the destructor, they would still be alive while the base fixture is
        // being taken down.
        m_list.reset();
        m_shell.reset();
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<QWidget> m_list;
};

TEST_F(QualifDemandDemo, ListShowsTheDemandsAndCopiesOne)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateQDemandLookForm");
    request.TableName = QStringLiteral("qualif_demands");
    request.KeyField = QStringLiteral("q_demand_id");
    // The request's name chooses the form, while the table and key field say which records it
    // lists. The fixture owns the result as a plain QWidget; the cast below gives a typed view of
    // it and is null for any other class.
    m_list.reset(m_registry.CreateForm(request));
    auto *list = qobject_cast<TxpQDemandLookForm *>(m_list.get());
    ASSERT_TRUE(list);
    list->show();
    list->DataSource()->ShowIndicator = false;
    list->Refresh();
    // A newly opened list holds states 0 and 1 only, and a null state counts as 0. Choosing index
    // 0 of the status box lifts that filter, so the second count has no condition.
    EXPECT_EQ(list->DataSource()->MemTable()->recordCount(),
              scalar(QStringLiteral("select count(*) from qualif_demands where coalesce(state, 0) in (0, 1)")).toInt());
    list->cxCbxStatus->setCurrentIndex(0);
    list->Refresh();
    EXPECT_EQ(list->DataSource()->MemTable()->recordCount(), scalar(QStringLiteral("select count(*) from qualif_demands")).toInt());
    // Several statuses and levels, a demand of two curricula and one with files.
    EXPECT_GE(scalar(QStringLiteral("select count(distinct coalesce(state, 0)) from qualif_demands")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct ps.education_level) from qualif_demands qd join militaryprofession mp "
                                    "on mp.mpid = qd.mpid join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id join "
                                    "preparation_structure ps on ps.ps_id = ed.program_level"))
                  .toInt(),
              2);
    // The inner query counts curricula per demand and the outer one takes the largest count, so at
    // least one group has two and none has three. Curricula without a demand would count together
    // as one group.
    EXPECT_EQ(scalar(QStringLiteral("select max(n) from (select count(*) n from curriculum group by q_demand_id) t")).toInt(), 2);

    // Read before the copy, because the test checks for exactly one more row, not for a fixed
    // total.
    const int before = scalar(QStringLiteral("select count(*) from qualif_demands")).toInt();
    list->DataSource()->LocateID(2);
    ASSERT_EQ(list->DataSource()->CurrentID(), 2);
    xp::testing::ModalDriver boxes;
    // Queued before the click, because CloneButtonClick does not return until its dialog is
    // closed. The selector comes first, already holding the source number with the copy suffix,
    // and the busy window follows.
    boxes.then([](QWidget *w) {
        auto *d = qobject_cast<TQDemandCloneSelector *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        EXPECT_EQ(d->edtNum->text().toStdString(), "РУП-24/01 (копия)");
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    boxes.leaveOpen(); // the busy window of the copy
    list->CloneButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qualif_demands")).toInt(), before + 1);
    // CurrentID is read after the copy, so the first count is for the row the list now stands on.
    // It must have as many disciplines as demand 2, the source.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from q_demand_disciplines where q_demand_id = %1")
                         .arg(list->DataSource()->CurrentID())),
              scalar(QStringLiteral("select count(*) from q_demand_disciplines where q_demand_id = 2")));
}

TEST_F(QualifDemandDemo, ProgrammesOfTheAdditionalEducationOpenInTheirForm)
{
    const QString programmes = scalar(QStringLiteral(
        "select string_agg(ed.edu_direct_id::text, ',' order by ed.edu_direct_id) from edu_direction ed join "
        "preparation_structure ps on ps.ps_id = ed.program_level where ps.education_level = 3 and ed.hours_total > 0"));
    // The ids come back as one comma-joined value. With no matching programme the text is empty
    // and split still gives one empty element, so asking for two stops the test before a path
    // without an id is built.
    ASSERT_GE(programmes.split(u',').size(), 2) << programmes.toStdString();
    for (const QString &id : programmes.split(u',')) {
        TxpEditFormRef ref = CreateEditFormByPath(QStringLiteral("edu_direct\\") + id + QStringLiteral("\\"));
        EXPECT_TRUE(qobject_cast<TFGOSDPOEditForm *>(ref.get())) << id.toStdString();
    }
}

TEST_F(QualifDemandDemo, DisciplineListShowsTheCurrentDisciplines)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateDisciplinesLookForm");
    request.TableName = QStringLiteral("courses");
    request.KeyField = QStringLiteral("cid");
    m_list.reset(m_registry.CreateForm(request));
    auto *list = qobject_cast<TDisciplinesLookForm *>(m_list.get());
    ASSERT_TRUE(list);
    const int current = scalar(QStringLiteral("select count(*) from courses where coalesce(status, 0) = 0")).toInt();
    // Keeps the comparison below from passing on zero rows on both sides.
    EXPECT_GT(current, 0);
    QString sql;
    // GetSQL hands over the query text without running it. It is then wrapped as a subselect, so
    // it has to stay a single statement that can stand inside brackets.
    list->GetSQL(sql);
    // The list's query on the demo rows (the grid itself answers to the
    // rights of the demo users).
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") t")).toInt(), current);
}

TEST_F(QualifDemandDemo, CurriculaAndDisciplinesOpenWithTheirData)
{
    xp::testing::ModalDriver boxes;
    std::vector<TxpEditFormRef> forms;
    auto open = [&](const char *Table, const char *Key, qint32 Id) -> TxpEditForm * {
        boxes.leaveOpen(); // the registry's busy window
        // The reference is kept in the vector so that the form outlives this lambda; the raw
        // pointer returned is good until forms.clear(). A failed open is only recorded here, and
        // the caller's cast and ASSERT then stop the test on a null form.
        forms.push_back(CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), nullptr, QString(), Id));
        TxpEditForm *f = forms.back().get();
        EXPECT_TRUE(f && f->ShowIfUnlocked()) << Table;
        QApplication::processEvents();
        return f;
    };
    // The approved 2024 curriculum: its intake year and the approving head.
    auto *plan = qobject_cast<TxpCurriculumEditForm *>(open("curriculum", "idcurriculum", 1));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->edtStatus->text(), QStringLiteral("Утвержден"));
    int ticked = 0;
    // Each comparison adds 1 for a ticked year and 0 otherwise, so the sum is the number of ticks
    // to set against the stored years of curriculum 1.
    for (int i = 0; i < plan->clbStudyYears->count(); ++i)
        ticked += plan->clbStudyYears->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(ticked, scalar(QStringLiteral("select count(*) from studyyears2curriculum where idcurriculum = 1")).toInt());
    EXPECT_GT(ticked, 0);
    EXPECT_EQ(plan->ConfirmPost->Text(),
              scalar(QStringLiteral("select p.name from curriculum c join positions p on p.pid = c.confirm_post where "
                                    "c.idcurriculum = 1")));
    // Without this, an empty field and a query that finds no post would count as equal.
    EXPECT_NE(plan->ConfirmPost->Text(), QString());
    // The closed one, whose approved programmes went to the archive.
    auto *closed = qobject_cast<TxpCurriculumEditForm *>(open("curriculum", "idcurriculum", 4));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->edtStatus->text(), QStringLiteral("Закрыт"));
    EXPECT_GT(scalar(QStringLiteral("select count(*) from curriculum_course where status = 3 and id_curr_detail in (select "
                                    "id_curr_detail from curriculum_detail where idcurriculum = 4)"))
                  .toInt(),
              0);
    // Russian history: two groups, a main and a second cathedra, its own days before the exam.
    auto *history = qobject_cast<TxpCourseEditForm *>(open("courses", "cid", 4));
    ASSERT_TRUE(history);
    EXPECT_EQ(CheckComboCheckedKeys(history->cbDisGroup).split(u',').size(), 2);
    QStringList types;
    // Rows with no text in column 1 are passed over. The texts are sorted afterwards, because the
    // order of the cathedras in the grid is not what is checked.
    for (PVirtualNode n = history->GridCathedras->GetFirst(); n; n = history->GridCathedras->GetNext(n))
        if (!history->GridCathedras->Text(n, 1).isEmpty())
            types << history->GridCathedras->Text(n, 1);
    types.sort();
    EXPECT_EQ(types, (QStringList{QStringLiteral("Дополнительная"), QStringLiteral("Основная")}));
    EXPECT_TRUE(history->cbScheduleBeforeExam->isChecked());
    forms.clear();
    // A queued answer still pending would mean that an expected window never appeared.
    EXPECT_EQ(boxes.pending(), 0);
}

// Whichever demand the list opens first: each demo demand's form shows no
// caption without its value.
TEST_F(QualifDemandDemo, EveryDemandShowsItsCaptionsWithTheirValues)
{
    const QStringList keys = scalar(QStringLiteral("select string_agg(q_demand_id::text, ',' order by q_demand_id) "
                                                   "from qualif_demands"))
                                 .split(u',');
    ASSERT_GE(keys.size(), 5) << keys.join(u',').toStdString();
    xp::testing::ModalDriver boxes;
    // Count the demands that went through each branch of the check, so the test fails if the demo
    // data stop covering either one.
    int shown = 0;
    int hidden = 0;
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        boxes.leaveOpen(); // the registry's busy window
        TxpEditFormRef form = CreateEditForm(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), nullptr, QString(),
                                             key.toInt());
        auto *f = qobject_cast<TxpQualifDemandEditForm *>(form.get());
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->ShowIfUnlocked());
        // isVisible is true only when the parents are shown too, so the form has to be shown and
        // its events handled before the captions are looked at.
        QApplication::processEvents();
        EXPECT_EQ(qdtest::captionsAlone(f), QStringList());
        // The adjuncts' demand hides the direction; the others show it.
        const bool adjuncts = f->ListenerCategory == 3;
        EXPECT_EQ(f->lbTrDirect->isVisible(), !adjuncts);
        EXPECT_EQ(f->cxDBLbTrDirect->isVisible(), !adjuncts);
        if (!adjuncts)
            EXPECT_FALSE(f->cxDBLbTrDirect->text().isEmpty());
        ++(adjuncts ? hidden : shown);
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(boxes.pending(), 0);
}

} // namespace
