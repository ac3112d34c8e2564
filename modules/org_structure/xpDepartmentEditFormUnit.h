#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QWidget;
class TAdvGlowButton;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxPageControl;
class TcxTreeList;
class TcxTreeListColumn;

namespace xp {
class TRefBookLookup;
}

// One row of the organisation table, usually a staff position: its name,
// the person in it, a description, and the disciplines and study groups the
// position answers for. The person becomes a teacher of exactly those
// disciplines when the row is saved.
class TxpDepartmentEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDepartmentEditForm(QObject *Owner = nullptr);
    ~TxpDepartmentEditForm() override;

    // --- components
    TcxPageControl *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsCourses = nullptr;
    QWidget *tsGroups = nullptr;
    TcxDBTextEdit *NameEdit = nullptr;
    TcxDBLookupComboBox *edtTeacher = nullptr;
    TcxDBMemo *TextEdit = nullptr;

    TcxTreeList *CourseTree = nullptr;
    TcxTreeListColumn *CourseIDColumn = nullptr;
    TcxTreeListColumn *CourseIndexColumn = nullptr;
    TcxTreeListColumn *CourseTitleColumn = nullptr;
    TAdvGlowButton *AddCourseButton = nullptr;
    TAdvGlowButton *DeleteCourseButton = nullptr;

    TcxTreeList *GroupsTree = nullptr;
    TcxTreeListColumn *GroupIDColumn = nullptr;
    TcxTreeListColumn *GroupNameColumn = nullptr;
    TcxTreeListColumn *GroupYearColumn = nullptr;
    TcxTreeListColumn *GroupLevelColumn = nullptr;
    TAdvGlowButton *AddGroupButton = nullptr;
    TAdvGlowButton *DeleteGroupButton = nullptr;

    // --- overrides
    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    // The coded key of a new row under the owner (a position row of its
    // class); raises when the class has no free id left.
    static qint32 NewRowDid(qint32 Owner);
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    // --- own operations
    void LoadGroups();
    void LoadCourses();
    void SaveCourses();
    void SaveGroups();

    // --- handlers
    void CourseTreeLoaded();
    void GroupsTreeLoaded();
    void AddCourseButtonClick();
    void DeleteCourseButtonClick();
    void AddGroupButtonClick();
    void DeleteGroupButtonClick();

    // The ids of a grid's rows by its id column, as a comma list.
    static QString IdList(TcxTreeList *Tree, TcxTreeListColumn *IdColumn);
    // The pickers' queries: the rows not yet listed (Listed a comma list of ids).
    static QString CoursePickerSQL(const QString &Listed);
    static QString GroupPickerSQL(const QString &Listed);

private:
    void buildUi();
    TcxTreeList *buildLinkPage(QWidget *Page, const QString &TreeName, TAdvGlowButton *&AddButton,
                               const QString &AddName, TAdvGlowButton *&DeleteButton, const QString &DeleteName);
    qint32 recordId() const;

    // qryPeople behind the person's lookup.
    std::unique_ptr<xp::TRefBookLookup> m_people;
};
