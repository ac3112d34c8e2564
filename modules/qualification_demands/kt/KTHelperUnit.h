#pragma once

// The in-memory tree of a KT template or project: tabs, paragraphs, tables
// with their columns, group levels, group rows, rows and values; how it is
// read from and written to the xp_kt_ tables; the registry of named values
// (links) and the blocks that depend on them. GUI thread only.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "frmKTBlockUnit.h"

#include <functional>
#include <memory>
#include <vector>
#include <utility>

class QScrollArea;
class QTabWidget;
class TStringList;
class TqdmQuery;
class TxpMemParamManager;
namespace xp::report {
class Band;
class BufReportDataSet;
class Page;
class Report;
}
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpFindIndicatorForm;
class KTMaket;
class KTTab;
class KTBlock;
class KTParagraph;
class KTTable;
class KTColumnHeader;
class KTTableGroupDesc;
class KTTableGroupRow;
class KTRow;
class KTRowValue;

// Bit 28 marks the ids of a protected template: statements keyed by them
// address no stored row.
constexpr qint32 KTProtectedBit = 268435456;

// The kinds of value of paragraphs, columns and group levels (code = index).
enum KTValueKind : int {
    kvString = 0,
    kvText = 1,
    kvNumber = 2,
    kvDate = 3,
    kvEditableList = 4,
    kvFixedList = 5,
    kvDatabase = 6,
    kvComputed = 7
};
// "Строка" … "Вычисляемое", in code order.
const QStringList &KTValueKindCaptions();

// Name and providing paragraph of every registered link, in order.
using KTLinkRegistry = QList<std::pair<QString, KTParagraph *>>;

class TKTObservervable
{
public:
    virtual ~TKTObservervable() = default;
    qint32 id = 0;
    virtual void Notify(const QString &Event);
};

class KTMaket : public TKTObservervable
{
public:
    explicit KTMaket(qint32 Id);
    ~KTMaket() override;
    KTMaket(const KTMaket &) = delete;
    KTMaket &operator=(const KTMaket &) = delete;

    QString name;
    int educationlevel = 0;
    bool Protected = false;
    qint32 mpid = 0;
    QList<KTTab *> tabs;
    KTLinkRegistry links;
    QList<QWidget *> editors;
    QString intakeYear;
    QWidget *pageControl = nullptr;
    TxpFindIndicatorForm *progress = nullptr;
    std::function<void(KTMaket *)> OnChange;
    // The printed document: the report (kept until the template is freed),
    // the title page's dataset and the datasets of the table blocks.
    std::unique_ptr<xp::report::Report> report;
    std::unique_ptr<TqdmQuery> titleQuery;
    std::unique_ptr<xp::report::BufReportDataSet> titleDataSet;
    std::vector<std::pair<std::unique_ptr<TqdmQuery>, std::unique_ptr<xp::report::BufReportDataSet>>> reportDatasets;
    // How the prepared report is shown and how the layout is designed;
    // replaceable (tests), else the preview window and the designer.
    std::function<void(xp::report::Report &)> ShowPreview;
    std::function<void(xp::report::Report &)> ShowDesigner;

    void Load(TxpFindIndicatorForm *Progress = nullptr);
    virtual void Save(TStringList *Log = nullptr, TxpFindIndicatorForm *Progress = nullptr);
    // A project only fills in values: the template's rows (its own, its
    // tabs', its blocks' and their columns') are the template editor's.
    virtual bool IsProject() const { return false; }
    void Insert(TStringList *Log = nullptr);
    void MarkProtected();

    int TabCount() const { return int(tabs.size()); }
    KTTab *GetTab(int Index) const { return tabs.at(Index); }
    void SwapTabs(KTTab *A, KTTab *B);
    void RegisterLinks();
    void RegisterLink(const QString &Name, KTParagraph *Paragraph);
    void ResolveDependents();
    void RequestLayout();
    void Changed();
    void AddEditor(QWidget *Control);
    void ShowProgress(int Level, const QString &Text);
    void FreeTabs(bool FreePages = true);
    // After a save went through: what the document holds is stored.
    void MarkStored();

    // The whole print: the report from the stored layout (Template, the
    // engine's layout text; empty for none), built, then previewed; in
    // design mode built anew, designed, and the layout written to Template.
    void Print(bool Design, QByteArray &Template, TxpFindIndicatorForm *Progress = nullptr);
    void BuildReport(xp::report::Report &Report, TxpMemParamManager &Params, bool Build,
                     TxpFindIndicatorForm *Progress = nullptr);
    void FreeReportDatasets();

    // A copy of the template whose new key is already known: every tab with
    // its blocks and values is inserted under NewId.
    static void CopyTemplate(qint32 SourceId, qint32 NewId);
    // The statements that delete the content of a template (not its row).
    static QString DeleteBatch(qint32 Id);
};

class KTProekt : public KTMaket
{
public:
    using KTMaket::KTMaket;
    bool IsProject() const override { return true; }
};

class KTTab : public TKTObservervable
{
public:
    KTTab(KTMaket *Template, qint32 Id, int Order);
    ~KTTab() override;
    KTTab(const KTTab &) = delete;
    KTTab &operator=(const KTTab &) = delete;

    int order = 0;
    QString name;
    KTMaket *maket = nullptr;
    QList<KTBlock *> blocks;
    bool deleted = false;
    bool needsLayout = true;
    // The editor objects while the tab is shown: its sheet on the page
    // control, the page editor (TKTPageEditFrame) and the scroll box whose
    // content holds the block frames.
    QPointer<QWidget> sheet;
    QPointer<QWidget> pageFrame;
    QPointer<QScrollArea> scrollBox;

    void Load();
    void Save(TStringList *Log);
    void Update(TStringList *Log);
    void Insert(TStringList *Log);
    bool SaveQuery(TStringList *List);

    int BlockCount() const { return int(blocks.size()); }
    KTBlock *GetBlock(int Index) const { return blocks.at(Index); }
    int IndexOfBlock(const KTBlock *Block) const;
    qint32 TemplateId() const;
    qint32 Mpid() const;
    void Delete();
    void MarkProtected();
    void SortBlocks();
    void SetNeedsLayout(bool Flag);
    void ApplyLayout(QObject *Sender);
    void RegisterLinks(KTLinkRegistry &Registry);
    void ResolveDependents(const KTLinkRegistry &Registry);

    void BuildReport(xp::report::Page *Page, TxpMemParamManager &Params, bool Layout, xp::report::Band *&Last);
    void PrepareReportData(xp::report::Report &Report);

    void ShowPage(QTabWidget *PageControl);
    void ShowEditor(QWidget *Sheet);
    void FreePage(bool FreeSheet);
    // The parent of the block frames, nullptr while the tab is not shown.
    QWidget *FrameParent() const;

private:
    void BuildView(QWidget *Sheet, bool Editing);
};

class KTBlock : public TKTObservervable
{
public:
    KTBlock(KTTab *Tab, qint32 Id, qint32 DataId, int Order);
    ~KTBlock() override;
    KTBlock(const KTBlock &) = delete;
    KTBlock &operator=(const KTBlock &) = delete;

    KTTab *tab = nullptr;
    int order = 0;
    qint32 dataId = 0;
    QString sortKey;
    QString ptext, sign;
    bool ptext_visible = true;
    bool sign_visible = false;
    bool deleted = false;
    bool changed = false;
    bool foreign = false;
    bool needsLayout = false;
    QPointer<TKTBlockFrame> frame;

    // Virtual slots in their order.
    virtual void CreateFrame(QWidget *Parent, int Top);
    virtual void FreeFrame();
    virtual void Save(TStringList *Log);
    virtual void MarkProtected();
    virtual bool SaveQuery(TStringList *List) = 0;
    virtual void Update(TStringList *Log);
    virtual void Relayout(QObject *Sender);
    virtual void Insert(TStringList *Log) = 0;
    virtual bool ValuedMpids(QString &Codes) = 0;
    virtual void Caption(QString &Text) = 0;
    virtual bool UsesLink(const QString &Name) = 0;
    virtual void Delete();
    virtual void Assign(const KTBlock *Source);
    virtual void LinkChanged(const QString &Name) = 0;
    virtual void BuildReport(xp::report::Page *Page, TxpMemParamManager &Params, bool Layout, double &Y,
                             xp::report::Band *&Last) = 0;
    virtual void Load() = 0;
    // What is stored now is what the block holds: a project's save writes
    // only what changed since.
    virtual void MarkStored() {}

    KTBlock *Clone();
    void MarkChanged() { changed = true; }
    qint32 TabId() const { return tab ? tab->id : 0; }
    KTMaket *Maket() const { return tab ? tab->maket : nullptr; }
    qint32 Mpid() const { return tab ? tab->Mpid() : 0; }
    bool TemplateProtected() const;
    // Saved as part of a project: its values only.
    bool InProject() const;
    static QString MergeArguments(const QString &Query, const QString &Arguments);
    // The profession, the argument bindings and the paragraph links put into
    // a query text.
    QString ExpandQuery(const QString &Text, const QString &Bindings) const;

protected:
    virtual KTBlock *NewOfSameClass(KTTab *Tab, qint32 Id, qint32 DataId, int Order) const = 0;
    // The block's new frame shown at Top of its parent, named after the block
    // (Name takes the id and the order number).
    void MountFrame(TKTBlockFrame *Frame, const QString &Name, int Top);
    // The xp_kt_tab_content row of a block shown on a tab that is not its home.
    void SaveLinkRow(TStringList *Log, int BlockType);
    void DeleteLinkRow(TStringList *Log, int BlockType);
};

class KTParagraph : public KTBlock
{
public:
    KTParagraph(KTTab *Tab, qint32 Id, qint32 DataId, int Order);

    QString value;
    qint32 value_id = 0;
    QString query;
    qint32 query_id = 0;
    QString query_text;
    QString link_name;
    bool value_visible = true;
    bool new_line = true;
    int value_type = 0;
    QStringList items;
    QList<KTBlock *> dependents;

    void CreateFrame(QWidget *Parent, int Top) override;
    void Save(TStringList *Log) override;
    bool SaveQuery(TStringList *List) override;
    void Update(TStringList *Log) override;
    void Insert(TStringList *Log) override;
    bool ValuedMpids(QString &Codes) override;
    void Caption(QString &Text) override { Text.clear(); }
    bool UsesLink(const QString &Name) override;
    void Assign(const KTBlock *Source) override;
    void LinkChanged(const QString &Name) override;
    void BuildReport(xp::report::Page *Page, TxpMemParamManager &Params, bool Layout, double &Y,
                     xp::report::Band *&Last) override;
    void Load() override;

    void AddDependent(KTBlock *Block) { dependents.append(Block); }
    void RefreshDependents();
    void MarkStored() override;

protected:
    KTBlock *NewOfSameClass(KTTab *Tab, qint32 Id, qint32 DataId, int Order) const override;

private:
    QString UpdateStatement() const;
    QString DeleteStatement() const;
    void UpsertValue(TStringList *Log);
    QString m_storedValue;
    qint32 m_storedValueId = 0;
};

class KTColumnHeader : public TKTObservervable
{
public:
    KTColumnHeader(KTTable *Table, qint32 Id, int Order);

    KTTable *table = nullptr;
    int order = 0;
    // The position its stored values carry (0 while none are stored).
    int storedOrder = 0;
    bool deleted = false;
    QStringList listValues;
    bool multivalue = false;
    QString name;
    QString query;
    qint32 query_id = 0;
    QString query_text;
    QString link_name;
    int width = 0;
    // The user resized the column in the grid: the next save stores its width.
    bool widthChanged = false;
    int kind = 0;
    TcxTreeListColumn *keyColumn = nullptr;
    TcxTreeListColumn *listColumn = nullptr;
    TcxTreeListColumn *valueColumn = nullptr;

    void Delete() { deleted = true; }
    void Insert(TStringList *Log);
    void Update(TStringList *Log);
    bool SaveQuery(TStringList *List);
    void LoadListValues();
    int ComputeWidth() const;
    void CreateGridColumns();
    void MarkProtected();
    void Assign(const KTColumnHeader *Source);

private:
    QString Columns(bool WithWidth, bool IsLinkFromText) const;
};

class KTTableGroupDesc
{
public:
    KTTableGroupDesc(int Level, KTTable *Table);

    qint32 id = 0;
    int level = 0;
    KTTable *table = nullptr;
    bool deleted = false;
    QStringList listValues;
    QString name;
    QString link_name;
    qint32 query_id = 0;
    QString query_text;
    QString query;
    int kind = 0;

    void Delete();
    void Insert(TStringList *Log);
    void Update(TStringList *Log);
    bool SaveQuery(TStringList *List);
    void LoadListValues();
};

class KTTableGroupRow : public TKTObservervable
{
public:
    KTTableGroupRow(KTTable *Table, KTTableGroupRow *Parent, qint32 Id, int Order, KTTableGroupDesc *Level);
    ~KTTableGroupRow() override;
    KTTableGroupRow(const KTTableGroupRow &) = delete;
    KTTableGroupRow &operator=(const KTTableGroupRow &) = delete;

    KTTable *table = nullptr;
    int order = 0;
    QList<KTRow *> rows;
    int levelNumber = 0;
    QList<KTTableGroupRow *> children;
    KTTableGroupRow *parent = nullptr;
    KTTableGroupDesc *level = nullptr;
    bool deleted = false;
    QString name;
    qint32 value_id = 0;
    TcxTreeListNode *node = nullptr;

    KTTableGroupRow *AddChild();
    void MarkStored();
    KTRow *AddRow();
    void LoadChildren();
    void Save(TStringList *Log);
    void Update(TStringList *Log);
    void Insert(TStringList *Log);
    void CloneChildren(TStringList *Log);
    bool SaveQuery(TStringList *List);
    void Delete();
    void DeleteLevel(int Level);
    void ClearColumn(const KTColumnHeader *Column);
    void Recalculate(KTColumnHeader *Column);
    void CollectColumnValues(const KTColumnHeader *Column, QStringList &List) const;
    void ShowInGrid(TcxTreeListNode *Node);
    void ForgetGridNodes();

private:
    QString UpdateStatement() const;
    int m_storedOrder = -1;
    QString m_storedName;
    qint32 m_storedValueId = 0;
};

class KTRow : public TKTObservervable
{
public:
    KTRow(KTTableGroupRow *GroupRow, qint32 Id, int Order);
    ~KTRow() override;
    KTRow(const KTRow &) = delete;
    KTRow &operator=(const KTRow &) = delete;

    KTTableGroupRow *groupRow = nullptr;
    int order = 0;
    bool deleted = false;
    QList<KTRowValue *> values;
    TcxTreeListNode *node = nullptr;

    void LoadValues();
    void MarkStored();
    KTRowValue *GetValue(KTColumnHeader *Column);
    void Insert(TStringList *Log);
    void Save(TStringList *Log);
    bool SaveQuery(TStringList *List);
    void Delete();
    QString SubstituteRowLinks(const QString &Text);
    void ComputeValue(KTColumnHeader *Column, const QString &Text);
    void ResetDependentValues(const QString &LinkName);
    void ShowInGrid(TcxTreeListNode *Node);
    // The row's insert into the table's temporary report table.
    QString TempInsertStatement() const;

private:
    int m_storedOrder = -1;
};

class KTRowValue : public TKTObservervable
{
public:
    KTRowValue(KTRow *Row, KTColumnHeader *Column, qint32 Id, const QString &Value, qint32 IdRefTable,
               const QString &IdRefList);

    KTColumnHeader *column = nullptr;
    KTRow *row = nullptr;
    bool deleted = false;
    QString value;
    qint32 id_ref_table = 0;
    QString id_ref_list;
    // The stored d_order of a value whose column is gone; written back as is.
    int storedOrder = 0;
    void MarkStored();

    void Insert(TStringList *Log);
    void Save(TStringList *Log);
    bool SaveQuery(TStringList *List);
    void Delete() { deleted = true; }

    // The encodings by the column's kind: a number × 10000 and a date as its
    // day number in id_ref_table, the text in value.
    void SetNumber(double Number);
    double Number() const { return id_ref_table / 10000.0; }
    void SetDate(const QDate &Date);
    QDate Date() const;
    void Clear();

private:
    QString m_storedValue;
    qint32 m_storedRefTable = 0;
    QString m_storedRefList;
};

class KTTable : public KTBlock
{
public:
    KTTable(KTTab *Tab, qint32 Id, qint32 Mpid, int Order);
    ~KTTable() override;

    QList<KTColumnHeader *> columns;
    QList<KTTableGroupDesc *> groupLevels;
    KTTableGroupRow *rootGroupRow = nullptr;
    int count_columns = 0;
    int depth = 0;
    QList<std::pair<QString, qint32>> linkValues;
    // Set while the table frame shows the table.
    TcxTreeList *grid = nullptr;
    TcxTreeListColumn *rowKeyColumn = nullptr;
    TcxTreeListColumn *firstValueColumn = nullptr;
    TcxTreeListColumn *firstKeyColumn = nullptr;

    void CreateFrame(QWidget *Parent, int Top) override;
    void FreeFrame() override;
    void Save(TStringList *Log) override;
    void MarkStored() override;
    void MarkProtected() override;
    bool SaveQuery(TStringList *List) override;
    void Update(TStringList *Log) override;
    void Insert(TStringList *Log) override;
    bool ValuedMpids(QString &Codes) override;
    void Caption(QString &Text) override;
    bool UsesLink(const QString &Name) override;
    void Delete() override;
    void Assign(const KTBlock *Source) override;
    void LinkChanged(const QString &Name) override;
    void BuildReport(xp::report::Page *Page, TxpMemParamManager &Params, bool Layout, double &Y,
                     xp::report::Band *&Last) override;
    void Load() override {}
    // The table's temporary report table and its dataset "Q" + id.
    void PrepareReportData(xp::report::Report &Report);

    void LoadColumns();
    void LoadGroupLevels();
    void LoadGroupRows();
    int ColumnCount() const { return int(columns.size()); }
    KTColumnHeader *GetColumn(int Index) const { return columns.at(Index); }
    int GroupLevelCount() const { return int(groupLevels.size()); }
    KTTableGroupDesc *GetGroupLevel(int Index) const { return groupLevels.at(Index); }
    KTColumnHeader *ColumnByOrder(int Order) const;
    void SortColumns();
    // Numbers the live columns 1, 2, … in their order; the stored values of
    // every specialty follow their column, a removed column's go.
    void RenumberColumns(TStringList *Log);
    void SortGroupRows();
    void CollectGroupLinks(KTTableGroupRow *GroupRow);
    QString SubstituteGroupLinks(const QString &Text) const;
    // Makes tmp_kt_tab<id> on the connection anew and fills it with a row
    // per row of the table, group rows' children first.
    void PrepareTempTable();

protected:
    KTBlock *NewOfSameClass(KTTab *Tab, qint32 Id, qint32 DataId, int Order) const override;

private:
    int LiveDepth() const;
    QString UpdateStatement() const;
};
