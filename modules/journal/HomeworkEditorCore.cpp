/*
 * Builds the widgets shared by the homework editors and carries out the test handling on them. The
 * build methods fill the public pointers, and the later methods work through those pointers
 * without checking them, so the panel, the grid columns and SaveButton must be in place before
 * anything is loaded or edited. LoadTestParams leaves the year and term in the form's parameters,
 * where PickTest reads them back. Queries and the answers question come from the free functions of
 * HomeworkShared.
 */
#include "HomeworkEditorCore.h"

#include "AdvGlowButton.h"
#include "HomeworkShared.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpFormUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace homework {

TEditorCore::TEditorCore(TxpForm &Form) : m_form(Form) {}

// Gives 0 when no user is known; PickTest passes the value on as the author whose private question
// sets are listed.
int TEditorCore::UserMid()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

QLabel *TEditorCore::Label(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    return l;
}

// The three value labels go back through the reference parameters; like the panel, they are owned
// by their Qt parent.
QFrame *TEditorCore::BuildInfoPanel(QWidget *Parent, QLabel *&Predmet, QLabel *&ClassName, QLabel *&LessonDate)
{
    auto *panel = new QFrame(Parent);
    panel->setObjectName(QStringLiteral("pnlInfo"));
    auto *info = new QGridLayout(panel);
    info->addWidget(Label(QStringLiteral("Label1"), QStringLiteral("Дисциплина"), panel), 0, 0);
    info->addWidget(Label(QStringLiteral("Label2"), QStringLiteral("Группа"), panel), 1, 0);
    info->addWidget(Label(QStringLiteral("Label3"), QStringLiteral("Дата"), panel), 2, 0);
    Predmet = Label(QStringLiteral("PredmetLabel"), QString(), panel);
    ClassName = Label(QStringLiteral("ClassNameLabel"), QString(), panel);
    LessonDate = Label(QStringLiteral("LessonDateLabel"), QString(), panel);
    info->addWidget(Predmet, 0, 1);
    info->addWidget(ClassName, 1, 1);
    info->addWidget(LessonDate, 2, 1);
    info->setColumnStretch(1, 1);
    return panel;
}

QFrame *TEditorCore::BuildTestPanel(QWidget *Parent)
{
    TestPanel = new QFrame(Parent);
    TestPanel->setObjectName(QStringLiteral("CommonTestPanel"));
    auto *testLayout = new QHBoxLayout(TestPanel);
    testLayout->addWidget(Label(QStringLiteral("Label5"), QStringLiteral("Тестовое задание"), TestPanel));
    TestEdit = new TcxButtonEdit(TestPanel);
    TestEdit->setObjectName(QStringLiteral("edtTest"));
    // The name shown must match the stored key, so the text is not typed but set together with the
    // key in SetCommonTest.
    TestEdit->setReadOnly(true);
    testLayout->addWidget(TestEdit, 1);
    DelTestButton = new TAdvGlowButton(TestPanel);
    DelTestButton->setObjectName(QStringLiteral("btnDelTest"));
    DelTestButton->setCaption(QStringLiteral("X"));
    testLayout->addWidget(DelTestButton);
    return TestPanel;
}

void TEditorCore::AddBands(const QStringList &Captions)
{
    for (int i = 0; i < Captions.size(); ++i) {
        TcxTreeListBand *b = Grid->Bands().Add();
        b->Caption()->setText(Captions.at(i));
        b->Caption()->setAlignHorz(taCenter);
        b->Position()->setColIndex(i);
    }
}

// Band is an index into the bands made by AddBands, so those must be added first. Name goes
// through Latin-1 and has to stay within it, while Caption may hold any text.
TcxTreeListColumn *TEditorCore::AddColumn(const char *Name, const QString &Caption, int Band, const char *Type,
                                          TColumnEditorClass Editor, int Width)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(Band));
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(Type));
    c->Properties()->setColumnEditorClass(Editor);
    c->setWidth(Width);
    return c;
}

// The lambdas hold a reference to the form, so it must outlive the grid's events. Column and row
// changes both lead to SelectionChanged, because either one moves the focused cell.
void TEditorCore::ConnectGrid(std::function<void(TcxTreeListColumn *)> EditValueChanged,
                              std::function<void()> SelectionChanged)
{
    TxpForm &form = m_form;
    Grid->setOnEditValueChanged([&form, EditValueChanged](TcxCustomTreeList *, TcxTreeListColumn *c) {
        form.Guard(QStringLiteral("gdPersonalHWEditValueChanged"), [EditValueChanged, c] { EditValueChanged(c); });
    });
    Grid->setOnFocusedColumnChanged(
        [&form, SelectionChanged](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListColumn *) {
            form.Guard(QStringLiteral("gdPersonalHWSelectionChanged"), SelectionChanged);
        });
    Grid->setOnFocusedNodeChanged([&form, SelectionChanged](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        form.Guard(QStringLiteral("gdPersonalHWSelectionChanged"), SelectionChanged);
    });
}

void TEditorCore::LoadTestParams(int Sheid, int WeekId)
{
    const TTestParams p = ReadTestParams(dataModule(), Sheid, WeekId);
    // An unknown lesson leaves the parameters and the visibility of the test controls as they
    // were.
    if (!p.Found)
        return;
    m_form.setParam(QStringLiteral("cid"), p.cid);
    m_form.setParam(QStringLiteral("eyid"), p.eyid);
    m_form.setParam(QStringLiteral("tlid"), p.tlid);
    const bool any = QuestionsExist(dataModule(), p.cid, p.eyid, p.tlid) > 0;
    TestPanel->setVisible(any);
    TestColumn->setVisible(any);
}

int TEditorCore::CommonTestId() const
{
    return TestEdit->KeyValue();
}

void TEditorCore::SetCommonTest(int Id, const QString &Name)
{
    TestEdit->setKeyValue(Id);
    TestEdit->setText(Name);
}

int TEditorCore::RowMid(TcxTreeListNode *Node) const
{
    // 0 stands for no row as well as for a cell without a usable number.
    return Node ? VarToIntDef(Node->getValue(MidColumn->ItemIndex()), 0) : 0;
}

QList<int> TEditorCore::GridMids() const
{
    QList<int> mids;
    // Walks top-level rows only, in grid order; a row without a learner id adds a 0.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        mids << RowMid(n);
    return mids;
}

void TEditorCore::EnableSave()
{
    if (!m_form.ReadOnly)
        SaveButton->setEnabled(true);
}

bool TEditorCore::PickTest(int Sheid, int WeekId, int Excluded, int &Chosen)
{
    const QString sql = TestPickerSQL(Sheid, WeekId, m_form.getParam(QStringLiteral("eyid")),
                                      m_form.getParam(QStringLiteral("tlid")), UserMid(), Excluded);
    // The qualifier is needed: inside the class the plain name finds this method and not the free
    // function.
    return homework::PickTest(&m_form, sql, Chosen);
}

void TEditorCore::RemoveCommonTest()
{
    const int common = CommonTestId();
    if (!ConfirmTestRemoval(dataModule(), common, GridMids()))
        return;
    // Save is enabled only if there was a test to remove; with id 0 nothing changes, and the
    // answers check passes without a question.
    if (!SaveButton->isEnabled() && !m_form.ReadOnly && common != 0)
        SaveButton->setEnabled(true);
    SetCommonTest(0, QString());
}

void TEditorCore::TestCellEdited(TcxTreeListColumn *Column)
{
    if (Column != TestColumn)
        return;
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n)
        return;
    // Taken before EnableSave, so that a refused removal can put the button back to its earlier
    // state.
    const bool wasEnabled = SaveButton->isEnabled();
    EnableSave();
    if (OnTestEdited)
        OnTestEdited();
    const QVariant name = n->getValue(TestColumn->ItemIndex());
    if (name.isValid() && !xp::varIsNull(name) && !name.toString().isEmpty())
        return;
    // Clearing the cell empties only the name; the id column still holds the old test, which
    // serves both the answers check and the restored name. With id 12 and a refusal, the name of
    // set 12 is read again and the id stays 12; with consent the id becomes 0.
    const int test = VarToIntDef(n->getValue(TestIdColumn->ItemIndex()), 0);
    if (!ConfirmTestRemoval(dataModule(), test, {RowMid(n)})) {
        n->setValue(TestColumn->ItemIndex(), QuestionSetName(dataModule(), test));
        n->UpdateCell(TestColumn);
        SaveButton->setEnabled(wasEnabled);
        return;
    }
    n->setValue(TestIdColumn->ItemIndex(), 0);
}

} // namespace homework
