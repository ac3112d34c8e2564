#include "KTHelperUnit.h"

#include "DateUtils.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Field.h"
#include "StringList.h"
#include "Utf8.h"
#include "cxTreeList.h"
#include "frmKTPageUnit.h"
#include "frmKTParagraphUnit.h"
#include "frmKTTableUnit.h"
#include "qdm_data_components.h"
#include "Report.h"
#include "ReportDataSet.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A statement run at once, logged first when a log is given.
void ktRun(TStringList *Log, const QString &Sql)
{
    if (Log)
        Log->Add(Sql);
    dataModule().ExecuteSQL(Sql);
}

// An insert ending in "returning id as new_id"; the new key.
qint32 ktInsert(TStringList *Log, const QString &Sql)
{
    if (Log)
        Log->Add(Sql);
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    return v.toInt();
}

void ktCollect(TStringList *List, const QString &Sql)
{
    if (List)
        List->Add(Sql);
}

QString ktStr(const QString &Text) { return SqlStringLiteral(Text); }
QString ktBool(bool Value) { return BoolToText(Value); }
QString ktInt(qint64 Value) { return QString::number(Value); }
QString ktRefTable(qint32 Value) { return Value == 0 ? QStringLiteral("NULL") : QString::number(Value); }
QString ktRefList(const QString &Value) { return Value.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(Value); }
QString ktPlaceholder(const QString &Name) { return QStringLiteral("{&") + Name + QLatin1Char('}'); }
qint32 ktUnmarked(qint32 Id) { return Id & ~KTProtectedBit; }
qint32 ktMarked(qint32 Id) { return Id != 0 ? (Id | KTProtectedBit) : Id; }
bool ktIsKind(int Kind, std::initializer_list<int> Kinds) { return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end(); }
// A new object (id below 1) is inserted, unless it was deleted before it was
// ever stored; either way it needs no update. False for a stored object.
template <class T>
bool ktInsertedWhenNew(T &Object, TStringList *Log)
{
    if (Object.id >= 1)
        return false;
    if (!Object.deleted)
        Object.Insert(Log);
    return true;
}

} // namespace

const QStringList &KTValueKindCaptions()
{
    static const QStringList captions{QStringLiteral("Строка"),       QStringLiteral("Текст"),
                                      QStringLiteral("Число"),        QStringLiteral("Дата"),
                                      QStringLiteral("Пополняемый список"), QStringLiteral("Фиксированый список"),
                                      QStringLiteral("Поле БД"),      QStringLiteral("Вычисляемое")};
    return captions;
}

void TKTObservervable::Notify(const QString &Event) { Q_UNUSED(Event) }

// ---------------------------------------------------------------- KTMaket

KTMaket::KTMaket(qint32 Id) { id = Id; }

KTMaket::~KTMaket()
{
    FreeTabs();
    FreeReportDatasets();
}

void KTMaket::Load(TxpFindIndicatorForm *Progress)
{
    if (id == 0)
        return;
    progress = Progress;
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select name, educationlevel from xp_kt_maket where id=%1").arg(id));
        q->First();
        if (!q->Eof()) {
            name = q->FieldByName(u"name")->AsString();
            educationlevel = q->FieldByName(u"educationlevel")->AsInteger();
        }
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select id, name from xp_kt_tab where id_xp_kt_maket=%1 order by d_order").arg(id));
    int n = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        auto *tab = new KTTab(this, q->FieldByName(u"id")->AsInteger(), ++n);
        tab->name = q->FieldByName(u"name")->AsString();
        tab->Load();
    }
}

void KTMaket::Save(TStringList *Log, TxpFindIndicatorForm *Progress)
{
    progress = Progress;
    if (id == 0) {
        Insert(Log);
        return;
    }
    if (Protected)
        MarkProtected();
    if (!IsProject())
        ktRun(Log, QStringLiteral("update xp_kt_maket set name=%1, educationlevel=%2, protected=%3 where id=%4; ")
                       .arg(ktStr(name), ktInt(educationlevel), BoolToSqlStr(Protected), ktInt(id)));
    for (KTTab *tab : std::as_const(tabs))
        tab->Save(Log);
}

void KTMaket::Insert(TStringList *Log)
{
    Protected = false;
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_maket (name, educationlevel) values (%1, %2) returning id as new_id")
                           .arg(ktStr(name), ktInt(educationlevel)));
    for (KTTab *tab : std::as_const(tabs))
        tab->Insert(Log);
}

void KTMaket::MarkStored()
{
    for (KTTab *tab : std::as_const(tabs))
        for (KTBlock *b : std::as_const(tab->blocks))
            b->MarkStored();
}

void KTMaket::MarkProtected()
{
    id = ktMarked(id);
    for (KTTab *tab : std::as_const(tabs))
        tab->MarkProtected();
}

void KTMaket::SwapTabs(KTTab *A, KTTab *B)
{
    const int ia = int(tabs.indexOf(A)), ib = int(tabs.indexOf(B));
    if (ia < 0 || ib < 0)
        return;
    tabs.swapItemsAt(ia, ib);
    std::swap(A->order, B->order);
}

void KTMaket::RegisterLinks()
{
    links.clear();
    for (KTTab *tab : std::as_const(tabs))
        tab->RegisterLinks(links);
}

void KTMaket::RegisterLink(const QString &Name, KTParagraph *Paragraph)
{
    if (Paragraph->deleted)
        return;
    for (const auto &entry : std::as_const(links))
        if (entry.first == Name)
            return;
    links.append({Name, Paragraph});
}

void KTMaket::ResolveDependents()
{
    for (KTTab *tab : std::as_const(tabs))
        tab->ResolveDependents(links);
}

void KTMaket::RequestLayout()
{
    for (KTTab *tab : std::as_const(tabs))
        tab->SetNeedsLayout(true);
}

void KTMaket::Changed()
{
    if (OnChange)
        OnChange(this);
}

void KTMaket::AddEditor(QWidget *Control) { editors.append(Control); }

void KTMaket::ShowProgress(int Level, const QString &Text)
{
    if (!progress)
        return;
    if (Level == 0)
        progress->setWindowTitle(Text);
    else if (Level == 1 && progress->Label2)
        progress->Label2->setText(Text);
    progress->repaint();
}

void KTMaket::FreeTabs(bool FreePages)
{
    for (KTTab *tab : std::as_const(tabs))
        tab->FreePage(FreePages);
    qDeleteAll(tabs);
    tabs.clear();
}

void KTMaket::CopyTemplate(qint32 SourceId, qint32 NewId)
{
    KTMaket source(SourceId);
    source.Load();
    source.id = NewId;
    for (KTTab *tab : std::as_const(source.tabs))
        tab->Insert(nullptr);
}

QString KTMaket::DeleteBatch(qint32 Id)
{
    KTMaket source(Id);
    TStringList list;
    source.Load();
    for (KTTab *tab : std::as_const(source.tabs)) {
        tab->Delete();
        tab->SaveQuery(&list);
    }
    return list.Text().trimmed();
}

// ---------------------------------------------------------------- KTTab

KTTab::KTTab(KTMaket *Template, qint32 Id, int Order) : order(Order), maket(Template)
{
    id = Id;
    if (maket)
        maket->tabs.append(this);
}

KTTab::~KTTab()
{
    qDeleteAll(blocks);
    delete pageFrame.data();
    delete sheet.data();
}

qint32 KTTab::TemplateId() const { return maket ? maket->id : 0; }
qint32 KTTab::Mpid() const { return maket ? maket->mpid : 0; }

int KTTab::IndexOfBlock(const KTBlock *Block) const
{
    return int(blocks.indexOf(const_cast<KTBlock *>(Block)));
}

void KTTab::Load()
{
    if (maket)
        maket->ShowProgress(0, name);
    const qint32 mpid = Mpid();
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral(
                "select p.*, q.query as query_text, q.arguments, d.id as prj_id, d.value as prj_val, "
                "d.value_id as prj_val_id, case p.id_xp_kt_tab when %1 then p.d_order else c.block_order end  as sort_order "
                "from xp_kt_paragraph p "
                "left join xp_kt_tab_content c on c.block_id=p.id and c.block_type=1 and c.kt_tab=%1 "
                "left join xp_kt_query q on q.id=p.query_id "
                "left join xp_kt_paragraph_data d on d.kt_paragraph=p.id and d.mpid=%2 "
                "where p.id_xp_kt_tab=%1 or c.kt_tab is not null order by sort_order, p.id")
                .arg(id)
                .arg(mpid));
        for (q->First(); !q->Eof(); q->Next()) {
            auto *p = new KTParagraph(this, q->FieldByName(u"id")->AsInteger(), q->FieldByName(u"prj_id")->AsInteger(),
                                      BlockCount() + 1);
            p->ptext = q->FieldByName(u"ptext")->AsString();
            p->sign = q->FieldByName(u"sign")->AsString();
            p->ptext_visible = q->FieldByName(u"ptext_visible")->AsBoolean();
            p->sign_visible = q->FieldByName(u"sign_visible")->AsBoolean();
            p->foreign = q->FieldByName(u"id_xp_kt_tab")->AsInteger() != id;
            p->value = q->FieldByName(u"prj_val")->AsString();
            p->value_id = q->FieldByName(u"prj_val_id")->AsInteger();
            p->value_visible = q->FieldByName(u"value_visible")->AsBoolean();
            p->query = KTBlock::MergeArguments(q->FieldByName(u"query")->AsString(), q->FieldByName(u"arguments")->AsString());
            p->query_id = q->FieldByName(u"query_id")->AsInteger();
            p->query_text = q->FieldByName(u"query_text")->AsString();
            p->new_line = q->FieldByName(u"new_line")->AsBoolean();
            p->value_type = q->FieldByName(u"value_type")->AsInteger();
            p->link_name = q->FieldByName(u"link_name")->AsString();
            if (maket)
                maket->ShowProgress(1, p->ptext);
            if (!p->link_name.isEmpty() && maket)
                maket->RegisterLink(p->link_name, p);
        }
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral(
            "select t.*, coalesce((select min(g.id) from xp_kt_table_group_row g where g.kt_table=t.id and g.is_root "
            "and g.id_parent is null and coalesce(g.mpid,0)=%2),0) as top_group, "
            "(select count(*) from xp_kt_table_group_desc d where d.id_kt_table=t.id and d.level>0) as grouping_depth, "
            "case t.id_xp_kt_tab when %1 then t.d_order else c.block_order end  as sort_order "
            "from xp_kt_table t "
            "left join xp_kt_tab_content c on c.block_id=t.id and c.block_type=2 and c.kt_tab=%1 "
            "where t.id_xp_kt_tab=%1 or c.kt_tab is not null order by sort_order, t.id")
            .arg(id)
            .arg(mpid));
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 tableId = q->FieldByName(u"id")->AsInteger();
        qint32 topGroup = q->FieldByName(u"top_group")->AsInteger();
        if (topGroup == 0)
            topGroup = ktInsert(nullptr, QStringLiteral("insert into xp_kt_table_group_row (is_root, id_parent, d_order, mpid, kt_table) "
                                                         "values (True, null, 0, %1, %2) returning id as new_id")
                                             .arg(mpid)
                                             .arg(tableId));
        auto *t = new KTTable(this, tableId, mpid, BlockCount() + 1);
        t->ptext = q->FieldByName(u"name")->AsString();
        t->sign = q->FieldByName(u"sign")->AsString();
        t->ptext_visible = q->FieldByName(u"ptext_visible")->AsBoolean();
        t->sign_visible = q->FieldByName(u"sign_visible")->AsBoolean();
        t->foreign = q->FieldByName(u"id_xp_kt_tab")->AsInteger() != id;
        t->count_columns = q->FieldByName(u"count_columns")->AsInteger();
        t->depth = q->FieldByName(u"grouping_depth")->AsInteger();
        t->rootGroupRow->id = topGroup;
        if (maket)
            maket->ShowProgress(1, t->ptext);
        t->LoadColumns();
        t->LoadGroupLevels();
        t->LoadGroupRows();
    }
    for (KTBlock *b : std::as_const(blocks))
        b->MarkStored();
}

void KTTab::Save(TStringList *Log)
{
    Notify(QStringLiteral("save"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (!maket || !maket->IsProject())
        Update(Log);
    for (KTBlock *b : std::as_const(blocks))
        b->Save(Log);
}

void KTTab::Update(TStringList *Log)
{
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (!deleted)
        ktRun(Log, QStringLiteral("update xp_kt_tab set name=%1, id_xp_kt_maket=%2, d_order=%3 where id=%4; ")
                       .arg(ktStr(name), ktInt(TemplateId()), ktInt(order), ktInt(id)));
    else
        ktRun(Log, QStringLiteral("delete from xp_kt_tab where id=%1; ").arg(id));
}

void KTTab::Insert(TStringList *Log)
{
    Notify(QStringLiteral("clone"));
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_tab (id_xp_kt_maket, name, d_order) values (%1, %2, %3) returning id as new_id")
                           .arg(ktInt(TemplateId()), ktStr(name), ktInt(order)));
    for (KTBlock *b : std::as_const(blocks))
        b->Insert(Log);
}

bool KTTab::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    if (!deleted)
        ktCollect(List, QStringLiteral("update xp_kt_tab set name=%1, id_xp_kt_maket=%2, d_order=%3 where id=%4; ")
                            .arg(ktStr(name), ktInt(TemplateId()), ktInt(order), ktInt(id)));
    else
        ktCollect(List, QStringLiteral("delete from xp_kt_tab where id=%1; ").arg(id));
    for (KTBlock *b : std::as_const(blocks))
        b->SaveQuery(List);
    return true;
}

void KTTab::Delete()
{
    deleted = true;
    for (KTBlock *b : std::as_const(blocks))
        b->Delete();
    delete pageFrame.data();
    delete sheet.data();
}

void KTTab::MarkProtected()
{
    if (id == 0)
        return;
    id = ktMarked(id);
    for (KTBlock *b : std::as_const(blocks))
        b->MarkProtected();
}

void KTTab::SortBlocks()
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const KTBlock *a, const KTBlock *b) {
        if (a->sortKey != b->sortKey) {
            if (a->sortKey.isEmpty())
                return false;
            if (b->sortKey.isEmpty())
                return true;
            return a->sortKey < b->sortKey;
        }
        const bool pa = dynamic_cast<const KTParagraph *>(a) != nullptr;
        const bool pb = dynamic_cast<const KTParagraph *>(b) != nullptr;
        if (pa != pb)
            return pa;
        return a->order < b->order;
    });
    int top = 0;
    for (KTBlock *b : std::as_const(blocks))
        if (b->frame) {
            b->frame->move(b->frame->x(), top);
            top += b->frame->height();
        }
}

void KTTab::SetNeedsLayout(bool Flag)
{
    needsLayout = Flag;
    if (Flag)
        for (KTBlock *b : std::as_const(blocks))
            b->needsLayout = true;
}

void KTTab::ApplyLayout(QObject *Sender)
{
    if (!needsLayout)
        return;
    for (KTBlock *b : std::as_const(blocks))
        b->Relayout(Sender);
    needsLayout = false;
}

void KTTab::RegisterLinks(KTLinkRegistry &Registry)
{
    for (KTBlock *b : std::as_const(blocks)) {
        auto *p = dynamic_cast<KTParagraph *>(b);
        if (p && !p->deleted && (p->value_type == kvFixedList || p->value_type == kvDatabase) && !p->link_name.isEmpty())
            Registry.append({p->link_name, p});
    }
}

void KTTab::ResolveDependents(const KTLinkRegistry &Registry)
{
    for (KTBlock *b : std::as_const(blocks))
        for (const auto &entry : Registry)
            if (b->UsesLink(entry.first) && !entry.second->deleted)
                entry.second->AddDependent(b);
}

// ---------------------------------------------------------------- frames

namespace {

// The content of a tab's scroll box: the block frames stand one under the
// other in the order of their tops and take its width, as top-aligned
// panels do; a frame that grows pushes the ones below it down.
class KTFrameStack : public QWidget
{
public:
    explicit KTFrameStack(QWidget *Parent) : QWidget(Parent) {}

    void Restack()
    {
        if (m_stacking)
            return;
        m_stacking = true;
        QList<QWidget *> frames;
        for (QObject *o : children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden() && dynamic_cast<TKTBlockFrame *>(w))
                frames.append(w);
        std::stable_sort(frames.begin(), frames.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        int top = 0;
        for (QWidget *w : std::as_const(frames)) {
            w->setGeometry(0, top, width(), w->height());
            top += w->height();
        }
        setMinimumHeight(top);
        m_stacking = false;
    }

protected:
    bool event(QEvent *Event) override
    {
        if (Event->type() == QEvent::ChildAdded)
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(Event)->child()))
                w->installEventFilter(this);
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest)
            Restack();
        return QWidget::event(Event);
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::Move || Event->type() == QEvent::Show ||
            Event->type() == QEvent::Hide)
            Restack();
        return QWidget::eventFilter(Watched, Event);
    }

private:
    bool m_stacking = false;
};

} // namespace

QWidget *KTTab::FrameParent() const { return scrollBox ? scrollBox->widget() : nullptr; }

void KTTab::BuildView(QWidget *Sheet, bool Editing)
{
    sheet = Sheet;
    Sheet->setProperty("ktTab", QVariant::fromValue(static_cast<void *>(this)));
    auto *layout = qobject_cast<QVBoxLayout *>(Sheet->layout());
    if (!layout) {
        layout = new QVBoxLayout(Sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto *editor = new TKTPageEditFrame(this, Sheet);
    editor->setObjectName(QStringLiteral("PageEditor_%1").arg(id));
    editor->setVisible(Editing);
    layout->addWidget(editor);
    pageFrame = editor;
    auto *box = new QScrollArea(Sheet);
    box->setWidgetResizable(true);
    auto *content = new KTFrameStack(box);
    box->setWidget(content);
    layout->addWidget(box, 1);
    scrollBox = box;
    editor->scrollBox = content;
    // "Готово": the editing of the tab ends, the sheet is emptied and hidden.
    editor->OnHideView = [this] { FreePage(false); };
}

void KTTab::ShowPage(QTabWidget *PageControl)
{
    if (deleted || !PageControl)
        return;
    auto *page = new QWidget(PageControl);
    PageControl->addTab(page, name);
    BuildView(page, false);
    SortBlocks();
    int top = 0;
    for (KTBlock *b : std::as_const(blocks)) {
        if (b->deleted)
            continue;
        b->CreateFrame(FrameParent(), top);
        if (b->frame)
            top += b->frame->height();
    }
}

void KTTab::ShowEditor(QWidget *Sheet)
{
    if (deleted || !Sheet)
        return;
    BuildView(Sheet, true);
    int top = 0;
    for (KTBlock *b : std::as_const(blocks)) {
        if (b->deleted)
            continue;
        b->CreateFrame(FrameParent(), top);
        if (TKTBlockFrame *f = b->frame) {
            f->ShowEditControls(true);
            top += f->height();
        }
    }
}

void KTTab::FreePage(bool FreeSheet)
{
    // The page editor may be running the click that hides the view.
    if (QWidget *editor = pageFrame.data()) {
        editor->hide();
        editor->setParent(nullptr);
        editor->deleteLater();
    }
    pageFrame = nullptr;
    for (KTBlock *b : std::as_const(blocks))
        if (!b->deleted)
            b->FreeFrame();
    if (!sheet)
        return;
    if (FreeSheet) {
        delete sheet.data();
        return;
    }
    const QObjectList kids = sheet->children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it)
        if ((*it)->isWidgetType())
            delete *it;
    scrollBox = nullptr;
    if (auto *pc = qobject_cast<QTabWidget *>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr)) {
        const int at = pc->indexOf(sheet);
        if (at >= 0)
            pc->setTabVisible(at, false);
    }
}

// ---------------------------------------------------------------- KTBlock

KTBlock::KTBlock(KTTab *Tab, qint32 Id, qint32 DataId, int Order) : tab(Tab), order(Order), dataId(DataId)
{
    id = Id;
    if (tab)
        tab->blocks.append(this);
}

KTBlock::~KTBlock() { delete frame.data(); }

bool KTBlock::TemplateProtected() const
{
    const KTMaket *m = Maket();
    return m && m->Protected;
}

bool KTBlock::InProject() const
{
    const KTMaket *m = Maket();
    return m && m->IsProject();
}

void KTBlock::CreateFrame(QWidget *Parent, int Top)
{
    Q_UNUSED(Parent)
    Q_UNUSED(Top)
    needsLayout = false;
}

void KTBlock::MountFrame(TKTBlockFrame *Frame, const QString &Name, int Top)
{
    Frame->setObjectName(xp::format(Name, {id, order}));
    Frame->setGeometry(0, Top, Frame->parentWidget()->width(), Frame->height());
    Frame->block = this;
    frame = Frame;
    Frame->ShowBlock();
    needsLayout = true;
    Frame->Rearrange();
    Frame->show();
}

void KTBlock::FreeFrame()
{
    delete frame.data();
    frame = nullptr;
}

void KTBlock::Save(TStringList *Log)
{
    if (frame)
        frame->StoreValues();
    // A block shown on another tab never writes its own row.
    if (changed && !foreign)
        Update(Log);
}

void KTBlock::MarkProtected() { id = ktMarked(id); }

void KTBlock::Update(TStringList *Log)
{
    Q_UNUSED(Log)
    changed = false;
}

void KTBlock::Relayout(QObject *Sender)
{
    Q_UNUSED(Sender)
    if (frame)
        frame->Rearrange();
}

void KTBlock::Delete()
{
    deleted = true;
    FreeFrame();
}

void KTBlock::Assign(const KTBlock *Source)
{
    ptext = Source->ptext;
    sign = Source->sign;
    ptext_visible = Source->ptext_visible;
    sign_visible = Source->sign_visible;
    changed = Source->changed;
}

KTBlock *KTBlock::Clone()
{
    KTBlock *copy = NewOfSameClass(tab, 0, dataId, tab ? tab->BlockCount() + 1 : 1);
    copy->Assign(this);
    return copy;
}

QString KTBlock::MergeArguments(const QString &Query, const QString &Arguments)
{
    if (Arguments.isEmpty())
        return Query;
    TStringList lines;
    lines.SetText(Query);
    QStringList args = Arguments.split(QLatin1Char(','));
    for (QString &a : args)
        a = a.trimmed();
    QList<bool> crossed(args.size(), false);
    for (int i = lines.Count() - 1; i >= 0; --i) {
        const QString lineName = lines.Names(i);
        int found = -1;
        for (int k = 0; k < args.size(); ++k)
            if (!crossed[k] && args[k] == lineName) {
                found = k;
                break;
            }
        if (found >= 0)
            crossed[found] = true;
        else
            lines.Delete(i);
    }
    for (int k = 0; k < args.size(); ++k)
        if (!crossed[k])
            lines.Add(QStringLiteral("%1=0").arg(args[k]));
    return lines.Text();
}

QString KTBlock::ExpandQuery(const QString &Text, const QString &Bindings) const
{
    QString result = Text;
    result.replace(QStringLiteral("{&milprof}"), QString::number(Mpid()), Qt::CaseInsensitive);
    if (result.contains(QStringLiteral("{&"))) {
        TStringList lines;
        lines.SetText(Bindings);
        for (int i = 0; i < lines.Count(); ++i) {
            if (!lines.Strings(i).contains(QLatin1Char('=')))
                continue;
            result.replace(ktPlaceholder(lines.Names(i).trimmed()), lines.ValueFromIndex(i));
        }
    }
    if (result.contains(QStringLiteral("{&")))
        if (const KTMaket *m = Maket())
            for (const auto &entry : m->links)
                result.replace(ktPlaceholder(entry.first), QString::number(entry.second->value_id));
    return result;
}

void KTBlock::SaveLinkRow(TStringList *Log, int BlockType)
{
    // Protection keeps the structure, and where a block stands is structure:
    // the template editor's, never a project's.
    if (TemplateProtected() || InProject())
        return;
    ktRun(Log, QStringLiteral("insert into xp_kt_tab_content (block_type, kt_tab, block_id, block_order) "
                              "select %1, %2, %3, %4 where not exists (select 1 from xp_kt_tab_content "
                              "where block_type=%1 and kt_tab=%2 and block_id=%3); "
                              "update xp_kt_tab_content set block_order=%4 where block_type=%1 and kt_tab=%2 and block_id=%3; ")
                   .arg(BlockType)
                   .arg(TabId())
                   .arg(id)
                   .arg(order));
}

void KTBlock::DeleteLinkRow(TStringList *Log, int BlockType)
{
    if (TemplateProtected() || InProject())
        return;
    ktRun(Log, QStringLiteral("delete from xp_kt_tab_content where block_id=%1 and kt_tab=%2 and block_type=%3; ")
                   .arg(id)
                   .arg(TabId())
                   .arg(BlockType));
}

// ---------------------------------------------------------------- KTParagraph

KTParagraph::KTParagraph(KTTab *Tab, qint32 Id, qint32 DataId, int Order) : KTBlock(Tab, Id, DataId, Order) {}

KTBlock *KTParagraph::NewOfSameClass(KTTab *Tab, qint32 Id, qint32 DataId, int Order) const
{
    return new KTParagraph(Tab, Id, DataId, Order);
}

void KTParagraph::CreateFrame(QWidget *Parent, int Top)
{
    KTBlock::CreateFrame(Parent, Top);
    if (!deleted && Parent)
        MountFrame(new TKTParFrame(Parent), QStringLiteral("BLOCK_%d_%d"), Top);
}

QString KTParagraph::UpdateStatement() const
{
    return QStringLiteral("update xp_kt_paragraph set id_xp_kt_tab=%1, d_order=%2, ptext=%3, sign=%4, ptext_visible=%5, "
                          "sign_visible=%6, value_visible=%7, new_line=%8, query=%9, query_id=%10, link_name=%11, "
                          "value_type=%12 where id=%13; ")
        .arg(ktInt(TabId()), ktInt(order), ktStr(ptext), ktStr(sign), ktBool(ptext_visible), ktBool(sign_visible),
             ktBool(value_visible), ktBool(new_line), ktStr(query), ktInt(query_id), ktStr(link_name),
             ktInt(value_type), ktInt(id));
}

QString KTParagraph::DeleteStatement() const
{
    return QStringLiteral("delete from xp_kt_paragraph where id=%1; delete from xp_kt_paragraph_data where kt_paragraph=%1; ")
        .arg(id);
}

void KTParagraph::UpsertValue(TStringList *Log)
{
    // The values of a profession are keyed by the stored paragraph, also on a
    // protected template whose ids carry the mark.
    // A project writes only the value its user changed: another user's
    // value of the same profession, stored meanwhile, stays.
    if (InProject() && value == m_storedValue && value_id == m_storedValueId)
        return;
    const qint32 key = ktUnmarked(id);
    const qint32 mpid = Mpid();
    ktRun(Log, QStringLiteral("update xp_kt_paragraph_data set value=%1, value_id=%2 where kt_paragraph=%3 and mpid=%4; "
                              "insert into xp_kt_paragraph_data (kt_paragraph, mpid, value, value_id) select %3, %4, %1, %2 "
                              "where not exists (select 1 from xp_kt_paragraph_data where kt_paragraph=%3 and mpid=%4); ")
                   .arg(ktStr(value), ktInt(value_id), ktInt(key), ktInt(mpid)));
}

void KTParagraph::Save(TStringList *Log)
{
    KTBlock::Save(Log);
    Notify(QStringLiteral("save"));
    if (!foreign) {
        if (ktInsertedWhenNew(*this, Log))
            return;
        if (InProject()) {
            if (!deleted)
                UpsertValue(Log);
        } else {
            Update(Log);
        }
        return;
    }
    if (!deleted) {
        SaveLinkRow(Log, 1);
        UpsertValue(Log);
    } else if (id >= 1) {
        DeleteLinkRow(Log, 1);
        ktRun(Log, QStringLiteral("delete from xp_kt_paragraph_data where kt_paragraph=%1 and mpid=%2; ")
                       .arg(ktUnmarked(id))
                       .arg(Mpid()));
    }
}

void KTParagraph::MarkStored()
{
    m_storedValue = value;
    m_storedValueId = value_id;
}

void KTParagraph::Update(TStringList *Log)
{
    KTBlock::Update(Log);
    Notify(QStringLiteral("update"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (!deleted) {
        ktRun(Log, UpdateStatement());
        UpsertValue(Log);
    } else {
        ktRun(Log, DeleteStatement());
    }
}

void KTParagraph::Insert(TStringList *Log)
{
    Notify(QStringLiteral("clone"));
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_paragraph (id_xp_kt_tab, d_order, ptext, sign, ptext_visible, sign_visible, "
                                      "value_visible, new_line, query, query_id, link_name, value_type) values "
                                      "(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12) returning id as new_id")
                           .arg(ktInt(TabId()), ktInt(order), ktStr(ptext), ktStr(sign), ktBool(ptext_visible),
                                ktBool(sign_visible), ktBool(value_visible), ktBool(new_line), ktStr(query),
                                ktInt(query_id), ktStr(link_name), ktInt(value_type)));
    dataId = ktInsert(Log, QStringLiteral("insert into xp_kt_paragraph_data (kt_paragraph, mpid, value, value_id) values "
                                          "(%1, %2, %3, %4) returning id as new_id")
                               .arg(ktInt(ktUnmarked(id)), ktInt(Mpid()), ktStr(value), ktInt(value_id)));
}

bool KTParagraph::SaveQuery(TStringList *List)
{
    Notify(QStringLiteral("saveQuery"));
    if (id < 1)
        return false;
    ktCollect(List, deleted ? DeleteStatement() : UpdateStatement());
    return true;
}

bool KTParagraph::ValuedMpids(QString &Codes)
{
    dataModule().GetStringFromSQL(Codes, QStringLiteral("select string_agg(mpid::character varying,',') as codes from  "
                                                        "xp_kt_paragraph_data where kt_paragraph=%1 and (value<>'' or "
                                                        "value_id<>0) ")
                                             .arg(ktUnmarked(id)));
    return !Codes.isEmpty();
}

bool KTParagraph::UsesLink(const QString &Name)
{
    return !deleted && (value_type == kvDatabase || value_type == kvComputed) &&
           query.contains(ktPlaceholder(Name), Qt::CaseInsensitive);
}

void KTParagraph::Assign(const KTBlock *Source)
{
    KTBlock::Assign(Source);
    const auto *p = dynamic_cast<const KTParagraph *>(Source);
    if (!p)
        return;
    query = p->query;
    link_name = p->link_name;
    value_visible = p->value_visible;
    new_line = p->new_line;
    query_id = p->query_id;
    query_text = p->query_text;
    value_type = p->value_type;
    items = p->items;
    dependents = p->dependents;
    value = p->value;
    value_id = p->value_id;
    sign = p->sign;
    ptext = p->ptext;
}

void KTParagraph::LinkChanged(const QString &Name)
{
    Q_UNUSED(Name)
    if (deleted)
        return;
    value.clear();
    value_id = 0;
    RefreshDependents();
}

void KTParagraph::RefreshDependents()
{
    if (deleted)
        return;
    for (KTBlock *b : std::as_const(dependents)) {
        if (b->deleted)
            continue;
        b->LinkChanged(link_name);
        if (b->frame)
            b->frame->ShowBlock();
    }
}

void KTParagraph::Load()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select p.*, q.query as query_text, q.arguments, d.value as prj_val, d.value_id as prj_val_id "
                       "from xp_kt_paragraph p left join xp_kt_query q on q.id=p.query_id "
                       "left join xp_kt_paragraph_data d on d.kt_paragraph=p.id and d.mpid=%1 where p.id=%2")
            .arg(Mpid())
            .arg(id));
    q->First();
    if (q->Eof())
        return;
    ptext = q->FieldByName(u"ptext")->AsString();
    sign = q->FieldByName(u"sign")->AsString();
    ptext_visible = q->FieldByName(u"ptext_visible")->AsBoolean();
    sign_visible = q->FieldByName(u"sign_visible")->AsBoolean();
    query = MergeArguments(q->FieldByName(u"query")->AsString(), q->FieldByName(u"arguments")->AsString());
    query_id = q->FieldByName(u"query_id")->AsInteger();
    query_text = q->FieldByName(u"query_text")->AsString();
    new_line = q->FieldByName(u"new_line")->AsBoolean();
    value_type = q->FieldByName(u"value_type")->AsInteger();
    link_name = q->FieldByName(u"link_name")->AsString();
    value = q->FieldByName(u"prj_val")->AsString();
    value_id = q->FieldByName(u"prj_val_id")->AsInteger();
    MarkStored();
}

// ---------------------------------------------------------------- KTTable

KTTable::KTTable(KTTab *Tab, qint32 Id, qint32 Mpid, int Order) : KTBlock(Tab, Id, Mpid, Order)
{
    new KTTableGroupDesc(0, this); // appends itself as item 0
    rootGroupRow = new KTTableGroupRow(this, nullptr, 0, -1, groupLevels.first());
}

KTTable::~KTTable()
{
    KTTable::FreeFrame();
    delete rootGroupRow;
    qDeleteAll(columns);
    qDeleteAll(groupLevels);
}

KTBlock *KTTable::NewOfSameClass(KTTab *Tab, qint32 Id, qint32 DataId, int Order) const
{
    return new KTTable(Tab, Id, DataId, Order);
}

int KTTable::LiveDepth() const
{
    int n = 0;
    for (const KTTableGroupDesc *g : groupLevels)
        if (g->level > 0 && !g->deleted)
            ++n;
    return n;
}

QString KTTable::UpdateStatement() const
{
    return QStringLiteral("update xp_kt_table set name=%1, id_xp_kt_tab=%2, d_order=%3, count_columns=%4, have_group=%5, "
                          "use_maket=%6, depth=%7, sign=%8, ptext_visible=%9, sign_visible=%10 where id=%11; ")
        .arg(ktStr(ptext), ktInt(TabId()), ktInt(order), ktInt(count_columns), ktBool(depth > 0), ktBool(true), ktInt(depth),
             ktStr(sign), ktBool(ptext_visible), ktBool(sign_visible), ktInt(id));
}

void KTTable::Save(TStringList *Log)
{
    KTBlock::Save(Log);
    Notify(QStringLiteral("save"));
    // A width the user dragged is stored alone, not the rest of the design as loaded.
    for (KTColumnHeader *c : std::as_const(columns))
        if (c->widthChanged) {
            if (c->id >= 1 && !c->deleted && !deleted)
                ktRun(Log, QStringLiteral("update xp_kt_column_header set width=%1 where id=%2; ").arg(c->width).arg(c->id));
            c->widthChanged = false;
        }
    if (!foreign) {
        if (ktInsertedWhenNew(*this, Log))
            return;
        if (!deleted) {
            if (!InProject())
                ktRun(Log, QStringLiteral("update xp_kt_table set d_order=%1 where id=%2; ").arg(order).arg(id));
            rootGroupRow->Save(Log);
        } else {
            Update(Log);
        }
        return;
    }
    if (!deleted) {
        SaveLinkRow(Log, 2);
        rootGroupRow->Save(Log);
    } else if (id >= 1) {
        DeleteLinkRow(Log, 2);
    }
}

void KTTable::MarkStored() { rootGroupRow->MarkStored(); }

void KTTable::Update(TStringList *Log)
{
    KTBlock::Update(Log);
    Notify(QStringLiteral("update"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    depth = LiveDepth();
    if (!deleted) {
        ktRun(Log, UpdateStatement());
        RenumberColumns(Log);
    } else {
        ktRun(Log, QStringLiteral("delete from xp_kt_table where id=%1; ").arg(id));
    }
    for (KTColumnHeader *c : std::as_const(columns))
        c->Update(Log);
    for (KTTableGroupDesc *g : std::as_const(groupLevels))
        if (g->level > 0)
            g->Update(Log);
    rootGroupRow->Update(Log);
}

void KTTable::Insert(TStringList *Log)
{
    Notify(QStringLiteral("clone"));
    RenumberColumns(nullptr);
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_table (id_xp_kt_tab, d_order, count_columns, depth, name, sign, "
                                      "ptext_visible, sign_visible) values (%1, %2, %3, %4, %5, %6, %7, %8) returning id as new_id")
                           .arg(ktInt(TabId()), ktInt(order), ktInt(count_columns), ktInt(depth), ktStr(ptext), ktStr(sign),
                                ktBool(ptext_visible), ktBool(sign_visible)));
    rootGroupRow->id = ktInsert(Log, QStringLiteral("insert into xp_kt_table_group_row (is_root, id_parent, d_order, mpid, kt_table) "
                                                    "values (True, null, 0, %1, %2) returning id as new_id")
                                         .arg(Mpid())
                                         .arg(id));
    for (KTColumnHeader *c : std::as_const(columns))
        if (!c->deleted)
            c->Insert(Log);
    for (KTTableGroupDesc *g : std::as_const(groupLevels))
        if (g->level > 0 && !g->deleted)
            g->Insert(Log);
    rootGroupRow->CloneChildren(Log);
}

bool KTTable::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    depth = LiveDepth();
    ktCollect(List, deleted ? QStringLiteral("delete from xp_kt_table where id=%1; ").arg(id) : UpdateStatement());
    for (KTColumnHeader *c : std::as_const(columns))
        c->SaveQuery(List);
    for (KTTableGroupDesc *g : std::as_const(groupLevels))
        if (g->level > 0)
            g->SaveQuery(List);
    rootGroupRow->SaveQuery(List);
    return true;
}

void KTTable::MarkProtected()
{
    KTBlock::MarkProtected();
    for (KTColumnHeader *c : std::as_const(columns))
        c->MarkProtected();
    for (KTTableGroupDesc *g : std::as_const(groupLevels))
        g->id = ktMarked(g->id);
}

bool KTTable::ValuedMpids(QString &Codes)
{
    dataModule().GetStringFromSQL(
        Codes, QStringLiteral("select string_agg(distinct g.mpid::character varying,',') as codes from xp_kt_table_group_row g "
                              "where g.kt_table=%1 and (coalesce(g.name,'')<>'' or g.value_id>0 or exists (select 1 from "
                              "xp_kt_tablerow r join xp_kt_tablerow_value v on v.id_xp_tablerow=r.id "
                              "where r.id_xp_kt_table_group_row=g.id and coalesce(v.value,'')<>'')) ")
                   .arg(ktUnmarked(id)));
    return !Codes.isEmpty();
}

void KTTable::Caption(QString &Text) { Text = QStringLiteral("Таблица ") + QString::number(id); }

bool KTTable::UsesLink(const QString &Name)
{
    if (deleted)
        return false;
    const QString ph = ktPlaceholder(Name);
    for (const KTColumnHeader *c : std::as_const(columns))
        if (ktIsKind(c->kind, {kvDatabase, kvComputed}) && c->query.contains(ph, Qt::CaseInsensitive))
            return true;
    for (const KTTableGroupDesc *g : std::as_const(groupLevels))
        if (ktIsKind(g->kind, {kvDatabase, kvComputed}) && g->query.contains(ph, Qt::CaseInsensitive))
            return true;
    return false;
}

void KTTable::Delete()
{
    KTBlock::Delete();
    rootGroupRow->Delete();
    for (KTColumnHeader *c : std::as_const(columns))
        c->Delete();
    for (KTTableGroupDesc *g : std::as_const(groupLevels))
        g->Delete();
}

void KTTable::Assign(const KTBlock *Source)
{
    KTBlock::Assign(Source);
    const auto *t = dynamic_cast<const KTTable *>(Source);
    if (!t)
        return;
    for (const KTTableGroupDesc *g : t->groupLevels) {
        if (g->level <= 0)
            continue;
        auto *n = new KTTableGroupDesc(g->level, this);
        n->name = g->name;
        n->link_name = g->link_name;
        n->query = g->query;
        n->query_id = g->query_id;
        n->query_text = g->query_text;
        n->kind = g->kind;
    }
    int order = 0;
    for (const KTColumnHeader *c : t->columns) {
        auto *n = new KTColumnHeader(this, 0, ++order);
        n->Assign(c);
    }
}

void KTTable::LinkChanged(const QString &Name)
{
    if (deleted)
        return;
    const QString ph = ktPlaceholder(Name);
    for (KTColumnHeader *c : std::as_const(columns)) {
        if (!c->query.contains(ph, Qt::CaseInsensitive))
            continue;
        if (c->kind == kvDatabase)
            rootGroupRow->ClearColumn(c);
        else if (c->kind == kvComputed)
            rootGroupRow->Recalculate(c);
    }
    for (KTTableGroupDesc *g : std::as_const(groupLevels))
        if (g->kind == kvDatabase && g->query.contains(ph, Qt::CaseInsensitive))
            rootGroupRow->DeleteLevel(g->level);
}

void KTTable::LoadColumns()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select h.*,q.query,q.arguments from xp_kt_column_header h  left join xp_kt_query q on q.id=h.query_id "
                       "where h.id_xp_kt_table=%1 order by d_order")
            .arg(ktUnmarked(id)));
    int n = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        auto *c = new KTColumnHeader(this, q->FieldByName(u"id")->AsInteger(), ++n);
        c->name = q->FieldByName(u"name")->AsString();
        c->query = MergeArguments(q->FieldByName(u"sql_query")->AsString(), q->FieldByName(u"arguments")->AsString());
        c->query_id = q->FieldByName(u"query_id")->AsInteger();
        c->query_text = q->FieldByName(u"query")->AsString();
        c->link_name = q->FieldByName(u"link_name")->AsString();
        c->kind = q->FieldByName(u"field_type")->AsInteger();
        c->multivalue = q->FieldByName(u"multivalue")->AsBoolean();
        c->width = q->FieldByName(u"width")->AsInteger();
        c->storedOrder = n;
        if (c->kind == kvEditableList)
            c->LoadListValues();
    }
}

void KTTable::LoadGroupLevels()
{
    for (int l = 1; l <= depth; ++l)
        new KTTableGroupDesc(l, this);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT g.*,q.query as query_text,q.arguments FROM xp_kt_table_group_desc g left join xp_kt_query q "
                       "on q.id=g.query_id WHERE g.id_kt_table=%1 and level>0 ORDER BY level ")
            .arg(ktUnmarked(id)));
    for (q->First(); !q->Eof(); q->Next()) {
        const int level = q->FieldByName(u"level")->AsInteger();
        while (GroupLevelCount() <= level)
            new KTTableGroupDesc(GroupLevelCount(), this);
        KTTableGroupDesc *g = groupLevels.at(level);
        g->id = q->FieldByName(u"id")->AsInteger();
        g->name = q->FieldByName(u"name")->AsString();
        g->link_name = q->FieldByName(u"link_name")->AsString();
        g->query = MergeArguments(q->FieldByName(u"query")->AsString(), q->FieldByName(u"arguments")->AsString());
        g->query_id = q->FieldByName(u"query_id")->AsInteger();
        g->query_text = q->FieldByName(u"query_text")->AsString();
        g->kind = q->FieldByName(u"field_type")->AsInteger();
        if (g->kind == kvEditableList)
            g->LoadListValues();
    }
}

void KTTable::LoadGroupRows() { rootGroupRow->LoadChildren(); }

void KTTable::CreateFrame(QWidget *Parent, int Top)
{
    KTBlock::CreateFrame(Parent, Top);
    if (!deleted && Parent)
        MountFrame(new TKTTableFrame(Parent), QStringLiteral("TABLE_%d_%d"), Top);
}

void KTTable::FreeFrame()
{
    KTBlock::FreeFrame();
    grid = nullptr;
    rowKeyColumn = firstValueColumn = firstKeyColumn = nullptr;
    for (KTColumnHeader *c : std::as_const(columns))
        c->keyColumn = c->listColumn = c->valueColumn = nullptr;
    rootGroupRow->ForgetGridNodes();
}

KTColumnHeader *KTTable::ColumnByOrder(int Order) const
{
    for (KTColumnHeader *c : columns)
        if (c->order == Order)
            return c;
    return nullptr;
}

void KTTable::SortColumns()
{
    std::stable_sort(columns.begin(), columns.end(), [](const KTColumnHeader *a, const KTColumnHeader *b) { return a->order < b->order; });
}

namespace {
void ktFollowColumns(KTTableGroupRow *G)
{
    for (KTTableGroupRow *c : std::as_const(G->children))
        ktFollowColumns(c);
    for (KTRow *r : std::as_const(G->rows))
        for (KTRowValue *v : std::as_const(r->values))
            if (v->column) {
                if (v->column->deleted)
                    v->deleted = true;
                else
                    v->storedOrder = v->column->order;
            }
}
} // namespace

void KTTable::RenumberColumns(TStringList *Log)
{
    SortColumns();
    QStringList gone, from, moves;
    int n = 0;
    for (KTColumnHeader *c : std::as_const(columns)) {
        if (c->deleted) {
            if (c->storedOrder > 0)
                gone << QString::number(c->storedOrder);
            continue;
        }
        c->order = ++n;
        if (c->storedOrder > 0 && c->storedOrder != c->order) {
            from << QString::number(c->storedOrder);
            moves << QStringLiteral("when %1 then %2").arg(c->storedOrder).arg(c->order);
        }
    }
    if (id >= 1 && (!gone.isEmpty() || !moves.isEmpty())) {
        // Every specialty's rows of this table, not only the loaded ones.
        const QString rows = QStringLiteral("select r.id from xp_kt_tablerow r join xp_kt_table_group_row g on "
                                            "g.id=r.id_xp_kt_table_group_row where g.kt_table=%1")
                                 .arg(ktInt(id));
        if (!gone.isEmpty())
            ktRun(Log, QStringLiteral("delete from xp_kt_tablerow_value where id_xp_tablerow in (%1) and d_order in (%2); ")
                           .arg(rows, gone.join(u',')));
        if (!moves.isEmpty())
            ktRun(Log, QStringLiteral("update xp_kt_tablerow_value set d_order=case d_order %1 end where id_xp_tablerow in (%2) "
                                      "and d_order in (%3); ")
                           .arg(moves.join(u' '), rows, from.join(u',')));
    }
    for (KTColumnHeader *c : std::as_const(columns))
        c->storedOrder = c->deleted ? 0 : c->order;
    ktFollowColumns(rootGroupRow);
}

namespace {
void ktSortGroupRow(KTTableGroupRow *g)
{
    std::stable_sort(g->children.begin(), g->children.end(),
                     [](const KTTableGroupRow *a, const KTTableGroupRow *b) { return a->order < b->order; });
    std::stable_sort(g->rows.begin(), g->rows.end(), [](const KTRow *a, const KTRow *b) { return a->order < b->order; });
    for (KTTableGroupRow *c : std::as_const(g->children))
        ktSortGroupRow(c);
}
} // namespace

void KTTable::SortGroupRows() { ktSortGroupRow(rootGroupRow); }

void KTTable::CollectGroupLinks(KTTableGroupRow *GroupRow)
{
    linkValues.clear();
    for (KTTableGroupRow *g = GroupRow; g; g = g->parent)
        if (g->level && ktIsKind(g->level->kind, {kvFixedList, kvDatabase}) && !g->level->link_name.isEmpty())
            linkValues.append({g->level->link_name, g->value_id});
}

QString KTTable::SubstituteGroupLinks(const QString &Text) const
{
    QString result = Text;
    if (!result.contains(QStringLiteral("{&")))
        return result;
    for (const auto &entry : linkValues)
        result.replace(ktPlaceholder(entry.first), QString::number(entry.second));
    return result;
}

namespace {
QString ktSqlType(int Kind)
{
    switch (Kind) {
    case kvText:
        return QStringLiteral("text");
    case kvNumber:
        return QStringLiteral("numeric");
    case kvDate:
        return QStringLiteral("date");
    default:
        return QStringLiteral("character varying");
    }
}

void ktCollectRows(const KTTableGroupRow *G, QList<const KTRow *> &Rows)
{
    for (const KTTableGroupRow *c : G->children)
        if (!c->deleted)
            ktCollectRows(c, Rows);
    for (const KTRow *r : G->rows)
        if (!r->deleted)
            Rows.append(r);
}
} // namespace

void KTTable::PrepareTempTable()
{
    QString defs;
    for (const KTTableGroupDesc *g : std::as_const(groupLevels)) {
        if (g->level <= 0)
            continue;
        if (g->kind <= kvComputed)
            defs += QStringLiteral("kt_grp_fld%1 %2, ").arg(g->id).arg(ktSqlType(g->kind));
        if (ktIsKind(g->kind, {kvFixedList, kvDatabase}))
            defs += QStringLiteral("kt_grp_fld_id%1 integer, ").arg(g->id);
        defs += QStringLiteral("kt_grp_fld_order%1 integer, ").arg(g->id);
    }
    for (const KTColumnHeader *c : std::as_const(columns)) {
        if (c->kind > kvComputed)
            continue;
        defs += QStringLiteral("kt_field%1 %2, ").arg(c->id).arg(ktSqlType(c->kind));
        if (ktIsKind(c->kind, {kvFixedList, kvDatabase}))
            defs += QStringLiteral("kt_field_id%1 integer, ").arg(c->id);
    }
    ktRun(nullptr, QStringLiteral("drop table if exists tmp_kt_tab%1;\r\ncreate temporary table tmp_kt_tab%1 ( %2kt_tab_order%1 integer); ")
                       .arg(id)
                       .arg(defs));
    QList<const KTRow *> rows;
    ktCollectRows(rootGroupRow, rows);
    for (const KTRow *r : std::as_const(rows))
        ktRun(nullptr, r->TempInsertStatement());
}

// ---------------------------------------------------------------- KTColumnHeader

KTColumnHeader::KTColumnHeader(KTTable *Table, qint32 Id, int Order) : table(Table), order(Order)
{
    id = Id;
    if (table)
        table->columns.append(this);
}

QString KTColumnHeader::Columns(bool WithWidth, bool IsLinkFromText) const
{
    QString s = QStringLiteral("name=%1, d_order=%2, id_xp_kt_table=%3, sql_query=%4, query_id=%5, is_link=%6, link_name=%7, "
                               "field_type=%8, multivalue=%9")
                    .arg(ktStr(name), ktInt(order), ktInt(table ? table->id : 0), ktStr(query), ktInt(query_id),
                         ktBool(IsLinkFromText ? !query.isEmpty() : query_id != 0), ktStr(link_name), ktInt(kind),
                         BoolToSqlStr(multivalue));
    if (WithWidth)
        s += QStringLiteral(", width=%1").arg(width);
    return s;
}

void KTColumnHeader::Insert(TStringList *Log)
{
    Notify(QStringLiteral("clone"));
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_column_header (name, d_order, id_xp_kt_table, sql_query, query_id, is_link, "
                                      "link_name, field_type, multivalue, width) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10) "
                                      "returning id as new_id")
                           .arg(ktStr(name), ktInt(order), ktInt(table ? table->id : 0), ktStr(query), ktInt(query_id),
                                ktBool(query_id != 0), ktStr(link_name), ktInt(kind), BoolToSqlStr(multivalue),
                                ktInt(width)));
}

void KTColumnHeader::Update(TStringList *Log)
{
    Notify(QStringLiteral("update"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (!deleted)
        ktRun(Log, QStringLiteral("update xp_kt_column_header set %1 where id=%2; ")
                       .arg(Columns(true, true), ktInt(id)));
    else
        ktRun(Log, QStringLiteral("delete from xp_kt_column_header where id=%1; ").arg(id));
}

bool KTColumnHeader::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    ktCollect(List, deleted ? QStringLiteral("delete from xp_kt_column_header where id=%1; ").arg(id)
                            : QStringLiteral("update xp_kt_column_header set %1 where id=%2; ")
                                  .arg(Columns(false, true), ktInt(id)));
    return true;
}

void KTColumnHeader::LoadListValues()
{
    // Selected by the table: the rows right under the root group row belong
    // to no stored level.
    TStringList items;
    dataModule().SetItemsFromSQL(&items,
                                 QStringLiteral("select 0 as id, v.value from xp_kt_tablerow_value v  join xp_kt_tablerow r on "
                                                "r.id=v.id_xp_tablerow   join xp_kt_table_group_row g on "
                                                "g.id=r.id_xp_kt_table_group_row "
                                                "   where g.kt_table=%1 and v.d_order=%2  group by v.value order by v.value ")
                                     .arg(table ? ktUnmarked(table->id) : 0)
                                     .arg(order),
                                 false, false);
    listValues = items.toStringList();
}

int KTColumnHeader::ComputeWidth() const
{
    int l = int(xp::utf8ByteLength(name));
    switch (kind) {
    case kvNumber:
        return std::max(l * 6, 45);
    case kvDate:
        return std::max(l * 6, 62);
    case kvFixedList: {
        TStringList lines;
        lines.SetText(query);
        for (int i = 0; i < lines.Count(); ++i)
            l = std::max(l, int(xp::utf8ByteLength(lines.Strings(i))));
        l = std::clamp(l, 3, 30);
        return l * 6 + 25;
    }
    default:
        break;
    }
    QStringList values;
    if (table)
        table->rootGroupRow->CollectColumnValues(this, values);
    for (const QString &v : std::as_const(values))
        l = std::max(l, int(xp::utf8ByteLength(v)));
    if (kind == kvText)
        return (table ? table->depth : 0) * 12 + std::clamp(l, 3, 250) * 6 + 25;
    return std::clamp(l, 3, 100) * 6 + 25;
}

void KTColumnHeader::MarkProtected() { id = ktMarked(id); }

void KTColumnHeader::CreateGridColumns()
{
    TcxTreeList *grid = table ? table->grid : nullptr;
    if (deleted || !grid)
        return;
    const qint64 tag = qint64(reinterpret_cast<quintptr>(this));
    if (kind == kvDatabase) {
        keyColumn = grid->CreateColumn();
        keyColumn->setVisible(false);
        keyColumn->DataBinding()->setValueType(QStringLiteral("integer"));
        keyColumn->setTag(tag);
        if (!table->firstKeyColumn)
            table->firstKeyColumn = keyColumn;
        if (multivalue) {
            listColumn = grid->CreateColumn();
            listColumn->setVisible(false);
            listColumn->DataBinding()->setValueType(QStringLiteral("string"));
            listColumn->setTag(tag);
        }
    }
    QSet<QString> used;
    for (int i = 0; i < grid->GetColumnCount(); ++i)
        used.insert(grid->Columns().GetColumn(i)->Name());
    int n = 1;
    while (used.contains(QStringLiteral("col%1").arg(n)))
        ++n;
    if (width == 0)
        width = ComputeWidth();
    valueColumn = grid->CreateColumn();
    valueColumn->setName(QStringLiteral("col%1").arg(n));
    valueColumn->Caption()->setText(name);
    valueColumn->Caption()->setAlignHorz(taCenter);
    valueColumn->Caption()->setMultiline(true);
    valueColumn->setWidth(width);
    valueColumn->setTag(tag);
    valueColumn->DataBinding()->setValueType(kind == kvNumber ? QStringLiteral("Float")
                                             : kind == kvDate ? QStringLiteral("DateTime")
                                                              : QStringLiteral("String"));
    if (!table->firstValueColumn)
        table->firstValueColumn = valueColumn;
    grid->update();
}

void KTColumnHeader::Assign(const KTColumnHeader *Source)
{
    name = Source->name;
    query = Source->query;
    link_name = Source->link_name;
    width = Source->width;
    kind = Source->kind;
    query_id = Source->query_id;
    query_text = Source->query_text;
    multivalue = Source->multivalue;
}

// ---------------------------------------------------------------- KTTableGroupDesc

KTTableGroupDesc::KTTableGroupDesc(int Level, KTTable *Table) : level(Level), table(Table)
{
    if (table)
        table->groupLevels.append(this);
}

void KTTableGroupDesc::Delete()
{
    deleted = true;
    if (table && level > 0)
        table->rootGroupRow->DeleteLevel(level);
}

void KTTableGroupDesc::Insert(TStringList *Log)
{
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_table_group_desc (name, id_kt_table, level, link_name, query, query_id, "
                                      "field_type) values (%1, %2, %3, %4, %5, %6, %7) returning id as new_id")
                           .arg(ktStr(name), ktInt(table ? table->id : 0), ktInt(level), ktStr(link_name), ktStr(query),
                                ktInt(query_id), ktInt(kind)));
}

namespace {
QString ktGroupDescUpdate(const KTTableGroupDesc &g)
{
    if (g.deleted)
        return QStringLiteral("delete from xp_kt_table_group_desc where id=%1; ").arg(g.id);
    return QStringLiteral("update xp_kt_table_group_desc set name=%1, id_kt_table=%2, level=%3, link_name=%4, query=%5, "
                          "query_id=%6, field_type=%7 where id=%8; ")
        .arg(ktStr(g.name), ktInt(g.table ? g.table->id : 0), ktInt(g.level), ktStr(g.link_name), ktStr(g.query),
             ktInt(g.query_id), ktInt(g.kind), ktInt(g.id));
}
} // namespace

void KTTableGroupDesc::Update(TStringList *Log)
{
    if (ktInsertedWhenNew(*this, Log))
        return;
    ktRun(Log, ktGroupDescUpdate(*this));
}

bool KTTableGroupDesc::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    ktCollect(List, ktGroupDescUpdate(*this));
    return true;
}

void KTTableGroupDesc::LoadListValues()
{
    TStringList items;
    dataModule().SetItemsFromSQL(
        &items, QStringLiteral("select 0 as id, name from xp_kt_table_group_row where group_id=%1 group by name order by name; ")
                    .arg(ktUnmarked(id)),
        false, false);
    listValues = items.toStringList();
}

// ---------------------------------------------------------------- KTTableGroupRow

KTTableGroupRow::KTTableGroupRow(KTTable *Table, KTTableGroupRow *Parent, qint32 Id, int Order, KTTableGroupDesc *Level)
    : table(Table), order(Order), levelNumber(Parent ? Parent->levelNumber + 1 : 0), parent(Parent), level(Level),
      m_storedOrder(Order)
{
    id = Id;
}

void KTTableGroupRow::MarkStored()
{
    m_storedOrder = order;
    m_storedName = name;
    m_storedValueId = value_id;
    for (KTTableGroupRow *c : std::as_const(children))
        c->MarkStored();
    for (KTRow *r : std::as_const(rows))
        r->MarkStored();
}

KTTableGroupRow::~KTTableGroupRow()
{
    qDeleteAll(children);
    qDeleteAll(rows);
}

KTTableGroupRow *KTTableGroupRow::AddChild()
{
    KTTableGroupDesc *childLevel =
        table && levelNumber + 1 < table->GroupLevelCount() ? table->GetGroupLevel(levelNumber + 1) : nullptr;
    auto *c = new KTTableGroupRow(table, this, 0, int(children.size()) + 1, childLevel);
    children.append(c);
    return c;
}

KTRow *KTTableGroupRow::AddRow() { return new KTRow(this, 0, int(rows.size()) + 1); }

void KTTableGroupRow::LoadChildren()
{
    const qint32 tableId = table ? ktUnmarked(table->id) : 0;
    const qint32 mpid = table ? table->Mpid() : 0;
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select * from xp_kt_table_group_row where id_parent=%1 and kt_table=%2 and coalesce(mpid,0)=%3  "
                           "order by d_order")
                .arg(id)
                .arg(tableId)
                .arg(mpid));
        QList<KTTableGroupRow *> loaded;
        for (q->First(); !q->Eof(); q->Next()) {
            KTTableGroupRow *c = AddChild();
            c->id = q->FieldByName(u"id")->AsInteger();
            c->name = q->FieldByName(u"name")->AsString();
            c->value_id = q->FieldByName(u"value_id")->AsInteger();
            loaded.append(c);
        }
        for (KTTableGroupRow *c : std::as_const(loaded))
            c->LoadChildren();
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select * from xp_kt_tablerow where id_xp_kt_table_group_row=%1 order by d_order").arg(id));
    QList<KTRow *> loaded;
    for (q->First(); !q->Eof(); q->Next())
        loaded.append(new KTRow(this, q->FieldByName(u"id")->AsInteger(), int(rows.size()) + 1));
    for (KTRow *r : std::as_const(loaded))
        r->LoadValues();
}

QString KTTableGroupRow::UpdateStatement() const
{
    if (deleted)
        return QStringLiteral("delete from xp_kt_table_group_row where id=%1; ").arg(id);
    return QStringLiteral("update xp_kt_table_group_row set is_root=%1, id_parent=%2, d_order=%3, name=%4, value_id=%5, "
                          "group_id=%6 where id=%7; ")
        .arg(ktBool(parent == nullptr), parent ? ktInt(parent->id) : QStringLiteral("null"), ktInt(order), ktStr(name),
             ktInt(value_id), ktInt(level ? level->id : 0), ktInt(id));
}

void KTTableGroupRow::Save(TStringList *Log)
{
    Notify(QStringLiteral("save"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (deleted) {
        ktRun(Log, UpdateStatement());
        for (KTTableGroupRow *c : std::as_const(children))
            c->Save(Log);
        for (KTRow *r : std::as_const(rows))
            r->Save(Log);
        return;
    }
    // The order too: group rows are moved among their siblings with the
    // values. What this user left as it was is not written over another's.
    if (order != m_storedOrder || name != m_storedName || value_id != m_storedValueId)
        ktRun(Log, QStringLiteral("update xp_kt_table_group_row set d_order=%1, name=%2, value_id=%3 where id=%4; ")
                       .arg(ktInt(order), ktStr(name), ktInt(value_id), ktInt(id)));
    for (KTTableGroupRow *c : std::as_const(children))
        c->Save(Log);
    for (KTRow *r : std::as_const(rows))
        r->Save(Log);
}

void KTTableGroupRow::Update(TStringList *Log)
{
    Notify(QStringLiteral("update"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    ktRun(Log, UpdateStatement());
    for (KTTableGroupRow *c : std::as_const(children))
        c->Update(Log);
    for (KTRow *r : std::as_const(rows))
        r->Save(Log);
}

void KTTableGroupRow::Insert(TStringList *Log)
{
    Notify(QStringLiteral("clone"));
    const qint32 tableId = table ? table->id : 0;
    const qint32 mpid = table ? table->Mpid() : 0;
    if (!parent)
        id = ktInsert(Log, QStringLiteral("insert into xp_kt_table_group_row (is_root, id_parent, d_order, value_id, group_id, mpid, "
                                          "kt_table) values (True, null, %1, %2, %3, %4, %5) returning id as new_id")
                               .arg(ktInt(order), ktInt(value_id), ktInt(level ? level->id : 0), ktInt(mpid), ktInt(tableId)));
    else
        id = ktInsert(Log, QStringLiteral("insert into xp_kt_table_group_row (name, is_root, id_parent, d_order, value_id, group_id, "
                                          "mpid, kt_table) values (%1, False, %2, %3, %4, %5, %6, %7) returning id as new_id")
                               .arg(ktStr(name), ktInt(parent->id), ktInt(order), ktInt(value_id), ktInt(level ? level->id : 0),
                                    ktInt(mpid), ktInt(tableId)));
    CloneChildren(Log);
}

void KTTableGroupRow::CloneChildren(TStringList *Log)
{
    Notify(QStringLiteral("clonechilds"));
    // What was removed before it was ever stored is not written.
    for (KTRow *r : std::as_const(rows))
        if (!r->deleted)
            r->Insert(Log);
    for (KTTableGroupRow *c : std::as_const(children))
        if (!c->deleted)
            c->Insert(Log);
}

bool KTTableGroupRow::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    ktCollect(List, UpdateStatement());
    for (KTTableGroupRow *c : std::as_const(children))
        c->SaveQuery(List);
    for (KTRow *r : std::as_const(rows))
        r->SaveQuery(List);
    return true;
}

void KTTableGroupRow::Delete()
{
    deleted = true;
    for (KTTableGroupRow *c : std::as_const(children))
        c->Delete();
    for (KTRow *r : std::as_const(rows))
        r->Delete();
    if (node) {
        node->Delete();
        node = nullptr;
    }
}

void KTTableGroupRow::DeleteLevel(int Level)
{
    for (KTTableGroupRow *c : std::as_const(children)) {
        if (c->levelNumber == Level)
            c->Delete();
        else
            c->DeleteLevel(Level);
    }
}

void KTTableGroupRow::ClearColumn(const KTColumnHeader *Column)
{
    for (KTRow *r : std::as_const(rows))
        for (KTRowValue *v : std::as_const(r->values))
            if (v->column == Column) {
                v->value.clear();
                v->id_ref_table = 0;
            }
    for (KTTableGroupRow *c : std::as_const(children))
        c->ClearColumn(Column);
}

void KTTableGroupRow::Recalculate(KTColumnHeader *Column)
{
    if (!Column || Column->kind != kvComputed || !table)
        return;
    for (KTTableGroupRow *c : std::as_const(children))
        c->Recalculate(Column);
    if (rows.isEmpty())
        return;
    QString text = table->ExpandQuery(Column->query_text, Column->query);
    if (text.isEmpty())
        return;
    table->CollectGroupLinks(this);
    text = table->SubstituteGroupLinks(text);
    for (KTRow *r : std::as_const(rows))
        r->ComputeValue(Column, text);
}

void KTTableGroupRow::CollectColumnValues(const KTColumnHeader *Column, QStringList &List) const
{
    for (const KTRow *r : rows) {
        if (r->deleted)
            continue;
        for (const KTRowValue *v : r->values)
            if (v->column == Column && !v->value.isEmpty())
                List.append(v->value);
    }
    for (const KTTableGroupRow *c : children)
        if (!c->deleted)
            c->CollectColumnValues(Column, List);
}

void KTTableGroupRow::ShowInGrid(TcxTreeListNode *Node)
{
    if (!Node || !table)
        return;
    node = Node;
    Node->setData(static_cast<TKTObservervable *>(this));
    for (KTTableGroupRow *c : std::as_const(children)) {
        if (c->deleted)
            continue;
        TcxTreeListNode *n = Node->AddChild();
        if (table->rowKeyColumn)
            n->setValue(table->rowKeyColumn->ItemIndex(), c->id);
        if (table->firstValueColumn)
            n->setValue(table->firstValueColumn->ItemIndex(), c->name);
        if (table->firstKeyColumn)
            n->setValue(table->firstKeyColumn->ItemIndex(), c->value_id);
        c->ShowInGrid(n);
    }
    for (KTRow *r : std::as_const(rows))
        if (!r->deleted)
            r->ShowInGrid(Node->AddChild());
}

void KTTableGroupRow::ForgetGridNodes()
{
    node = nullptr;
    for (KTRow *r : std::as_const(rows))
        r->node = nullptr;
    for (KTTableGroupRow *c : std::as_const(children))
        c->ForgetGridNodes();
}

// ---------------------------------------------------------------- KTRow

KTRow::KTRow(KTTableGroupRow *GroupRow, qint32 Id, int Order) : groupRow(GroupRow), order(Order), m_storedOrder(Order)
{
    id = Id;
    if (groupRow)
        groupRow->rows.append(this);
}

KTRow::~KTRow() { qDeleteAll(values); }

void KTRow::MarkStored()
{
    m_storedOrder = order;
    for (KTRowValue *v : std::as_const(values))
        v->MarkStored();
}

void KTRow::LoadValues()
{
    KTTable *table = groupRow ? groupRow->table : nullptr;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select v.id, v.d_order, v.value,v.id_ref_table, v.id_ref_list from xp_kt_tablerow r  join "
                       "xp_kt_tablerow_value v on v.id_xp_tablerow=r.id where r.id=%1 order by v.d_order")
            .arg(id));
    for (q->First(); !q->Eof(); q->Next()) {
        const int dOrder = q->FieldByName(u"d_order")->AsInteger();
        auto *v = new KTRowValue(this, table ? table->ColumnByOrder(dOrder) : nullptr, q->FieldByName(u"id")->AsInteger(),
                                 q->FieldByName(u"value")->AsString(), q->FieldByName(u"id_ref_table")->AsInteger(),
                                 q->FieldByName(u"id_ref_list")->AsString());
        v->storedOrder = dOrder;
    }
}

KTRowValue *KTRow::GetValue(KTColumnHeader *Column)
{
    const int at = Column ? Column->order - 1 : -1;
    if (at >= 0 && at < values.size() && values.at(at)->column == Column)
        return values.at(at);
    for (KTRowValue *v : std::as_const(values))
        if (v->column == Column)
            return v;
    return new KTRowValue(this, Column, 0, QString(), 0, QString());
}

void KTRow::Insert(TStringList *Log)
{
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_tablerow (id_xp_kt_table_group_row, d_order) values (%1, %2) returning id as new_id")
                           .arg(groupRow ? groupRow->id : 0)
                           .arg(order));
    for (KTRowValue *v : std::as_const(values))
        if (!v->deleted)
            v->Insert(Log);
}

namespace {
QString ktRowDelete(qint32 Id)
{
    return QStringLiteral("delete from xp_kt_tablerow where id=%1; delete from xp_kt_tablerow_value where id_xp_tablerow=%1; ").arg(Id);
}
} // namespace

void KTRow::Save(TStringList *Log)
{
    Notify(QStringLiteral("save"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (deleted) {
        ktRun(Log, ktRowDelete(id));
        return;
    }
    if (order != m_storedOrder)
        ktRun(Log, QStringLiteral("update xp_kt_tablerow set d_order=%1 where id=%2; ").arg(order).arg(id));
    for (KTRowValue *v : std::as_const(values))
        v->Save(Log);
}

bool KTRow::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    if (deleted) {
        ktCollect(List, ktRowDelete(id));
        return true;
    }
    ktCollect(List, QStringLiteral("update xp_kt_tablerow set d_order=%1 where id=%2; ").arg(order).arg(id));
    for (KTRowValue *v : std::as_const(values))
        v->SaveQuery(List);
    return true;
}

void KTRow::Delete()
{
    deleted = true;
    for (KTRowValue *v : std::as_const(values))
        v->Delete();
    if (node) {
        node->Delete();
        node = nullptr;
    }
}

void KTRow::ShowInGrid(TcxTreeListNode *Node)
{
    if (deleted || !Node)
        return;
    node = Node;
    Node->setData(static_cast<TKTObservervable *>(this));
    KTTable *table = groupRow ? groupRow->table : nullptr;
    if (!table)
        return;
    if (table->rowKeyColumn)
        Node->setValue(table->rowKeyColumn->ItemIndex(), id);
    for (const KTRowValue *v : std::as_const(values)) {
        const KTColumnHeader *c = v->column;
        if (!c) // a value whose column is gone has no cell
            continue;
        if (c->valueColumn) {
            QVariant shown;
            if (c->kind == kvNumber)
                shown = v->Number();
            else if (c->kind == kvDate)
                shown = v->id_ref_table != 0 ? QVariant(xp::daysToDateTime(v->id_ref_table)) : QVariant();
            else
                shown = v->value;
            Node->setValue(c->valueColumn->ItemIndex(), shown);
        }
        if (c->keyColumn)
            Node->setValue(c->keyColumn->ItemIndex(), v->id_ref_table);
        if (c->listColumn)
            Node->setValue(c->listColumn->ItemIndex(), v->id_ref_list);
    }
}

QString KTRow::SubstituteRowLinks(const QString &Text)
{
    QString result = Text;
    KTTable *table = groupRow ? groupRow->table : nullptr;
    if (!table)
        return result;
    for (KTColumnHeader *c : std::as_const(table->columns)) {
        if (c->link_name.isEmpty())
            continue;
        const KTRowValue *v = GetValue(c);
        result.replace(ktPlaceholder(c->link_name),
                       c->kind == kvDatabase ? QString::number(v->id_ref_table) : ktStr(v->value));
    }
    return result;
}

void KTRow::ComputeValue(KTColumnHeader *Column, const QString &Text)
{
    QString sql = Text;
    KTTable *table = groupRow ? groupRow->table : nullptr;
    if (table)
        for (KTColumnHeader *c : std::as_const(table->columns)) {
            if (!ktIsKind(c->kind, {kvFixedList, kvDatabase}) || c->link_name.isEmpty())
                continue;
            const QString ph = ktPlaceholder(c->link_name);
            if (sql.contains(ph))
                sql.replace(ph, QString::number(GetValue(c)->id_ref_table));
        }
    QString result;
    dataModule().GetStringFromSQL(result, sql);
    GetValue(Column)->value = result;
}

void KTRow::ResetDependentValues(const QString &LinkName)
{
    KTTable *table = groupRow ? groupRow->table : nullptr;
    if (!table)
        return;
    const QString ph = ktPlaceholder(LinkName);
    for (KTColumnHeader *c : std::as_const(table->columns)) {
        if (c->kind != kvDatabase || !c->query.contains(ph))
            continue;
        KTRowValue *v = GetValue(c);
        if (!c->link_name.isEmpty() && v->id_ref_table > 0)
            ResetDependentValues(c->link_name);
        v->Clear();
    }
}

QString KTRow::TempInsertStatement() const
{
    const KTTable *table = groupRow ? groupRow->table : nullptr;
    if (!table)
        return QString();
    QStringList names, sqlValues;
    for (const KTTableGroupRow *g = groupRow; g && g->parent; g = g->parent) {
        const KTTableGroupDesc *l = g->level;
        if (!l)
            continue;
        if (l->kind <= kvComputed) {
            names << QStringLiteral("kt_grp_fld%1").arg(l->id);
            sqlValues << (l->kind == kvDate ? QStringLiteral("to_date(%1,'dd.mm.yyyy')").arg(ktStr(g->name)) : ktStr(g->name));
        }
        if (ktIsKind(l->kind, {kvFixedList, kvDatabase})) {
            names << QStringLiteral("kt_grp_fld_id%1").arg(l->id);
            sqlValues << QString::number(g->value_id);
        }
        names << QStringLiteral("kt_grp_fld_order%1").arg(l->id);
        sqlValues << QString::number(g->order);
    }
    for (KTColumnHeader *c : table->columns) {
        if (c->kind > kvComputed)
            continue;
        const KTRowValue *v = nullptr;
        for (const KTRowValue *x : values)
            if (x->column == c)
                v = x;
        const QString text = v ? v->value : QString();
        const qint32 ref = v ? v->id_ref_table : 0;
        names << QStringLiteral("kt_field%1").arg(c->id);
        if (c->kind == kvNumber)
            sqlValues << xp::format(QStringLiteral("%f"), {ref / 10000.0}).replace(QLatin1Char(','), QLatin1Char('.'));
        else if (c->kind == kvDate)
            sqlValues << SqlDateLiteral(ref);
        else
            sqlValues << ktStr(text);
        if (ktIsKind(c->kind, {kvFixedList, kvDatabase})) {
            names << QStringLiteral("kt_field_id%1").arg(c->id);
            sqlValues << QString::number(ref);
        }
    }
    names << QStringLiteral("kt_tab_order%1").arg(table->id);
    sqlValues << QString::number(order);
    return QStringLiteral("insert into tmp_kt_tab%1(%2) values(%3); ").arg(table->id).arg(names.join(QStringLiteral(", ")), sqlValues.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- KTRowValue

KTRowValue::KTRowValue(KTRow *Row, KTColumnHeader *Column, qint32 Id, const QString &Value, qint32 IdRefTable,
                       const QString &IdRefList)
    : column(Column), row(Row), value(Value), id_ref_table(IdRefTable), id_ref_list(IdRefList), m_storedValue(Value),
      m_storedRefTable(IdRefTable), m_storedRefList(IdRefList)
{
    id = Id;
    if (column)
        storedOrder = column->order;
    if (row)
        row->values.append(this);
}

void KTRowValue::Insert(TStringList *Log)
{
    Notify(QStringLiteral("clone"));
    id = ktInsert(Log, QStringLiteral("insert into xp_kt_tablerow_value (id_xp_tablerow, d_order, value, id_ref_table, id_ref_list) "
                                      "values (%1, %2, %3, %4, %5) returning id as new_id")
                           .arg(ktInt(row ? row->id : 0), ktInt(column ? column->order : storedOrder), ktStr(value),
                                ktRefTable(id_ref_table), ktRefList(id_ref_list)));
}

void KTRowValue::Save(TStringList *Log)
{
    Notify(QStringLiteral("save"));
    if (ktInsertedWhenNew(*this, Log))
        return;
    if (deleted)
        ktRun(Log, QStringLiteral("delete from xp_kt_tablerow_value where id=%1; ").arg(id));
    // A cell this user left as it was is not written over another's.
    else if (value != m_storedValue || id_ref_table != m_storedRefTable || id_ref_list != m_storedRefList)
        ktRun(Log, QStringLiteral("update xp_kt_tablerow_value set value=%1, id_ref_table=%2, id_ref_list=%3 where id=%4; ")
                       .arg(ktStr(value), ktRefTable(id_ref_table), ktRefList(id_ref_list), ktInt(id)));
}

void KTRowValue::MarkStored()
{
    m_storedValue = value;
    m_storedRefTable = id_ref_table;
    m_storedRefList = id_ref_list;
}

bool KTRowValue::SaveQuery(TStringList *List)
{
    if (id < 1)
        return false;
    ktCollect(List, deleted ? QStringLiteral("delete from xp_kt_tablerow_value where id=%1; ").arg(id)
                            : QStringLiteral("update xp_kt_tablerow_value set value=%1, id_ref_table=%2 where id=%3; ")
                                  .arg(ktStr(value), ktRefTable(id_ref_table), ktInt(id)));
    return true;
}

void KTRowValue::SetNumber(double Number)
{
    id_ref_table = qint32(qRound64(Number * 10000.0));
    value = QString::number(Number);
}

void KTRowValue::SetDate(const QDate &Date)
{
    id_ref_table = qint32(xp::dateTimeToDays(xp::naiveDateTime(Date)));
    value = Date.toString(QStringLiteral("dd.MM.yyyy"));
}

QDate KTRowValue::Date() const { return xp::daysToDateTime(id_ref_table).date(); }

void KTRowValue::Clear()
{
    value.clear();
    id_ref_table = 0;
    id_ref_list.clear();
}
