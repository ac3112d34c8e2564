// The inspection record form: the lesson it shows, the change of inspector,
// its checks, what its save writes (the row, the plan row of the lesson, the
// sheet), the rights of its modes and owners; and the journal states form.
#include "MonitoringFixture.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "ModuleContract.h"
#include "MonitoringJournalOwner.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpEvaluationSheetFrameUnit.h"
#include "xpJournalMonitoringOptionsEditFormUnit.h"
#include "xpMonitoringEditFormUnit.h"

#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <map>
#include <memory>

// Declared at global scope, before the unnamed namespace: inside it the name would mean a
// different function, and the module's own would not be linked.
void registerLessonMonitoringModule(xp::TModuleRegistry &Registry);

namespace {

using lesson_monitoring_tests::MonitoringTest;

// The lesson-control journal as the record form sees it.
class TestJournal : public QWidget, public IMonitoringJournalOwner
{
public:
    QString JournalAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString JournalAccessSection() const override
    {
        return QStringLiteral("Журнал контроля занятий руководящим составом");
    }
    bool JournalManagementMode() const override { return Management; }
    bool JournalReadOnly() const override { return ReadOnly; }
    QDate JournalOnDate() const override { return QDate(); }
    qint32 JournalGroup() const override { return 0; }
    bool Management = true;
    bool ReadOnly = false;
};

class MonitoringEditForm : public MonitoringTest
{
protected:
    void TearDown() override
    {
        // A form with changes would ask before closing, so the question is switched off first.
        // Empty slots, left when a form has been released, are skipped.
        for (auto &f : m_forms)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_forms.clear();
        // The registry outlives a single test, so the forms registered by one are removed before
        // the next begins.
        EditFormRegistry().Clear();
        MonitoringTest::TearDown();
    }
    TxpMonitoringEditForm &open(qint32 Jmid, QObject *Owner = nullptr)
    {
        auto *f = new TxpMonitoringEditForm(Owner);
        // The row is loaded when the form is shown, so its ID has to be set before that.
        f->ID = QVariant(Jmid);
        m_forms.emplace_back(f);
        f->show();
        return *f;
    }
    static void pick(TxpMonitoringEditForm &F, qint32 Mid)
    {
        // The picker hands back the chosen key as text and returns true for a choice made. Mid is
        // captured by value, since the form keeps the function after pick has returned.
        F.InspectorPicker = [Mid](QString &Key) {
            Key = QString::number(Mid);
            return true;
        };
        F.cxAuditor->ButtonClick();
    }
    QString row(qint32 Jmid, const QString &Columns)
    {
        // concat_ws leaves out NULL values, so an empty column makes the text shorter and leaves
        // no gap between separators.
        return scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM journal_monitoring WHERE jmid = %2")
                          .arg(Columns)
                          .arg(Jmid));
    }
    QString name(qint32 Mid) { return scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 0)").arg(Mid)); }
    // The forms live on the heap, so the references handed out by open stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TxpMonitoringEditForm>> m_forms;
};

TEST_F(MonitoringEditForm, TheRecordFormIsRegisteredByItsTable)
{
    xp::TModuleRegistry registry;
    // CreateEditForm looks a form up by table and key column, so the module has to register its
    // forms first.
    registerLessonMonitoringModule(registry);
    TxpEditFormRef record = CreateEditForm(QStringLiteral("journal_monitoring"), QStringLiteral("jmid"), nullptr,
                                           QString(), 3);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ClassName(), QStringLiteral("TxpMonitoringEditForm"));
    TxpEditFormRef options = CreateEditForm(QStringLiteral("journal_monitoring_options"), QStringLiteral("jmoptid"),
                                            nullptr, QString(), 1);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->ClassName(), QStringLiteral("TxpJournalMonitoringOptionsEditForm"));
}

TEST_F(MonitoringEditForm, ItShowsTheLessonTheInspectorAndTheSheet)
{
    TxpMonitoringEditForm &f = open(3);
    EXPECT_EQ(f.lGroupname->text(), QStringLiteral("121"));
    EXPECT_EQ(f.lCourse->text(), QStringLiteral("Философия"));
    EXPECT_EQ(f.lTeacher->text(), scalar(QStringLiteral("SELECT xp_format_fio(lastname, firstname, patronymic, 1) "
                                                        "FROM people WHERE mid = 2")));
    EXPECT_TRUE(f.lCathedra->text().contains(QStringLiteral("Кафедра тактики и общевойсковой подготовки")));
    EXPECT_TRUE(f.lCathedra->text().contains(QStringLiteral("Отдел планирования учебного процесса")));
    EXPECT_EQ(f.cxAuditor->Text(), name(1));
    EXPECT_EQ(f.cxAuditor->KeyValue(), 1);
    // A later change of inspector is measured against this name, and the generated reason quotes
    // it as the old one.
    EXPECT_EQ(f.LoadedInspectorName, name(1));
    EXPECT_FALSE(f.ReadOnly);
    EXPECT_TRUE(f.SaveButton->isEnabled());
    // The sheet of the seminar, in edit.
    EXPECT_EQ(f.frEvaluationSheet->TeacherMid, 2);
    EXPECT_EQ(f.frEvaluationSheet->CheckerMid, 1);
    EXPECT_EQ(f.frEvaluationSheet->OccupationType, 2);
    EXPECT_EQ(f.frEvaluationSheet->State, 0);
    EXPECT_EQ(f.frEvaluationSheet->cbCommonEvaluation->currentText(), QStringLiteral("Хорошо"));
    // Filling the form must not count as a change, or closing an untouched record would ask about
    // saving.
    EXPECT_FALSE(f.Modified);
    // It fits a 1366x768 screen; the sheet scrolls inside it.
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 740);
    // The minimum is checked as well, because a layout that needs more height would not let the
    // window shrink to fit.
    EXPECT_LE(f.minimumSizeHint().height(), 740);
}

TEST_F(MonitoringEditForm, ChangingTheInspectorWritesTheReasonAndDoneLocksIt)
{
    TxpMonitoringEditForm &f = open(3);
    pick(f, 3);
    EXPECT_EQ(f.cxAuditor->Text(), name(3));
    EXPECT_EQ(f.frEvaluationSheet->CheckerMid, 3);
    EXPECT_EQ(f.cxAuditorChangeReason->text(),
              QStringLiteral("Замена \"") + name(1) + QStringLiteral("\" на \"") + name(3) + QStringLiteral("\""));
    EXPECT_TRUE(f.Modified);
    // Back at the inspector the record was loaded with, there is no replacement to explain, so the
    // generated reason is removed.
    pick(f, 1);
    EXPECT_TRUE(f.cxAuditorChangeReason->text().isEmpty());

    // Unchecking first makes the later setChecked(true) a real change; with the state already
    // shown it would emit no signal.
    f.cbDone->setChecked(false);
    EXPECT_TRUE(f.cxAuditor->isEnabled());
    f.cbDone->setChecked(true);
    EXPECT_FALSE(f.cxAuditor->isEnabled());
    EXPECT_FALSE(f.cxAuditorChangeReason->isEnabled());
    f.cbUnplanned->setChecked(true);
    EXPECT_TRUE(f.frEvaluationSheet->Unplanned);
}

TEST_F(MonitoringEditForm, SavingUpdatesThePlanRowOfTheInspectedLessonOnlyAndTheSheet)
{
    // The seminar's plan row, the same timetable record a week later, and
    // the same day for another teacher.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, sheid, \"date\", f_people_tchr, "
                                 "f_people_ctrl) SELECT v.k, jm.f_sheid, jm.checkdate + v.d, v.t, 1 FROM journal_monitoring "
                                 "jm, (VALUES (801, 0, 2), (802, 7, 2), (803, 0, 6)) v(k, d, t) WHERE jm.jmid = 3"))
                    .isEmpty());
    // The plan row is matched by timetable record, date and teacher together. Row 802 differs from
    // the inspected lesson in the date and row 803 in the teacher, so a match without either of
    // them would update too much.
    TxpMonitoringEditForm &f = open(3);
    pick(f, 3);
    f.frEvaluationSheet->cbEval[1]->setCurrentIndex(0);
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted);
    EXPECT_EQ(row(3, QStringLiteral("execmid, execmid_change_reason")),
              QStringLiteral("3|Замена \"") + name(1) + QStringLiteral("\" на \"") + name(3) + QStringLiteral("\""));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', f_stdyctrlgraph, f_people_ctrl, change_reason "
                                    "IS NOT NULL), ',' ORDER BY f_stdyctrlgraph) FROM f_stdyctrlgraph WHERE f_stdyctrlgraph > 800")),
              QStringLiteral("801:3:t,802:1:f,803:1:f"));
    // The stored sheet keeps inspector 1, although the record and the sheet on screen now have 3.
    // The changed score of criterion 2 is saved all the same.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', eval2, checker_mid) FROM evaluation_sheet WHERE jmid = 3")),
              QStringLiteral("0,5|1"));
}

TEST_F(MonitoringEditForm, ARefusedSaveStillSavesTheSheet)
{
    TxpMonitoringEditForm &f = open(3);
    pick(f, 3);
    f.cxAuditorChangeReason->setText(QString());
    f.frEvaluationSheet->cbEval[1]->setCurrentIndex(0);
    f.SaveButton->click();
    EXPECT_FALSE(f.LastSaveOK);
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
              QStringList{QStringLiteral("Укажите причину замены проверяющего")});
    EXPECT_EQ(row(3, QStringLiteral("execmid")), QStringLiteral("1"));
    // The sheet is saved apart from the record: the refused record keeps inspector 1, while the
    // new score is already in the database.
    EXPECT_EQ(scalar(QStringLiteral("SELECT eval2 FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("0,5"));
}

TEST_F(MonitoringEditForm, TheChecksRunInOrder)
{
    struct Case
    {
        const char *Name;
        std::vector<const char *> Cleared;
        const char *Message;
    };
    // The first two cases also clear the field of the next check, so the message tells which check
    // comes first: with both date and group missing it is the date that is reported.
    const Case cases[] = {
        {"no date", {"checkdate", "gid"}, "Укажите дату занятия"},
        {"no group", {"gid", "checkcid"}, "Укажите группу"},
        {"no discipline", {"checkcid"}, "Укажите дисциплину"},
        {"no lesson on that day", {"f_sheid", "f_week"}, "Запись не найдена в расписании"},
    };
    const QString stored = row(3, QStringLiteral("checkdate, gid, checkcid, f_sheid, f_week"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TxpMonitoringEditForm &f = open(3);
        // The calls of the earlier cases stay recorded, so new ones are counted from here. Exactly
        // one more means that the checks stop at the first message.
        const qsizetype before = m_dialogs.calls().size();
        for (const char *field : c.Cleared)
            f.Table->FieldByName(QString::fromLatin1(field))->Clear();
        // Clearing the lesson forces a new search in the timetable, and another discipline makes
        // that search fail.
        if (QString::fromUtf8(c.Name) == QStringLiteral("no lesson on that day"))
            // Group 121 has no lesson of that discipline on Tuesday.
            f.Table->FieldByName(u"checkcid")->SetAsInteger(1);
        f.SaveButton->click();
        EXPECT_FALSE(f.LastSaveOK);
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QString::fromUtf8(c.Message));
        EXPECT_EQ(row(3, QStringLiteral("checkdate, gid, checkcid, f_sheid, f_week")), stored);
        f.CloseWithoutQuestion = true;
        f.close();
    }
}

TEST_F(MonitoringEditForm, TheLessonIsFoundInTheTimetable)
{
    TxpMonitoringEditForm &f = open(3);
    // A row that does not know its lesson yet.
    f.Table->FieldByName(u"f_sheid")->Clear();
    f.Table->FieldByName(u"f_week")->Clear();
    f.cbUnplanned->setChecked(true);
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    // The expected lesson is looked up in the schedule view by date, group and discipline, the
    // values the row still had.
    EXPECT_EQ(row(3, QStringLiteral("f_sheid, f_week, unplanned")),
              scalar(QStringLiteral("SELECT concat_ws('|', s.sheid, s.week_id, 't') FROM vw_schedule s JOIN "
                                    "journal_monitoring jm ON s.lesson_date = jm.checkdate AND s.main_gid = jm.gid AND "
                                    "s.cid = jm.checkcid WHERE jm.jmid = 3")));
}

TEST_F(MonitoringEditForm, TheRightsOfTheCathedraMode)
{
    struct Case
    {
        const char *Name;
        qint32 Jmid;
        qint32 User;
        const char *Admin;
        const char *Section;
        bool ReadOnly;
    };
    // Being the inspected teacher outweighs full rights, while the administrator needs no right in
    // the section. For the others the level must be full and the division has to match. User 3
    // shows the difference on row 3: the record can be edited with the administrator's right and
    // is read-only without it. The lower-case "полный" shows that the letter case of a level does
    // not matter.
    const Case cases[] = {
        {"the inspected teacher himself", 3, 2, "Полный", "Полный", true},
        {"a teacher of a lesson without a named one", 2, 6, "Полный", "Полный", true},
        {"the administrator", 3, 3, "Полный", "Нет", false},
        {"a shared division", 3, 1, "Нет", "Полный", false},
        {"another division", 3, 3, "Нет", "Полный", true},
        {"reading only", 3, 1, "Нет", "Чтение", true},
        {"the division of the lesson's first teacher", 2, 4, "Нет", "полный", false},
        {"not the division of the lesson's first teacher", 2, 9, "Нет", "Полный", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // User and levels are set before the form opens, because it works out its rights while it
        // is being shown.
        xpApp().GetUserInfo()->Mid = c.User;
        m_access.Levels = {{QStringLiteral("Журнал контроля занятий. Администратор"), QString::fromUtf8(c.Admin)},
                           {QStringLiteral("Журнал контроля занятий"), QString::fromUtf8(c.Section)}};
        TxpMonitoringEditForm &f = open(c.Jmid);
        EXPECT_EQ(f.ReadOnly, c.ReadOnly);
        EXPECT_EQ(f.Table->ReadOnly, c.ReadOnly);
        EXPECT_EQ(f.SaveButton->isVisible(), !c.ReadOnly);
        // The restriction must reach the sheet's dataset too: it is separate from the form's and
        // would otherwise stay editable.
        EXPECT_EQ(f.frEvaluationSheet->Table->ReadOnly, c.ReadOnly);
        f.CloseWithoutQuestion = true;
        f.close();
    }
}

TEST_F(MonitoringEditForm, TheManagementModeTakesTheJournalsSection)
{
    for (const char *level : {"Чтение", "Полный"}) {
        SCOPED_TRACE(level);
        m_access.Asked.clear();
        // The administrator's right for the other journal is full here. If it counted in this
        // mode, the "Чтение" case could be edited.
        m_access.Levels = {{QStringLiteral("Журнал контроля занятий руководящим составом"), QString::fromUtf8(level)},
                           {QStringLiteral("Журнал контроля занятий руководящим составом. Администратор"),
                            QStringLiteral("Нет")},
                           {QStringLiteral("Журнал контроля занятий. Администратор"), QStringLiteral("Полный")}};
        TestJournal journal;
        TxpMonitoringEditForm &f = open(3, &journal);
        EXPECT_TRUE(f.ManagementMode);
        EXPECT_EQ(f.ReadOnly, QString::fromUtf8(level) == QStringLiteral("Чтение"));
        EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Журнал контроля занятий руководящим составом")));
        f.CloseWithoutQuestion = true;
        f.close();
        // The journal owns the form as a child and goes out of scope with this pass. The form is
        // destroyed first, so that the journal does not delete it a second time.
        m_forms.clear();
    }
}

TEST_F(MonitoringEditForm, FromTheClassJournalTheSheetIsOnlyReadAndPrinted)
{
    QWidget journal;
    // The form recognizes the class journal by this property, so a plain widget can take its
    // place.
    journal.setProperty("xpClassName", QStringLiteral("TxpqdmJournalForm"));
    auto *f = new TxpMonitoringEditForm(&journal);
    m_forms.emplace_back(f);
    f->ID = QVariant(3);
    // Table and button are set before show, where the form works out its mode; the helper open
    // would show it too early.
    f->Table->ReadOnly = true;
    f->SaveButton->setVisible(false);
    f->show();
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_TRUE(f->PrintButton1->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(f->cxAuditor), static_cast<QWidget *>(f->cbDone),
                       static_cast<QWidget *>(f->cxAuditorChangeReason), static_cast<QWidget *>(f->lTeacher)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    TxpEvaluationSheetFrame *sheet = f->frEvaluationSheet;
    // Qt disables the children of a disabled widget, so the sheet and its scroll area stay enabled
    // and the inputs are locked one by one. Otherwise the sheet could not be scrolled.
    EXPECT_TRUE(sheet->isEnabled());
    EXPECT_TRUE(sheet->ScrollBox1->isEnabled());
    EXPECT_FALSE(sheet->cbOccupationType->isEnabled());
    EXPECT_FALSE(sheet->lblOccupationType->isEnabled());
    EXPECT_FALSE(sheet->cbEval[0]->isEnabled());
    EXPECT_FALSE(sheet->mmPositiveAspects->isEnabled());
    // The stored sheet is shown.
    EXPECT_EQ(sheet->cbCommonEvaluation->currentText(), QStringLiteral("Хорошо"));
    EXPECT_EQ(sheet->lblCommonSum->text(), QStringLiteral("42"));
    // The journal frees its child.
    f->CloseWithoutQuestion = true;
    // release gives up the pointer without deleting the form; clearing the vector alone would
    // destroy it here.
    m_forms.back().release();
    m_forms.clear();
}

TEST_F(MonitoringEditForm, WithoutAnInspectedTeacherTheFormWarnsAndCloses)
{
    const QString jmid = scalar(QStringLiteral("INSERT INTO journal_monitoring (checkdate, gid, checkcid, execmid) "
                                               "VALUES ('2026-11-10', 7, 5, 1) RETURNING jmid"));
    TxpMonitoringEditForm &f = open(jmid.toInt());
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList{QStringLiteral("Необходимо указать преподавателя")});
    // The close arrives as a posted event, after show has returned, so it has to be delivered
    // before the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MonitoringEditForm, TheJournalStatesForm)
{
    TxpJournalMonitoringOptionsEditForm f;
    f.CloseWithoutQuestion = true;
    f.show();
    // Without an ID the form starts a new record with these two defaults, which the row saved
    // below then contains.
    EXPECT_EQ(f.cbState->currentText(), QStringLiteral("Действующий"));
    EXPECT_EQ(f.edtSort->value(), 1);
    // Spaces alone do not count as a title: the save is refused and the number of rows stays at 2.
    // The form remains usable, so the second click can succeed.
    f.edtTitle->setText(QStringLiteral("   "));
    f.SaveButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList{QStringLiteral("Укажите название.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journal_monitoring_options")), QStringLiteral("2"));
    f.edtTitle->setText(QStringLiteral("На проверке"));
    f.SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', title, state, sort) FROM journal_monitoring_options WHERE "
                                    "title = 'На проверке'")),
              QStringLiteral("На проверке|Действующий|1"));
}

} // namespace
