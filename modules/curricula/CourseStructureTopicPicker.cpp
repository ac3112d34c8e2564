// The discipline structure form as the picker of a lesson's topic in the
// weekly timetable editor and in the study scheme of a group's thematic plan.

#include "CourseStructureTopicPicker.h"

#include "VirtualStringTree.h"
#include "thematic_planning/ThematicPlanOpeners.h"
#include "timetable_editor/xpSchedulingTopicPicker.h"
#include "xpCourseStructureFormUnit.h"

#include <QWidget>

namespace {

// Adapts the discipline structure form to the timetable editor's picker interface. Nearly every
// call is passed on to the one form it holds.
class CourseStructureTopicPicker : public TScheduleTopicPicker
{
public:
    void SetupAsSelector(qint32 CurriculumId, qint32 CourseId, std::function<void()> OnChoose,
                         std::function<void()> OnFocusChanged) override
    {
        // One handler serves both choose slots of the form and drops the sender. The callbacks are
        // captured by value because they run later, during ShowModal.
        const auto choose = [OnChoose](QObject *) { OnChoose(); };
        m_form.SetupAsSelector(CurriculumId, CourseId, choose, choose,
                               [OnFocusChanged](QObject *) { OnFocusChanged(); });
    }
    void ShowModal() override { m_form.ShowModal(); }
    QTreeWidget *Tree() override { return m_form.Grid; }
    qint32 ItemId(QTreeWidgetItem *Item) const override
    {
        const TStructureNodeData *d = TxpCourseStructureForm::NodeData(Item);
        // A node without a record counts as id 0, so callers need no null check.
        return d ? d->oid : 0;
    }
    bool NodeChainHasId(QTreeWidgetItem *Item, qint32 Id) const override { return m_form.NodeChainHasId(Item, Id); }
    void UpdateEditControls(bool Single) override { m_form.UpdateEditControls(Single); }
    QWidget *SelectButton() override
    {
        return m_form.findChild<QWidget *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    }
    void Close() override { m_form.SetModalResult(2); }

private:
    // Held by value, so the tree and button pointers handed out live only as long as this picker.
    TxpCourseStructureForm m_form;
};

} // namespace

void registerCourseStructureTopicPicker()
{
    SetScheduleTopicPicker([] { return std::make_unique<CourseStructureTopicPicker>(); });
    registerThematicPlanTopicPicker();
}

// The form is local to each call, and the lambdas may capture it by reference because ShowModal
// returns before it is destroyed.
void registerThematicPlanTopicPicker()
{
    // Its select button is enabled while a node is chosen and closes it.
    SetCourseStructurePicker([](qint32 Curriculum, qint32 Discipline) {
        TxpCourseStructureForm form;
        bool chosen = false;
        const auto selectButton = [&form] {
            return form.findChild<QWidget *>(QStringLiteral("CurriculumCourseEditSelectButton"));
        };
        form.SetupAsSelector(
            Curriculum, Discipline,
            [&](QObject *) {
                // Set only here, so closing the form in another way returns false.
                chosen = true;
                form.SetModalResult(mrOk);
            },
            {},
            [&](QObject *) {
                if (QWidget *b = selectButton())
                    b->setEnabled(form.Grid->FocusedNode() != nullptr);
            });
        // Gives the button its state at opening; the handler above acts only on later focus
        // changes.
        if (QWidget *b = selectButton())
            b->setEnabled(form.Grid->FocusedNode() != nullptr);
        form.ShowModal();
        return chosen;
    });
}
