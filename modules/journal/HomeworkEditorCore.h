#pragma once

// What the plan and the fact homework editors build and do alike, whatever
// their base: the lesson caption, the common test panel, the learners' grid
// with its test cells, and the handling of the tests.

#include "cxTreeList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QWidget;
class TAdvGlowButton;
class TcxButtonEdit;
class TxpForm;
class TxpTreeList;

namespace homework {

class TEditorCore
{
public:
    explicit TEditorCore(TxpForm &Form);

    // Set by the form while it builds; SaveButton is the form's own.
    TxpTreeList *Grid = nullptr;
    QFrame *TestPanel = nullptr;
    TcxButtonEdit *TestEdit = nullptr;
    TAdvGlowButton *DelTestButton = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TcxTreeListColumn *MidColumn = nullptr;
    TcxTreeListColumn *TestIdColumn = nullptr;
    TcxTreeListColumn *TestColumn = nullptr;
    // Runs after a learner's test cell changed the form (the record form
    // marks its record).
    std::function<void()> OnTestEdited;

    static QLabel *Label(const QString &Name, const QString &Text, QWidget *Parent);
    // The discipline, group and date captions over the pages.
    static QFrame *BuildInfoPanel(QWidget *Parent, QLabel *&Predmet, QLabel *&ClassName, QLabel *&LessonDate);
    // "Тестовое задание" with its picker and the remove button.
    QFrame *BuildTestPanel(QWidget *Parent);
    // The grid's bands, left to right, and one column in a band.
    void AddBands(const QStringList &Captions);
    TcxTreeListColumn *AddColumn(const char *Name, const QString &Caption, int Band, const char *Type,
                                 TColumnEditorClass Editor, int Width);
    // The grid's edit and focus events, through the form's guard.
    void ConnectGrid(std::function<void(TcxTreeListColumn *)> EditValueChanged,
                     std::function<void()> SelectionChanged);

    // The lesson's discipline, year and term into the form's parameters;
    // the test controls show only where the discipline has questions.
    void LoadTestParams(int Sheid, int WeekId);

    int CommonTestId() const;
    void SetCommonTest(int Id, const QString &Name);
    int RowMid(TcxTreeListNode *Node) const;
    QList<int> GridMids() const;
    void EnableSave();

    // The test picker of the lesson; Excluded above 0 is left out.
    bool PickTest(int Sheid, int WeekId, int Excluded, int &Chosen);
    // The remove button of the common test, after the answers check.
    void RemoveCommonTest();
    // A learner's test cell edited: a cleared test goes after the answers
    // check, or comes back when the user keeps it.
    void TestCellEdited(TcxTreeListColumn *Column);

    static int UserMid();

private:
    TxpForm &m_form;
};

} // namespace homework
