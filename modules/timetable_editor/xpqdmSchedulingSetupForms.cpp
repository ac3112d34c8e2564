// The weekly editor's links to the timetable set-up: its lesson edit form,
// which sees the editor's cell through IxpLessonCell, and the one-week
// check of its error form.

#include "xpqdmSchedulingFormUnit.h"
#include "xpqdmSchedulingTeachersFormUnit.h"

#include "Field.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "timetable_setup/SchedQualCrsReplaceFormUnit.h"
#include "timetable_setup/dlgRoomBusyFormUnit.h"
#include "timetable_setup/xpCurriculumScheduleFormUnit.h"
#include "timetable_setup/xpqdmSchedulingEditFormUnit.h"
#include "timetable_setup/xpqdmSchedulingErrorsFormUnit.h"
#include "VarUtils.h"
#include "messagesGUIunit.h"

#include <QLabel>
#include <QPointer>

#include <memory>

namespace {

// A grid cell as the lesson edit form reads it.
class TLessonCellView : public IxpLessonCell
{
public:
    // Borrowed, not owned. The getters read through it at the moment of the call, so a later
    // change to the cell is seen, and the cell has to stay alive for as long as the form may ask.
    TxpCellInfo *Cell = nullptr;

    // Without a cell the length is 2 hours, while the other getters answer 0 or an empty list.
    qint32 LessonCellHours() const override { return Cell ? Cell->Hours : 2; }
    qint32 LessonCellGroupId() const override { return Cell ? Cell->GroupId : 0; }
    qint32 LessonCellWeekId() const override { return Cell ? Cell->WeekId : 0; }
    qint32 LessonCellDayOfWeek() const override { return Cell ? Cell->DayOfWeek : 0; }
    qint32 LessonCellPeriod() const override { return Cell ? Cell->Period : 0; }
    std::vector<qint32> LessonCellExtraPeriods() const override
    {
        return Cell ? Cell->ExtraPeriods : std::vector<qint32>();
    }
    // Only handed on to the topic dialog, which does not use it.
    qint32 LessonCellFurtherKey() const override { return Cell ? Cell->VariantId : 0; }
};

// Adapts the set-up lesson form to the interface the editor works with. The inherited fields such
// as ID and TermId are only a holding place: they reach the form when ShowIfUnlocked copies them,
// and ID comes back through Saved.
class TSetupLessonEditForm : public TScheduleLessonEditForm
{
public:
    explicit TSetupLessonEditForm(QObject *Owner) : m_form(new TxpqdmSchedulingEditForm(Owner)) {}
    ~TSetupLessonEditForm() override
    {
        // The pointer is already null if the form was destroyed first, for instance together with
        // its owner; deleting it again is thereby avoided.
        if (m_form) {
            // Freed by its opener, without the unsaved-data question.
            m_form->CloseWithoutQuestion = true;
            delete m_form.data();
        }
    }

    QWidget *Window() override { return m_form; }
    void ShowPeriods(TxpCellInfo *Cell, TLessonData *Lesson) override
    {
        // One view object serves all calls and is merely pointed at the new cell. A null cell is
        // passed on as null, so the form can tell it from a view answering with defaults.
        m_cell.Cell = Cell;
        m_form->ShowPeriods(Cell ? &m_cell : nullptr, Lesson);
    }
    void SetParam(const QString &Name, qint32 Value) override { m_form->setParam(Name, Value); }
    void ShowIfUnlocked() override
    {
        // Copied just before showing, so whatever the opener assigns to these fields afterwards
        // does not reach the form. The form keeps ID as a variant, hence the wrapping.
        m_form->ID = QVariant(ID);
        m_form->TermId = TermId;
        m_form->OldTid = OldTid;
        m_form->WeekId = WeekId;
        m_form->KursId = KursId;
        m_form->SchoolYearId = SchoolYearId;
        m_form->FacultyId = FacultyId;
        m_form->ShowIfUnlocked();
    }
    void SetField(const QString &Name, const QVariant &Value) override
    {
        // A value is dropped silently when the table is not open or has no field of that name, so
        // callers must set fields after the table has been opened.
        if (!m_form->Table->Active())
            return;
        if (TField *f = m_form->Table->FindField(Name))
            f->SetAsVariant(Value);
    }
    void SetLabels(const QString &GroupName, const QString &PeriodName) override
    {
        m_form->GroupNameLabel->setText(GroupName);
        m_form->PeriodNameLabel->setText(PeriodName);
        m_form->cxcbxStudyState->SetItemIndex(0);
    }
    bool Saved() override
    {
        // A form that is already gone counts as not saved.
        if (!m_form)
            return false;
        const bool saved = m_form->LastSaveOK && m_form->Accepted;
        // ID takes over the key of the saved record only on success; otherwise it keeps the value
        // the opener gave it.
        if (saved)
            ID = qint32(xp::varToInt64(m_form->ID));
        return saved;
    }

private:
    // The form may hold the address of this view. The destructor body deletes the form before the
    // members are destroyed, so the view outlives it.
    TLessonCellView m_cell;
    QPointer<TxpqdmSchedulingEditForm> m_form;
};

} // namespace

qint32 TxpqdmSchedulingForm::LessonEditSchoolYear() const
{
    return qint32(GetSelectedKey(cxcbxSchoolYears, 0));
}

std::unique_ptr<TScheduleLessonEditForm> CreateSetupLessonEditForm(TxpqdmSchedulingForm *Owner)
{
    return std::make_unique<TSetupLessonEditForm>(Owner);
}

// Does the same for an opener that is not the weekly editor: any QObject can own the form.
std::unique_ptr<TScheduleLessonEditForm> CreateSetupLessonEditFormFor(QObject *Owner)
{
    return std::make_unique<TSetupLessonEditForm>(Owner);
}

bool RunSetupWeekCheck(QWidget *Owner, qint32 VariantId)
{
    TxpqdmSchedulingErrorsForm errors(Owner);
    return errors.CheckWeek(VariantId);
}

int RunSetupCourseReplace(QWidget *Owner, const QString &Courses, qint32 Demand, const QString &GroupCaption,
                          QString &ReplacementSQL)
{
    TSchedQualCrsReplaceForm form(Owner);
    form.CourseIds = Courses;
    form.DemandId = Demand;
    form.GroupName = GroupCaption;
    // Needs the three fields above, so it runs after them and before the form is shown.
    form.Prepare();
    const int result = form.ShowModal();
    // For any other result the caller's string stays exactly as it was passed in.
    if (result == 1)
        ReplacementSQL = form.GetReplacementSQL();
    return result;
}

// Registers the set-up forms as plain functions and lambdas without captures, so the registered
// callables hold no reference to an object that could be destroyed before they are called.
void InstallScheduleSetupForms()
{
    SetScheduleTeachersForm([](QWidget *Owner, const QString &Mode, qint32 Variant, qint32 Faculty) {
        // The form lives on the stack until ShowModal returns. Its fields are assigned first
        // because showing it loads the grid from them.
        TxpqdmSchedulingTeachersForm form(Owner);
        form.Mode = Mode;
        form.VariantId = Variant;
        form.FacultyId = Faculty;
        form.ShowModal();
    });
    SetScheduleLessonEditForm(&CreateSetupLessonEditForm);
    SetScheduleWeekCheck(&RunSetupWeekCheck);
    SetScheduleCourseReplace(&RunSetupCourseReplace);
    SetScheduleRoomBusyDialog([](QWidget *Owner, const QString &Rooms, qint32 Variant, qint32 Week, qint32 SchoolYear,
                                 const QString &WorkTable) {
        TdlgRoomBusy dialog(Owner);
        dialog.LoadWeek(Rooms, Variant, Week, SchoolYear, WorkTable);
        dialog.ShowModal();
    });
    SetScheduleCurriculumHours([](QWidget *Owner, qint32 Group, const QDate &Date, const QDate &WeekStart, const QDate &WeekEnd) {
        TxpCurriculumScheduleForm form(Owner);
        form.GroupId = Group;
        form.Date = Date;
        form.WeekStart = WeekStart;
        form.WeekEnd = WeekEnd;
        // Comes after the group and the dates are assigned and before the modal loop starts.
        form.ShowGroupTerm();
        form.ShowModal();
    });
}
