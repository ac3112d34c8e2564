/*
 * Shows one person's sport_results rows in a banded grid, while adding and changing them happens
 * in a modal form. The constructor builds the columns and resolves the column pointers by name,
 * and the rest of the code uses those pointers to read and write cells. Load fills the grid from
 * the shared ResultSql text. AppendRow and ChangeRow leave a node and its key in EditedNode and
 * EditedId, and RefreshView then rereads that single record through fillNode. RemoveRow deletes in
 * the database directly, so there is no later save step for these rows here.
 */
#include "sportframeunit.h"

#include "Field.h"
#include "Format.h"
#include "SportResultEditFormUnit.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"

#include <QVBoxLayout>

#include <memory>

TSportEditFrame::TSportEditFrame(QWidget *Owner) : TPersonalEditFrame(Owner)
{
    setObjectName(QStringLiteral("SportEditFrame"));
    buildGrid();
}

TSportEditFrame::~TSportEditFrame() = default;

void TSportEditFrame::buildGrid()
{
    SportResultGrid = new TcxTreeList(this);
    SportResultGrid->setObjectName(QStringLiteral("SportResultGrid"));
    SportResultGrid->setOptionsData(TcxTreeDataOptions{});
    SportResultGrid->setOptionsSelection(TcxTreeSelectionOptions{});
    SportResultGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    SportResultGrid->OptionsView()->setBands(true);
    // The test, the three exercises, the grades and the tester.
    TcxTreeListBand *test = SportResultGrid->Bands().Add();
    TcxTreeListBand *exercises = SportResultGrid->Bands().Add();
    exercises->Caption()->setText(QStringLiteral("Упражнения"));
    TcxTreeListBand *grades = SportResultGrid->Bands().Add();
    grades->Caption()->setText(QStringLiteral("Оценки"));
    // Name has to match a string looked up in SportResultGridLoaded, because the column pointers
    // are found by name. Captions are Cyrillic and so are read as UTF-8, while names and types are
    // plain Latin-1.
    const auto add = [this](TcxTreeListBand *Band, const char *Name, const char *Caption, const char *Type, int Width) {
        TcxTreeListColumn *c = SportResultGrid->CreateColumn(Band);
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(QString::fromUtf8(Caption));
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        c->setWidth(Width);
        return c;
    };
    // Hidden, but needed: ChangeRow and RemoveRow read the record key from this cell.
    add(test, "SportTestIDColumn", "", "Integer", 40)->setVisible(false);
    add(test, "SportTestDateColumn", "Дата проведения", "Date", 90);
    add(test, "SportTestNameColumn", "Ведомость", "String", 80);
    // Makes three columns per exercise; for "2" the names are SportTestEx2NumColumn,
    // SportTestEx2ResColumn and SportTestEx2BallColumn. The temporary QByteArray lives until the
    // end of the statement, long enough for add to copy the name into a QString.
    for (const char *n : {"1", "2", "3"}) {
        const QByteArray i(n);
        add(exercises, QByteArray("SportTestEx" + i + "NumColumn").constData(), "№ упр.", "Integer", 50);
        add(exercises, QByteArray("SportTestEx" + i + "ResColumn").constData(), "результат", "String", 70);
        add(exercises, QByteArray("SportTestEx" + i + "BallColumn").constData(), "балл", "Integer", 50);
    }
    add(grades, "SportTestGradeColumn", "Оценка физической подготовленности", "Integer", 110);
    add(grades, "SportTestTheoryColumn", "Оценка теоретической подготовленности", "Integer", 110);
    add(grades, "SportTestLevelColumn", "Квалификационный уровень физической подготовленности", "String", 130);
    add(grades, "SportTestMethodColumn", "Оценка методической подготовленности", "Integer", 110);
    add(grades, "SportTestTotalColumn", "Сумма баллов", "Integer", 70);
    add(grades, "SportTestSummaryColumn", "Общая оценка по физической подготовке", "Integer", 110);
    add(grades, "SportTestTesterColumn", "Проверяющий", "String", 150);
    // Hidden as well; it carries the sport_group that ChangeRow hands to the form.
    add(grades, "SportTestGroupColumn", "", "Integer", 40)->setVisible(false);
    SportResultGrid->ApplyBands(0);
    // The handler is set before loaded() is called and after the last column is created, so the
    // lookup by name can find them all.
    SportResultGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("SportResultGridLoaded"), QStringLiteral("main"),
                       [this] { SportResultGridLoaded(); });
    });
    SportResultGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    // takeAt gives the layout item to the caller, so it must be deleted here. Deleting an item
    // that holds a widget does not delete the widget. The grid then takes position 0 with stretch
    // 1.
    delete column->takeAt(0);
    column->insertWidget(0, SportResultGrid, 1);
}

// Fills the column pointers that fillNode and the row methods dereference without a null check. A
// column renamed in buildGrid must be renamed here too.
void TSportEditFrame::SportResultGridLoaded()
{
    const auto find = [this](const char *Name) { return SportResultGrid->ColumnByName(QString::fromLatin1(Name)); };
    SportTestIDColumn = find("SportTestIDColumn");
    SportTestDateColumn = find("SportTestDateColumn");
    SportTestNameColumn = find("SportTestNameColumn");
    SportTestEx1NumColumn = find("SportTestEx1NumColumn");
    SportTestEx2NumColumn = find("SportTestEx2NumColumn");
    SportTestEx3NumColumn = find("SportTestEx3NumColumn");
    SportTestEx1ResColumn = find("SportTestEx1ResColumn");
    SportTestEx2ResColumn = find("SportTestEx2ResColumn");
    SportTestEx3ResColumn = find("SportTestEx3ResColumn");
    SportTestEx1BallColumn = find("SportTestEx1BallColumn");
    SportTestEx2BallColumn = find("SportTestEx2BallColumn");
    SportTestEx3BallColumn = find("SportTestEx3BallColumn");
    SportTestGradeColumn = find("SportTestGradeColumn");
    SportTestTheoryColumn = find("SportTestTheoryColumn");
    SportTestLevelColumn = find("SportTestLevelColumn");
    SportTestMethodColumn = find("SportTestMethodColumn");
    SportTestTotalColumn = find("SportTestTotalColumn");
    SportTestSummaryColumn = find("SportTestSummaryColumn");
    SportTestTesterColumn = find("SportTestTesterColumn");
    SportTestGroupColumn = find("SportTestGroupColumn");
}

QString TSportEditFrame::ResultSql(const QString &Condition)
{
    // The LEFT JOINs keep a result that has fewer than three exercises; its missing numbers come
    // back as NULL. Points 8, NULL and 7 add up to 15, while a sum of 0 becomes NULL and leaves
    // the cell empty. sport_tests has an id of its own, so a condition must write r.id. Condition
    // is appended as it stands, and the callers here put only integers into it.
    return QStringLiteral("SELECT r.id,r.sport_group, test_date, cert_num,   t1.num as num1,t2.num as num2,t3.num as "
                          "num3,   res1, res2, res3,   ball1, ball2, ball3,   grade, qualify, theory, method, total,  "
                          "NULLIF(COALESCE(ball1,0)+COALESCE(ball2,0)+COALESCE(ball3,0),0) as balls_total,  "
                          "xp_f_get_mid_fio(r.cert_mid,1) as tester FROM sport_results r  LEFT JOIN sport_tests t1 ON "
                          "t1.id=r.ex1  LEFT JOIN sport_tests t2 ON t2.id=r.ex2  LEFT JOIN sport_tests t3 ON "
                          "t3.id=r.ex3 ")
           + Condition;
}

// Copies the query's current record into the node, so the caller must have checked Eof first. It
// is shared by Load and RefreshEditedRow, which keeps a refreshed row the same as a loaded one.
void TSportEditFrame::fillNode(TcxTreeListNode *Node, TqdmQuery &Row)
{
    const auto put = [&](TcxTreeListColumn *Column, const char *Field) {
        Node->setValue(Column->ItemIndex(), Row.FieldByName(QString::fromLatin1(Field))->AsVariant());
    };
    put(SportTestIDColumn, "id");
    TField *date = Row.FieldByName(u"test_date");
    // The time part is dropped for the Date column, and a NULL date gives an empty cell instead of
    // a converted default date.
    Node->setValue(SportTestDateColumn->ItemIndex(), date->IsNull() ? QVariant() : QVariant(date->AsDateTime().date()));
    put(SportTestNameColumn, "cert_num");
    put(SportTestEx1NumColumn, "num1");
    put(SportTestEx2NumColumn, "num2");
    put(SportTestEx3NumColumn, "num3");
    put(SportTestEx1ResColumn, "res1");
    put(SportTestEx2ResColumn, "res2");
    put(SportTestEx3ResColumn, "res3");
    put(SportTestEx1BallColumn, "ball1");
    put(SportTestEx2BallColumn, "ball2");
    put(SportTestEx3BallColumn, "ball3");
    put(SportTestGradeColumn, "grade");
    put(SportTestTheoryColumn, "theory");
    put(SportTestLevelColumn, "qualify");
    put(SportTestMethodColumn, "method");
    // The sum of points computed by the query; the stored field named total goes to the summary
    // column below.
    put(SportTestTotalColumn, "balls_total");
    put(SportTestSummaryColumn, "total");
    put(SportTestTesterColumn, "tester");
    put(SportTestGroupColumn, "sport_group");
}

void TSportEditFrame::Load()
{
    SportResultGrid->Clear();
    // Clear drops the nodes, so a pointer kept from an earlier edit must not survive it.
    EditedNode = nullptr;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        ResultSql(xp::format(QStringLiteral("WHERE mid=%d ORDER BY test_date DESC"), {Mid})));
    for (q->First(); !q->Eof(); q->Next())
        fillNode(SportResultGrid->Add(), *q);
    SportResultGrid->UpdateView();
}

bool TSportEditFrame::AppendRow()
{
    const std::unique_ptr<TSportResultEditForm> form = std::make_unique<TSportResultEditForm>(this);
    // ID goes in as 0 for a new record and is read back after a save as the key of the stored one.
    form->ID = QVariant(qint32(0));
    form->SportGroup = 0;
    form->Mid = Mid;
    form->ShowModal();
    const bool saved = form->Accepted;
    if (saved) {
        EditedId = qint32(xp::varToInt64(form->ID));
        // The node is still empty here; RefreshEditedRow fills it from the database by EditedId.
        EditedNode = SportResultGrid->Add();
    }
    return saved;
}

bool TSportEditFrame::ChangeRow()
{
    TcxTreeListNode *node = SportResultGrid->GetFocusedNode();
    if (!node)
        return false;
    // Set before the form opens, so these two fields point at the focused row even when the form
    // is cancelled.
    EditedNode = node;
    EditedId = qint32(xp::varToInt64(node->getValue(SportTestIDColumn->ItemIndex())));
    const std::unique_ptr<TSportResultEditForm> form = std::make_unique<TSportResultEditForm>(this);
    form->ID = QVariant(EditedId);
    const QVariant group = node->getValue(SportTestGroupColumn->ItemIndex());
    // An empty group becomes 0, the same value AppendRow passes for a new record.
    form->SportGroup = xp::varIsEmptyOrNull(group) ? 0 : qint32(xp::varToInt64(group));
    form->Mid = Mid;
    form->ShowModal();
    return form->Accepted;
}

bool TSportEditFrame::RemoveRow()
{
    // Cleared before any early return, so a later RefreshView cannot write into the node deleted
    // below.
    EditedNode = nullptr;
    TcxTreeListNode *node = SportResultGrid->GetFocusedNode();
    if (!node)
        return false;
    const QVariant key = node->getValue(SportTestIDColumn->ItemIndex());
    if (xp::varIsEmptyOrNull(key))
        return false;
    // Matches the person as well as the key. The node is deleted after the SQL call, so an
    // exception there leaves the row in the grid.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM sport_results WHERE id=%0:d AND mid=%1:d;"),
                                       {qint32(xp::varToInt64(key)), Mid}));
    node->Delete();
    return true;
}

void TSportEditFrame::RefreshView()
{
    RefreshEditedRow();
    SportResultGrid->UpdateView();
}

void TSportEditFrame::RefreshEditedRow()
{
    if (!EditedNode)
        return;
    // Rereads the record because the form wrote it, and the exercise numbers, point sum and tester
    // name come from the query. If the record is not found, the node keeps its present values.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        ResultSql(xp::format(QStringLiteral("WHERE mid=%d and r.id=%d ORDER BY test_date DESC"), {Mid, EditedId})));
    q->First();
    if (!q->Eof())
        fillNode(EditedNode, *q);
    EditedNode->UpdateView();
}
