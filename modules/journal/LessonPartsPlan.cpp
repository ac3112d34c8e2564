/*
 * Keeps a tree of four fixed top rows, three lesson stages and a total, and turns it into
 * statements on qdm_schedule_modules_parts. Both loaders hand a query to loadRows, which fills the
 * rows made by InitPartsTree. Edits in the tree and the memos go straight into the node's
 * TLessonPartRow, and RecalcPartTimes carries the times upwards. Tag steers StoreParts between
 * writing the rows and deleting them. The loaders add child rows without clearing old ones, so
 * InitPartsTree has to run before a tree is filled a second time.
 */
#include "LessonPartsPlan.h"

#include "Field.h"
#include "Format.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "virtualtreeeditorsunit.h"
#include "SqlText.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Applies to names typed in the tree; names read by loadRows are taken at full length.
const int NameLength = 50;

// A null field reads as an empty string, which loadRows relies on to leave a stage's caption
// alone.
QString fieldText(TBufDataset &q, const char16_t *name)
{
    TField *f = q.FieldByName(name);
    return f->IsNull() ? QString() : f->AsString();
}

// The caller chooses what null stands for: loadRows takes 1 for part, the main stage, and 0 for
// num, id and part_time.
int fieldInt(TBufDataset &q, const char16_t *name, int nullValue)
{
    TField *f = q.FieldByName(name);
    return f->IsNull() ? nullValue : f->AsInteger();
}

} // namespace

TLessonPartsPlan::TLessonPartsPlan(QWidget *parent) : QWidget(parent)
{
    lParts = new TVirtualStringTree(this);
    lParts->setObjectName(QStringLiteral("lParts"));
    lParts->setColumnCount(2);
    lParts->setHeaderLabels({QStringLiteral("Часть"), QStringLiteral("Время")});
    lParts->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own triggers are off, so an edit starts from lPartsClick through EditNode, where
    // lPartsEditing can refuse it.
    lParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAddPart = new QPushButton(QStringLiteral("Добавить"), this);
    btnAddPart->setObjectName(QStringLiteral("btnAddPart"));
    btnDeletePart = new QPushButton(QStringLiteral("Удалить"), this);
    btnDeletePart->setObjectName(QStringLiteral("btnDeletePart"));
    pContent = new TcxMemo(this);
    pContent->setObjectName(QStringLiteral("pContent"));
    pQuestion = new TcxMemo(this);
    pQuestion->setObjectName(QStringLiteral("pQuestion"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddPart);
    buttons->addWidget(btnDeletePart);
    buttons->addStretch();
    auto *memos = new QHBoxLayout;
    memos->addWidget(pContent);
    memos->addWidget(pQuestion);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(lParts, 2);
    layout->addLayout(memos, 1);

    lParts->OnGetText = [this](TVirtualStringTree *s, PNode n, TColumnIndex c, QString &t) { lPartsGetText(s, n, c, t); };
    // Names and times are typed in a one-line edit; lPartsNewText takes them.
    lParts->OnCreateEditor = [](TVirtualStringTree *, PNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    lParts->OnEditing = [this](TVirtualStringTree *s, PNode n, TColumnIndex c, bool &a) { lPartsEditing(s, n, c, a); };
    lParts->OnNewText = [this](TVirtualStringTree *s, PNode n, TColumnIndex c, const QString &t) {
        lPartsNewText(s, n, c, t);
    };
    lParts->OnFocusChanged = [this](TVirtualStringTree *s, PNode n, TColumnIndex c) { lPartsFocusChanged(s, n, c); };
    connect(lParts, &QTreeWidget::itemClicked, this, [this] { lPartsClick(); });
    connect(pContent, &QPlainTextEdit::textChanged, this, &TLessonPartsPlan::pContentChange);
    connect(pQuestion, &QPlainTextEdit::textChanged, this, &TLessonPartsPlan::pQuestionChange);
    connect(btnAddPart, &QPushButton::clicked, this, &TLessonPartsPlan::btnAddPartClick);
    connect(btnDeletePart, &QPushButton::clicked, this, &TLessonPartsPlan::btnDeletePartClick);

    // The data module is looked up at each call, so it need not exist yet when the widget is
    // built, and a caller may put another function here.
    ExecuteSQL = [](const QString &sql) { xpDataModule()->ExecuteSQL(sql); };
    pContent->setEnabled(false);
    pQuestion->setEnabled(false);
    InitPartsTree();
}

TLessonPartRow *TLessonPartsPlan::Row(PNode node)
{
    return TVirtualStringTree::GetNodeData<TLessonPartRow>(node);
}

// Clear destroys the nodes FTop points to, so all four pointers are replaced here at once; the
// other methods use them without a null check. Tag is left as it was.
void TLessonPartsPlan::InitPartsTree()
{
    lParts->Clear();
    static const char16_t *const Captions[4] = {u"Вводная часть", u"Основная часть", u"Заключительная часть",
                                                u"ИТОГО"};
    for (int i = 0; i < 4; ++i) {
        FTop[i] = lParts->AddChild(nullptr);
        TLessonPartRow *r = Row(FTop[i]);
        r->id = 0;
        r->time = 0;
        r->name = QString::fromUtf16(Captions[i]);
    }
}

void TLessonPartsPlan::loadRows(const QString &sql, bool ownRows)
{
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        // Set per row, so a record without parts leaves Tag unchanged and the caller can still
        // tell that nothing of its own was loaded.
        if (ownRows)
            Tag = 1;
        const int part = fieldInt(*q, u"part", 1);
        // Keeps the index inside the three stages. FTop[3], the total, is never filled from a
        // query; RecalcPartTimes computes it.
        if (part < 0 || part > 2)
            continue;
        PNode target = FTop[part];
        // A num of 0 is the stage row itself, while other numbers become children of the stage. A
        // row with part 2 and num 3 is thus added under the final stage.
        if (fieldInt(*q, u"num", 0) != 0)
            target = lParts->AddChild(target);
        // Template rows keep id 0, so a later SaveParts inserts them as new rows of the record
        // instead of updating the template.
        TLessonPartRow *r = Row(target);
        if (ownRows)
            r->id = fieldInt(*q, u"id", 0);
        const QString name = fieldText(*q, u"name");
        if (!name.isEmpty())
            r->name = name;
        r->time = fieldInt(*q, u"part_time", 0);
        r->content = fieldText(*q, u"content");
        r->questions = fieldText(*q, u"questions");
    }
    lParts->expandAll();
    // Runs after the last row because a stage with children shows their sum and not its own stored
    // part_time.
    RecalcPartTimes();
}

// Null columns count as defaults in the filter: a missing part is the main stage, a missing isfact
// is the plan.
void TLessonPartsPlan::LoadPartsFromRecord(int recordKey, bool fact)
{
    loadRows(xp::format(QStringLiteral("select id, name, part_time, content,questions, coalesce(part,1) as part,num "
                                       "from qdm_schedule_modules_parts where sh_mod_id = %d and coalesce(part,1) in "
                                       "(0,1,2) and coalesce(isfact,false)=%s  order by num"),
                        {recordKey, qdmDataSet::BoolToSqlStr(fact)}),
             true);
}

void TLessonPartsPlan::LoadPartsFromPlan(int courseTemaDetail)
{
    Tag = 0;
    loadRows(xp::format(QStringLiteral("select id, name, part_time, content,questions, coalesce(part,1) as part,num "
                                       "from lesson_parts where course_tema_detail = %d and coalesce(part,1) in "
                                       "(0,1,2)  order by num"),
                        {courseTemaDetail}),
             false);
}

// A stage with children takes their sum, and one without keeps the time it has. Children of 10 and
// 15 give 25; with other stages of 5 and 10 the total row shows 40. The repaint is needed because
// the cells fetch their text through lPartsGetText.
void TLessonPartsPlan::RecalcPartTimes()
{
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        TLessonPartRow *top = Row(FTop[i]);
        if (lParts->ChildCount(FTop[i]) > 0) {
            int sum = 0;
            for (PNode child : lParts->Children(FTop[i]))
                sum += Row(child)->time;
            top->time = sum;
        }
        total += top->time;
    }
    Row(FTop[3])->time = total;
    lParts->viewport()->update();
}

// Collects one delete and then an update or insert per row into a single text that goes out in one
// call. Ids of inserted rows are not read back, so a second save without reloading deletes those
// rows and inserts them again.
void TLessonPartsPlan::SaveParts(int recordKey, bool fact)
{
    RecalcPartTimes();
    const QString factText = qdmDataSet::BoolToSqlStr(fact);
    // The leading 0 keeps the NOT IN list from being empty when no row has an id yet.
    QString keep = QStringLiteral("0");
    // The total row is left out of the list of kept ids, so its old record is deleted and the loop
    // below inserts it anew with part 3.
    for (int i = 0; i < 3; ++i) {
        if (Row(FTop[i])->id != 0)
            keep += QLatin1Char(',') + QString::number(Row(FTop[i])->id);
        for (PNode child : lParts->Children(FTop[i]))
            if (Row(child)->id != 0)
                keep += QLatin1Char(',') + QString::number(Row(child)->id);
    }
    QString sql = xp::format(QStringLiteral("DELETE FROM qdm_schedule_modules_parts WHERE sh_mod_id = %d AND id NOT IN "
                                            "(%s) and coalesce(isfact,false)=%s; "),
                             {recordKey, keep, factText});
    for (int p = 0; p < 4; ++p) {
        const TLessonPartRow *top = Row(FTop[p]);
        if (top->id != 0)
            sql += xp::format(QStringLiteral("UPDATE qdm_schedule_modules_parts SET  num = 0, name=%1:s, content=%2:s, "
                                             "questions=%3:s, part_time=%4:d, part=%5:d WHERE id = %0:d; "),
                              {top->id, SqlStringLiteral(top->name), SqlStringLiteral(top->content),
                               SqlStringLiteral(top->questions), top->time, p});
        else
            sql += xp::format(QStringLiteral("INSERT INTO qdm_schedule_modules_parts(sh_mod_id,isfact, num, name, "
                                             "content, questions, part_time, part) VALUES (%d,%s, 0, %s, %s, %s, %d, "
                                             "%d); "),
                              {recordKey, factText, SqlStringLiteral(top->name), SqlStringLiteral(top->content),
                               SqlStringLiteral(top->questions), top->time, p});
        // Children are numbered from 1 in tree order, since num 0 marks the stage row when the
        // parts are loaded again.
        int n = 0;
        for (PNode child : lParts->Children(FTop[p])) {
            const TLessonPartRow *r = Row(child);
            ++n;
            if (r->id != 0)
                sql += xp::format(QStringLiteral("UPDATE qdm_schedule_modules_parts SET  num = %1:d, name=%2:s, "
                                                 "content=%3:s, questions=%4:s, part_time=%5:d, part=%6:d WHERE "
                                                 "id=%0:d; "),
                                  {r->id, n, SqlStringLiteral(r->name), SqlStringLiteral(r->content),
                                   SqlStringLiteral(r->questions), r->time, p});
            else
                sql += xp::format(QStringLiteral("INSERT INTO qdm_schedule_modules_parts(sh_mod_id, isfact, num, name, "
                                                 "content, questions, part_time, part) VALUES (%d,%s, %d, %s, %s, %s, "
                                                 "%d, %d); "),
                                  {recordKey, factText, n, SqlStringLiteral(r->name), SqlStringLiteral(r->content),
                                   SqlStringLiteral(r->questions), r->time, p});
        }
    }
    ExecuteSQL(sql);
}

// Plan and fact rows share the same sh_mod_id; the isfact condition keeps the rows of the other
// mode.
void TLessonPartsPlan::DeleteRecordParts(int recordKey, bool fact)
{
    ExecuteSQL(xp::format(QStringLiteral("DELETE FROM qdm_schedule_modules_parts WHERE sh_mod_id = %d and "
                                         "coalesce(isfact,false)=%s; "),
                          {recordKey, qdmDataSet::BoolToSqlStr(fact)}));
}

void TLessonPartsPlan::StoreParts(int recordKey, bool fact)
{
    if (Tag == 1)
        SaveParts(recordKey, fact);
    else
        DeleteRecordParts(recordKey, fact);
}

void TLessonPartsPlan::lPartsGetText(TVirtualStringTree *, PNode node, int column, QString &text)
{
    const TLessonPartRow *r = Row(node);
    if (!r)
        return;
    if (column == 0)
        text = r->name;
    else if (column == 1)
        text = r->time == 0 ? QString() : QString::number(r->time);
}

// Top rows refuse the edit: their captions are fixed and their times come from RecalcPartTimes.
void TLessonPartsPlan::lPartsEditing(TVirtualStringTree *, PNode node, int, bool &allowed)
{
    allowed = node && lParts->NodeParent(node) != nullptr;
}

void TLessonPartsPlan::lPartsClick()
{
    if (PNode node = lParts->FocusedNode())
        lParts->EditNode(node, lParts->FocusedColumn());
}

// A time that is no whole number leaves the old value in place, yet Tag still becomes 1, so the
// tree counts as the record's own from then on.
void TLessonPartsPlan::lPartsNewText(TVirtualStringTree *, PNode node, int column, const QString &text)
{
    TLessonPartRow *r = Row(node);
    if (!r)
        return;
    if (column == 0) {
        r->name = text.left(NameLength);
    } else if (column == 1) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok) {
            r->time = value;
            RecalcPartTimes();
        }
    }
    Tag = 1;
}

void TLessonPartsPlan::setMemo(TcxMemo *memo, const QString &text)
{
    // Without the blocker, filling a memo would run its change handler while another row may be
    // shown. Clearing the modified flag backs this up, as both handlers test it before storing.
    const QSignalBlocker block(memo);
    memo->setPlainText(text);
    memo->document()->setModified(false);
}

void TLessonPartsPlan::lPartsFocusChanged(TVirtualStringTree *, PNode node, int)
{
    pContent->setEnabled(false);
    pQuestion->setEnabled(false);
    if (!node)
        return;
    const TLessonPartRow *r = Row(node);
    setMemo(pContent, r->content);
    setMemo(pQuestion, r->questions);
    pContent->setEnabled(true);
    pQuestion->setEnabled(true);
}

// The modified flag tells typed text from text put in by setMemo, so that merely moving through
// the rows does not turn a template into own parts.
void TLessonPartsPlan::pContentChange()
{
    PNode node = lParts->FocusedNode();
    if (!pContent->document()->isModified() || !node)
        return;
    Row(node)->content = pContent->toPlainText();
    Tag = 1;
}

void TLessonPartsPlan::pQuestionChange()
{
    PNode node = lParts->FocusedNode();
    if (!pQuestion->document()->isModified() || !node)
        return;
    Row(node)->questions = pQuestion->toPlainText();
    Tag = 1;
}

void TLessonPartsPlan::btnAddPartClick()
{
    PNode top = lParts->FocusedNode();
    if (!top)
        return;
    // Climbs to the stage, so the button works from a stage as well as from one of its children;
    // the new row lands beside the others.
    while (lParts->NodeParent(top))
        top = lParts->NodeParent(top);
    PNode child = lParts->AddChild(top);
    TLessonPartRow *r = Row(child);
    r->id = 0;
    r->time = 0;
    lParts->SetExpanded(top, true);
    Tag = 1;
}

void TLessonPartsPlan::btnDeletePartClick()
{
    PNode node = lParts->FocusedNode();
    // Top rows cannot be deleted, because FTop must keep pointing at live nodes.
    if (!node || !lParts->NodeParent(node))
        return;
    // The parent is read before the node is destroyed. Focusing it afterwards makes the memos show
    // a row that still exists.
    PNode top = lParts->NodeParent(node);
    lParts->DeleteNode(node);
    Tag = 1;
    lParts->SetFocusedNode(top);
    RecalcPartTimes();
}
