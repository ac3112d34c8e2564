// The discipline structure form as the picker of a lesson's topic in the
// weekly timetable editor.

#include "CourseStructureTopicPicker.h"

#include "VirtualStringTree.h"
#include "timetable_editor/xpSchedulingTopicPicker.h"
#include "xpCourseStructureFormUnit.h"

#include <QWidget>

namespace {

class CourseStructureTopicPicker : public TScheduleTopicPicker
{
public:
    void SetupAsSelector(qint32 CurriculumId, qint32 CourseId, std::function<void()> OnChoose,
                         std::function<void()> OnFocusChanged) override
    {
        const auto choose = [OnChoose](QObject *) { OnChoose(); };
        m_form.SetupAsSelector(CurriculumId, CourseId, choose, choose,
                               [OnFocusChanged](QObject *) { OnFocusChanged(); });
    }
    void ShowModal() override { m_form.ShowModal(); }
    QTreeWidget *Tree() override { return m_form.Grid; }
    qint32 ItemId(QTreeWidgetItem *Item) const override
    {
        const TStructureNodeData *d = TxpCourseStructureForm::NodeData(Item);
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
    TxpCourseStructureForm m_form;
};

} // namespace

void registerCourseStructureTopicPicker()
{
    SetScheduleTopicPicker([] { return std::make_unique<CourseStructureTopicPicker>(); });
}
