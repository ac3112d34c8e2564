#pragma once

// The picker of the sections and themes of a discipline that the weekly
// editor's topic command shows: the curricula's discipline structure form
// set up as a selector. The editor gives it its choose hook (the "Выбрать"
// button and the tree's double click) and its focus-change hook, shows it
// modally and frees it.

#include <QtGlobal>

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TScheduleTopicPicker
{
public:
    virtual ~TScheduleTopicPicker() = default;
    virtual void SetupAsSelector(qint32 CurriculumId, qint32 CourseId, std::function<void()> OnChoose,
                                 std::function<void()> OnFocusChanged) = 0;
    virtual void ShowModal() = 0;
    // The tree of sections and themes; several items may be selected.
    virtual QTreeWidget *Tree() = 0;
    // The id of an item's section or theme.
    virtual qint32 ItemId(QTreeWidgetItem *Item) const = 0;
    virtual bool NodeChainHasId(QTreeWidgetItem *Item, qint32 Id) const = 0;
    virtual void UpdateEditControls(bool Single) = 0;
    // "Выбрать".
    virtual QWidget *SelectButton() = 0;
    // Closes the picker (modal result 2).
    virtual void Close() = 0;
};

using TScheduleTopicPickerFactory = std::function<std::unique_ptr<TScheduleTopicPicker>()>;
// Set by the curricula module.
void SetScheduleTopicPicker(TScheduleTopicPickerFactory Factory);
