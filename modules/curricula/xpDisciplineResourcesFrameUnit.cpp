/*
 * Lists the educational resources of one owner, edits them, and offers a separate dialog for
 * picking resources. SetContext() stores the owner, LoadResources() queries the rows for the
 * current tab and type filter and copies them into node records, and the tree callbacks draw from
 * those records. The button handlers work on the focused node, write through batches or the edit
 * form, and then reload. OwnerType 0 works on the resources of a meta course themselves, while
 * OwnerType 1 works on the links between a course and those resources. The dialog searches the
 * same tables with its own filters.
 */
#include "xpDisciplineResourcesFrameUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "MetaCourseResourceEditFormUnit.h"
#include "MetaCourseResources.h"
#include "TImageList.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// The position matters: entry i is section i + 1 in res_section. The tabs, the SQL CASE text and
// the picker's combo all rely on this order, so moving an entry would relabel stored rows.
const char *const kSections[] = {"Основные образовательные ресурсы",        "Дополнительные образовательные ресурсы",
                                 "Методические указания для преподавателей", "Методические указания для обучающихся",
                                 "Учебно-методическая документация",         "Фонд контрольных заданий"};

// Produces "CASE <Column> WHEN 1 THEN '...' ... WHEN 6 THEN '...' END". There is no ELSE, so a
// section outside 1 to 6 comes out as NULL. Column is pasted in as SQL, so pass an expression and
// not a value.
QString sectionCaseSql(const QString &Column)
{
    QString sql = QStringLiteral("CASE ") + Column;
    for (int i = 0; i < 6; ++i)
        sql += QStringLiteral(" WHEN %1 THEN ").arg(i + 1) + SqlStringLiteral(QString::fromUtf8(kSections[i]));
    return sql + QStringLiteral(" END");
}

// A column absent from the result and a NULL value both give an empty string, so callers can't
// tell the two apart.
QString fieldText(TqdmQuery *Q, const char *Name)
{
    TField *f = Q->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Works like fieldText(), with 0 for an absent column or NULL. A NULL status therefore becomes
// StatusId 0.
qint32 fieldInt(TqdmQuery *Q, const char *Name)
{
    TField *f = Q->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Draws the box in code on a transparent background, so the row colour shows around it. The tick
// is added as two strokes meeting at (7, 11).
QPixmap checkImage(bool Checked)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 2, 11, 11);
    if (Checked) {
        QPen pen(Qt::black, 2);
        painter.setPen(pen);
        painter.drawLine(4, 8, 7, 11);
        painter.drawLine(7, 11, 12, 4);
    }
    return p;
}

} // namespace

// Builds and wires the controls without running a query; rows appear once an owner has been set
// and LoadResources() is called.
TxpDisciplineResourcesFrame::TxpDisciplineResourcesFrame(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("xpDisciplineResourcesFrame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    pcResources = new TcxPageControl(this);
    pcResources->setObjectName(QStringLiteral("pcResources"));
    // Page i stands for section i + 1, which is what CurrentSection() computes back from the tab
    // index.
    for (int i = 0; i < 6; ++i) {
        auto *page = new TcxTabSheet(pcResources);
        page->setObjectName(QStringLiteral("tsSection%1").arg(i + 1));
        pcResources->addTab(page, QString::fromUtf8(kSections[i]));
    }
    // The pages share the one grid below: only the tab strip shows.
    pcResources->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Measured after the pages are added, because the size hint of the tab bar depends on its
    // tabs.
    pcResources->setMaximumHeight(pcResources->tabBar()->sizeHint().height());
    root->addWidget(pcResources);

    vtResources = new TVirtualStringTree(this);
    vtResources->setObjectName(QStringLiteral("vtResources"));
    vtResources->setColumnCount(5);
    // The column numbers are repeated in vtResourcesGetText(), vtResourcesBeforeCellPaint() and
    // vtResourcesMeasureItem(), so a change of order here has to be made there too.
    vtResources->setHeaderLabels({QStringLiteral("Библиографическое описание"), QStringLiteral("Тип"),
                                  QStringLiteral("Статус"), QStringLiteral("Общий ресурс"), QStringLiteral("Название")});
    vtResources->header()->setStretchLastSection(false);
    vtResources->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    vtResources->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    vtResources->header()->resizeSection(1, 150);
    vtResources->header()->resizeSection(2, 90);
    vtResources->header()->setSectionResizeMode(3, QHeaderView::Fixed);
    vtResources->header()->resizeSection(3, 80);
    vtResources->setColumnHidden(4, true);
    vtResources->setWordWrap(true);
    // Rows can differ in height once text wraps; with uniform heights Qt would take one row's
    // height for all of them.
    vtResources->setUniformRowHeights(false);
    vtResources->setAllColumnsShowFocus(true);
    vtResources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree lines go with the type column.
    vtResources->setTreePosition(1);
    root->addWidget(vtResources, 1);

    pResourceEdit = new QWidget(this);
    pResourceEdit->setObjectName(QStringLiteral("pResourceEdit"));
    pResourceEdit->setFixedHeight(38);
    // The x position is a placeholder that ArrangeButtons() replaces; the y of 6 stays, since that
    // method moves buttons sideways only.
    auto button = [this](const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(pResourceEdit);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->adjustSize();
        b->move(0, 6);
        return b;
    };
    AddFromMetaButton = button("AddFromMetaButton", QStringLiteral("Добавить из головной дисциплины"));
    AddButton = button("AddButton", QStringLiteral("Добавить"));
    EditButton = button("EditButton", QStringLiteral("Изменить"));
    DeleteButton = button("DeleteButton", QStringLiteral("Удалить"));
    lTypeFilter = new QLabel(QStringLiteral("Показывать"), pResourceEdit);
    lTypeFilter->setObjectName(QStringLiteral("lTypeFilter"));
    lTypeFilter->adjustSize();
    cxTypeFliter = new TcxComboBox(pResourceEdit);
    cxTypeFliter->setObjectName(QStringLiteral("cxTypeFliter"));
    cxTypeFliter->setStyle(TComboBoxStyle::csDropDownList);
    // The order is tied to res_type: the index minus one is the type, so "all types" at index 0
    // becomes -1 and links at index 1 become 0.
    cxTypeFliter->addItems({QStringLiteral("Все типы"), QStringLiteral("Ссылки"), QStringLiteral("Файлы"),
                            QStringLiteral("Мет. материалы"), QStringLiteral("Печ. издания")});
    cxTypeFliter->setCurrentIndex(0);
    cxTypeFliter->adjustSize();
    cxTypeFliter->loaded();
    lTypeFilter->setBuddy(cxTypeFliter);
    root->addWidget(pResourceEdit);

    ilCheckbox = new TImageList(this, 16, 16);
    // The unchecked picture must be added first: the paint handler asks for image 0 when a
    // resource isn't shared and image 1 when it is.
    ilCheckbox->Add(checkImage(false));
    ilCheckbox->Add(checkImage(true));

    connect(AddButton, &QPushButton::clicked, this, [this] { guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    connect(EditButton, &QPushButton::clicked, this, [this] { guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    connect(AddFromMetaButton, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("AddFromMetaButtonClick"), [this] { AddFromMetaButtonClick(); }); });
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    // The m_contextSet test lets SetContext() move back to the first tab without starting a load
    // for a half-set owner. The type filter below uses the same test.
    connect(pcResources, &QTabWidget::currentChanged, this, [this] {
        if (m_contextSet)
            guard(QStringLiteral("pcResourcesChange"), [this] { LoadResources(); });
    });
    connect(cxTypeFliter, &QComboBox::currentIndexChanged, this, [this] {
        if (m_contextSet)
            guard(QStringLiteral("cxTypeFliterChange"), [this] { LoadResources(); });
    });
    vtResources->OnGetText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) { vtResourcesGetText(n, c, t); };
    vtResources->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *p, PVirtualNode n, TColumnIndex c, TVTCellPaintMode mode,
                                            const QRect &cell, QRect &) {
        // Calls in other paint modes are ignored, so the drawing is done in the cpmPaint pass
        // alone.
        if (mode == TVTCellPaintMode::cpmPaint)
            vtResourcesBeforeCellPaint(p, n, c, cell);
    };
    vtResources->OnMeasureItem = [this](TVirtualStringTree *, QPainter *, PVirtualNode n, int &h) { vtResourcesMeasureItem(n, h); };
}

// The host window is looked up on each call, not stored, so the frame also works after being moved
// to another window. Inside a TxpForm that form's Guard() runs the handler; elsewhere
// xp::runGuarded() does.
void TxpDisciplineResourcesFrame::guard(const QString &Label, const std::function<void()> &Handler)
{
    if (auto *form = qobject_cast<TxpForm *>(window()))
        form->Guard(Label, Handler);
    else
        xp::runGuarded(this, Label, QStringLiteral("forms"), Handler);
}

// Hands back a pointer to the node's own record, so writing through it changes the row. Handlers
// that may reload the tree copy the record first.
TResourceNodeData *TxpDisciplineResourcesFrame::NodeData(PVirtualNode Node)
{
    return TVirtualStringTree::GetNodeData<TResourceNodeData>(Node);
}

// The numbers are res_type values from the database. An unknown type gives an empty text instead
// of an error.
QString TxpDisciplineResourcesFrame::TypeText(qint32 ResType)
{
    switch (ResType) {
    case 0: return QStringLiteral("Ссылка");
    case 1: return QStringLiteral("Файл");
    case 2: return QStringLiteral("Мет. материал");
    case 3: return QStringLiteral("Печ. издание");
    default: return QString();
    }
}

// Sections count from 1, so 1 gives the first name and 6 the last; 0 or 7 gives an empty string
// and never reads outside the array.
QString TxpDisciplineResourcesFrame::SectionName(qint32 Section)
{
    return Section >= 1 && Section <= 6 ? QString::fromUtf8(kSections[Section - 1]) : QString();
}

// With no current tab the index is -1, which qMax lifts to 0, giving section 1. The third tab has
// index 2 and gives section 3.
qint32 TxpDisciplineResourcesFrame::CurrentSection() const
{
    return qMax(0, pcResources->currentIndex()) + 1;
}

// Returns -1 for "all types", which the queries test for. A combo with nothing selected would give
// -2 and match no row, so LoadResources() first puts such a combo back to entry 0.
qint32 TxpDisciplineResourcesFrame::CurrentType() const
{
    return cxTypeFliter->currentIndex() - 1;
}

QStringList TxpDisciplineResourcesFrame::KitCopySyncStatements(qint32 MetaCourse)
{
    return xp::kitSharedResourceStatements(MetaCourse);
}

// Switches the frame to another owner. It doesn't load the rows, so the caller has to follow it
// with LoadResources().
void TxpDisciplineResourcesFrame::SetContext(qint32 AMetaCourseId, qint32 AOwnerType, qint32 AOwnerId, bool AReadOnly)
{
    MetaCourseId = AMetaCourseId;
    OwnerType = AOwnerType;
    OwnerId = AOwnerId;
    ReadOnly = AReadOnly;
    // Down while the tab and, through ArrangeButtons(), the type filter return to their first
    // entries; otherwise each reset could start its own query.
    m_contextSet = false;
    pcResources->setCurrentIndex(0);
    // Taking over resources from the meta course makes sense only for an owner that is not the
    // meta course itself.
    AddFromMetaButton->setVisible(OwnerType != 0);
    AddButton->setEnabled(!ReadOnly);
    AddFromMetaButton->setEnabled(!ReadOnly);
    DeleteButton->setEnabled(!ReadOnly);
    // Must come after setVisible(), because hidden buttons are left out of the row.
    ArrangeButtons();
    m_contextSet = true;
    // Runs after the owner is stored and before the caller loads rows, so the list shows the data
    // as these statements leave it.
    TxpTransaction::RunBatch(dataModule(), KitCopySyncStatements(MetaCourseId));
}

// Places the visible buttons from the left and the type filter from the right edge. With a first
// button 100 wide, the next one starts at 8 + 100 + 8 = 116; on a panel 600 wide, a filter 120
// wide starts at 472.
void TxpDisciplineResourcesFrame::ArrangeButtons()
{
    int x = 8;
    for (QWidget *w : {static_cast<QWidget *>(AddFromMetaButton), static_cast<QWidget *>(AddButton),
                       static_cast<QWidget *>(EditButton), static_cast<QWidget *>(DeleteButton)}) {
        // isHidden() is used because isVisible() is also false while the parent isn't shown yet,
        // which would drop every button from the layout.
        if (w->isHidden())
            continue;
        w->move(x, w->y());
        x = w->x() + w->width() + 8;
    }
    const int panel = pResourceEdit->width();
    cxTypeFliter->move(panel - 8 - cxTypeFliter->width(), 6);
    // The label ends 4 pixels before the combo and is centred on its height, so the combo has to
    // be moved first.
    lTypeFilter->move(cxTypeFliter->x() - 4 - lTypeFilter->width(), 6 + (cxTypeFliter->height() - lTypeFilter->height()) / 2);
    cxTypeFliter->setCurrentIndex(0);
}

void TxpDisciplineResourcesFrame::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    // The panel has its new width only after the layout ran.
    pResourceEdit->resize(width(), pResourceEdit->height());
    ArrangeButtons();
}

// Rebuilds the whole tree for the current owner, section and type. Nodes taken from the tree
// before this call must not be used after it.
void TxpDisciplineResourcesFrame::LoadResources()
{
    if (cxTypeFliter->currentIndex() < 0) {
        // Without the blocker, setting the index would call the change handler and enter this
        // method a second time.
        const QSignalBlocker block(cxTypeFliter);
        cxTypeFliter->setCurrentIndex(0);
    }
    vtResources->BeginUpdate();
    vtResources->Clear();
    const qint32 section = CurrentSection();
    const qint32 type = CurrentType();
    QString sql;
    // Shared column list, filled in two passes: arg() replaces %1 and %2 here with the description
    // and link id expressions, and xp::format() later handles the numbered %0:d marks. Both halves
    // of the UNION below take their columns from it, which keeps them aligned.
    const QString columns = QStringLiteral("r.mcrid, r.resid, r.title, %1 AS descript, rs.res_type, coalesce(r.shared, 0) AS shared, \r\n"
                                           "  st.title AS status, r.status AS status_id, %2 AS mcrlid, r.subsection \r\n");
    if (OwnerType == 0) {
        // For a meta course OwnerId is compared with mcid. The link id is a constant 0, as no link
        // takes part, and rows with status 5 stay in the list.
        sql = xp::format(QStringLiteral("SELECT ") + columns.arg(QStringLiteral("r.descript"), QStringLiteral("0")) +
                             QStringLiteral("FROM meta_course_resources r \r\n"
                                            "JOIN resources rs ON rs.resid = r.resid \r\n"
                                            "LEFT JOIN statuses st ON st.id = r.status \r\n"
                                            "WHERE r.mcid = %0:d AND r.res_section = %1:d AND (%2:d = -1 OR rs.res_type = %2:d) \r\n"
                                            "ORDER BY st.sort, rs.res_type, r.title, r.mcrid"),
                         {OwnerId, section, type});
    } else {
        // For a course, part 0 holds the linked resources, where a non-empty description on the
        // link replaces that of the resource. Part 1 adds the shared resources of its meta course;
        // NOT EXISTS leaves out those already linked, so none shows twice. Part 1 rows carry link
        // id 0, and status 5 is left out of both. The outer SELECT lets ORDER BY use part and
        // sort, putting linked rows first.
        sql = xp::format(
            QStringLiteral("SELECT * FROM (SELECT 0 AS part, st.sort, ") +
                columns.arg(QStringLiteral("coalesce(nullif(l.descript, ''), r.descript)"), QStringLiteral("l.mcrlid")) +
                QStringLiteral("FROM meta_course_resource_links l \r\n"
                               "JOIN meta_course_resources r ON r.mcrid = l.mcrid \r\n"
                               "JOIN resources rs ON rs.resid = r.resid \r\n"
                               "LEFT JOIN statuses st ON st.id = r.status \r\n"
                               "WHERE l.owner_type = 1 AND l.owner_id = %0:d AND r.res_section = %1:d \r\n"
                               "  AND (%2:d = -1 OR rs.res_type = %2:d) AND coalesce(r.status, 0) <> 5 \r\n"
                               "UNION ALL \r\n"
                               "SELECT 1, st.sort, ") +
                columns.arg(QStringLiteral("r.descript"), QStringLiteral("0")) +
                QStringLiteral("FROM meta_course_resources r \r\n"
                               "JOIN resources rs ON rs.resid = r.resid \r\n"
                               "LEFT JOIN statuses st ON st.id = r.status \r\n"
                               "WHERE r.mcid = (SELECT c.meta_course FROM courses c WHERE c.cid = %0:d) AND r.shared = 1 \r\n"
                               "  AND r.res_section = %1:d AND (%2:d = -1 OR rs.res_type = %2:d) AND coalesce(r.status, 0) <> 5 \r\n"
                               "  AND NOT EXISTS (SELECT 1 FROM meta_course_resource_links x \r\n"
                               "    WHERE x.mcrid = r.mcrid AND x.owner_type = 1 AND x.owner_id = %0:d)) q \r\n"
                               "ORDER BY q.part, q.sort, q.res_type, q.title, q.mcrid"),
            {OwnerId, section, type});
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString subsection = fieldText(q.get(), "subsection");
        PVirtualNode parent = nullptr;
        if (!subsection.isEmpty()) {
            // Searches top-level nodes for the heading, since the query isn't sorted by subsection
            // and its rows may be scattered. Testing IsSubsection keeps an ordinary resource with
            // the same title from being taken as the heading. For rows A without a subsection,
            // then B and C both in X, the top level becomes A and X, with B and C under X.
            for (PVirtualNode n : vtResources->Children(nullptr))
                if (NodeData(n)->IsSubsection && NodeData(n)->Title == subsection) {
                    parent = n;
                    break;
                }
            if (!parent) {
                parent = vtResources->AddChild(nullptr);
                TResourceNodeData *d = NodeData(parent);
                d->IsSubsection = true;
                d->Title = subsection;
            }
        }
        // A null parent puts the row at the top level, which is where resources without a
        // subsection go.
        PVirtualNode node = vtResources->AddChild(parent);
        TResourceNodeData *d = NodeData(node);
        d->Mcrid = fieldInt(q.get(), "mcrid");
        d->Resid = fieldInt(q.get(), "resid");
        d->Title = fieldText(q.get(), "title");
        d->Descript = fieldText(q.get(), "descript");
        d->ResType = fieldInt(q.get(), "res_type");
        d->Shared = fieldInt(q.get(), "shared") == 1;
        d->Status = fieldText(q.get(), "status");
        d->StatusId = fieldInt(q.get(), "status_id");
        d->Mcrlid = fieldInt(q.get(), "mcrlid");
        d->InSubsection = parent != nullptr;
        // Only a meta course list can reach this, as the course query leaves out status 5. The
        // colour is set per column, hence the loop.
        if (d->StatusId == 5)
            for (int c = 0; c < vtResources->columnCount(); ++c)
                node->setForeground(c, QColor(0xC0, 0xC0, 0xC0));
    }
    vtResources->expandAll();
    vtResources->EndUpdate();
    // Called last because the button state is worked out from the rows just loaded.
    updateButtons();
}

void TxpDisciplineResourcesFrame::updateButtons()
{
    PVirtualNode first = vtResources->GetFirst();
    bool enabled = first != nullptr;
    if (first) {
        const TResourceNodeData *d = NodeData(first);
        // A shared row with link id 0 in a course comes from the second half of the UNION, so
        // there is no link record behind it to change or delete.
        if (d->IsSubsection || (OwnerType == 1 && d->Shared && d->Mcrlid == 0))
            enabled = false;
    }
    EditButton->setEnabled(enabled);
    DeleteButton->setEnabled(enabled && !ReadOnly);
}

void TxpDisciplineResourcesFrame::vtResourcesGetText(PVirtualNode Node, TColumnIndex Column, QString &Text)
{
    const TResourceNodeData *d = NodeData(Node);
    if (d->IsSubsection) {
        // A heading row has text in the first column alone; its other cells stay blank and get
        // just the background colour.
        Text = Column == 0 ? d->Title : QString();
        return;
    }
    switch (Column) {
    case 0: Text = d->Descript; break;
    case 1: Text = TypeText(d->ResType); break;
    case 2: Text = d->Status; break;
    // The cell holds a space because its content is the checkbox picture drawn in
    // vtResourcesBeforeCellPaint().
    case 3: Text = QStringLiteral(" "); break;
    case 4: Text = d->Title; break;
    default: Text.clear();
    }
}

void TxpDisciplineResourcesFrame::vtResourcesBeforeCellPaint(QPainter *Canvas, PVirtualNode Node, TColumnIndex Column,
                                                            const QRect &CellRect)
{
    const TResourceNodeData *d = NodeData(Node);
    if (d->IsSubsection) {
        // Painted before the cell's text, so the heading stays readable on top of the fill.
        Canvas->fillRect(CellRect, QColor(0xA6, 0xCB, 0xF0));
        return;
    }
    if (Column == 3) {
        const QPixmap image = ilCheckbox->Image(d->Shared ? 1 : 0);
        // Centres the picture: in a cell 80 wide, a 16 pixel image starts 32 pixels from the left.
        Canvas->drawPixmap(CellRect.left() + (CellRect.width() - image.width()) / 2,
                           CellRect.top() + (CellRect.height() - image.height()) / 2, image);
    }
}

void TxpDisciplineResourcesFrame::vtResourcesMeasureItem(PVirtualNode Node, int &NodeHeight)
{
    // The default height is the lower limit; measured text, with 4 pixels added, can only make the
    // row taller.
    int height = vtResources->DefaultNodeHeight;
    for (int c : {1, 3})
        height = qMax(height, vtResources->ComputeCellTextHeight(Node, c) + 4);
    NodeHeight = height;
}

void TxpDisciplineResourcesFrame::AddButtonClick()
{
    TMetaCourseResourceEditForm form;
    // ID 0 stands for a new resource, whereas EditButtonClick() passes the existing mcrid.
    form.ID = 0;
    // For a course the meta course is looked up from the owner; for a meta course the stored id is
    // used directly.
    form.MetaCourseId = OwnerType == 1 ? TMetaCourseResourceEditForm::MetaCourseOfOwner(OwnerType, OwnerId) : MetaCourseId;
    form.ResSection = CurrentSection();
    form.OwnerType = OwnerType;
    form.OwnerId = OwnerId;
    form.ShowModal();
    if (form.ResourceModified)
        LoadResources();
}

void TxpDisciplineResourcesFrame::EditButtonClick()
{
    PVirtualNode node = vtResources->FocusedNode();
    if (!node || NodeData(node)->IsSubsection)
        return;
    // A copy, because LoadResources() clears the tree and the node's own record with it.
    const TResourceNodeData d = *NodeData(node);
    {
        TMetaCourseResourceEditForm form;
        form.ID = d.Mcrid;
        form.MetaCourseId = OwnerType == 1 ? TMetaCourseResourceEditForm::MetaCourseOfOwner(OwnerType, OwnerId) : MetaCourseId;
        form.ResSection = CurrentSection();
        form.ResourceType = d.ResType;
        form.OwnerType = OwnerType;
        form.OwnerId = OwnerId;
        // Tells the form which link is being edited; it is 0 when the row has no link of its own.
        form.LinkId = d.Mcrlid;
        form.ShowModal();
        if (form.ResourceModified)
            LoadResources();
    }
    // The node focused earlier may be gone after a reload, so focus goes to the current first node
    // instead of the old pointer.
    if (PVirtualNode first = vtResources->GetFirst())
        vtResources->SetFocusedNode(first);
    vtResources->setFocus();
}

// Links chosen resources of the meta course to this course. Shared ones aren't offered, because
// LoadResources() lists them even without a link, and neither are those already linked. The choice
// is also limited to status 2 and the section of the current tab.
void TxpDisciplineResourcesFrame::AddFromMetaButtonClick()
{
    if (OwnerType != 1)
        return;
    const qint32 meta = TMetaCourseResourceEditForm::MetaCourseOfOwner(OwnerType, OwnerId);
    const QString sql = xp::format(
        QStringLiteral("SELECT r.mcrid, r.title AS \"Название\", r.descript AS \"Описание\", \r\n"
                       "  CASE rs.res_type WHEN 0 THEN 'Ссылка' WHEN 1 THEN 'Файл' WHEN 2 THEN 'Методический материал' \r\n"
                       "    WHEN 3 THEN 'Текст' END AS \"Тип\", \r\n"
                       "  %3:s AS \"Рзадел\" \r\n"
                       "FROM meta_course_resources r \r\n"
                       "JOIN resources rs ON rs.resid = r.resid \r\n"
                       "WHERE r.mcid = %0:d AND coalesce(r.shared, 0) = 0 AND r.status = 2 AND r.res_section = %1:d \r\n"
                       "  AND NOT EXISTS (SELECT 1 FROM meta_course_resource_links l \r\n"
                       "    WHERE l.mcrid = r.mcrid AND l.owner_type = 1 AND l.owner_id = %2:d) \r\n"
                       "ORDER BY rs.res_type, r.title"),
        {meta, CurrentSection(), OwnerId, sectionCaseSql(QStringLiteral("r.res_section"))});
    QString keys;
    // A false result ends the handler before anything is written or reloaded.
    if (!SelectValues(sql, QStringLiteral("meta_course_resources"), QStringLiteral("mcrid"), window(), QVariant(), keys,
                      QString(), QStringLiteral("Ресурсы"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    QStringList batch;
    // Keys arrive as comma-separated text, and parts that aren't numbers are skipped: "12, ,x,15"
    // yields links for 12 and 15.
    for (const QString &k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 mcrid = k.trimmed().toInt(&ok);
        if (!ok)
            continue;
        batch << xp::format(QStringLiteral("INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) VALUES (%0:d, %1:d, %2:d)"),
                            {mcrid, OwnerType, OwnerId});
    }
    // The inserts are collected and run as one batch; with no usable key there is nothing to run.
    if (!batch.isEmpty())
        TxpTransaction::RunBatch(dataModule(), batch);
    LoadResources();
}

// Removes the resource itself for a meta course, but only the link for a course, where the
// resource stays available to others. The checks for sharing and for use come before the question,
// so the user isn't asked to confirm a deletion that would be refused.
void TxpDisciplineResourcesFrame::DeleteButtonClick()
{
    PVirtualNode node = vtResources->FocusedNode();
    if (!node || NodeData(node)->IsSubsection)
        return;
    const TResourceNodeData d = *NodeData(node);
    TxpDataModule &dm = dataModule();
    QString found;
    // Applies to both owner types, so even a linked shared resource can't be removed from a course
    // here.
    if (d.Shared) {
        ShowInformation(QStringLiteral("Нельзя удалять общий ресурс"));
        return;
    }
    if (OwnerType == 0) {
        // One matching row is enough to refuse, hence LIMIT 1; a non-empty answer means the
        // resource is linked somewhere, in this or another owner.
        dm.GetStringFromSQL(found, xp::format(QStringLiteral("SELECT 1 FROM meta_course_resource_links WHERE mcrid = %0:d LIMIT 1"), {d.Mcrid}));
        if (!found.isEmpty()) {
            ShowInformation(QStringLiteral("Есть ссылки на \"%1\" в справочнике \"Дисциплины РПД\", удаление невозможно").arg(d.Title));
            return;
        }
    } else {
        // Checks the link and not the resource, because the link is what would be deleted and what
        // umk_links refers to.
        dm.GetStringFromSQL(found, xp::format(QStringLiteral("SELECT 1 FROM umk_links WHERE mcrlid = %0:d LIMIT 1"), {d.Mcrlid}));
        if (!found.isEmpty()) {
            ShowInformation(QStringLiteral("Есть ссылки на \"%1\" в ЭУМК, удаление невозможно").arg(d.Title));
            return;
        }
    }
    if (!ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить \"%1\"?").arg(d.Title)))
        return;
    if (OwnerType == 0)
        TxpTransaction::RunBatch(dm, {xp::format(QStringLiteral("DELETE FROM meta_course_resources WHERE mcrid = %0:d"), {d.Mcrid})});
    else
        TxpTransaction::RunBatch(dm, {xp::format(QStringLiteral("DELETE FROM meta_course_resource_links WHERE mcrlid = %0:d"), {d.Mcrlid})});
    LoadResources();
}

// --- the picker -------------------------------------------------------------------------

TUMKResourceSelectForm::TUMKResourceSelectForm(QObject *Owner) : TxpLookupForm(Owner)
{
    setObjectName(QStringLiteral("UMKResourceSelectForm"));
    setWindowTitle(QStringLiteral("Выбор ресурса"));
    auto *row = new QHBoxLayout;
    FiltersPanel->setVisible(true);
    // A widget can have one layout only, so an existing box layout takes the row as a child; the
    // row becomes the panel's layout otherwise.
    if (auto *box = qobject_cast<QBoxLayout *>(FiltersPanel->layout()))
        box->addLayout(row);
    else
        FiltersPanel->setLayout(row);
    auto combo = [this, row](const char *Name, const QString &Caption) {
        auto *label = new QLabel(Caption, FiltersPanel);
        auto *c = new TcxComboBox(FiltersPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        label->setBuddy(c);
        row->addWidget(label);
        row->addWidget(c, 1);
        return c;
    };
    cxMetacourse = combo("cxMetacourse", QStringLiteral("Дисциплина"));
    CxCourse = combo("CxCourse", QStringLiteral("Дисциплина РПД"));
    cxSection = combo("cxSection", QStringLiteral("Вид ресурса"));
    cxType = combo("cxType", QStringLiteral("Тип ресурса"));
    // With "all" at index 0, each later index equals its section number, so GetSQL() uses it
    // without conversion.
    cxSection->addItem(QStringLiteral("Все"));
    for (const char *s : kSections)
        cxSection->addItem(QString::fromUtf8(s));
    // Here the index minus one is the res_type, so "all" becomes -1.
    cxType->addItems({QStringLiteral("Все"), QStringLiteral("Ссылка"), QStringLiteral("Файл"),
                      QStringLiteral("Методический материал"), QStringLiteral("Печатное издание")});
    NextButton = new TAdvGlowButton(FiltersPanel);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setText(QStringLiteral("Обновить"));
    row->addWidget(NextButton);
    connect(NextButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    connect(cxMetacourse, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxMetacourseChange"), [this] { cxMetacourseChange(); }); });
    SetTableName(QStringLiteral("meta_course_resource_links"));
    // Names the "id" alias produced by GetSQL(), not a column of the link table.
    SetKeyField(QStringLiteral("id"));
    SetMultiSelect(true);
    AddButton->setVisible(false);
    EditButton->setVisible(false);
    DeleteButton->setVisible(false);
    if (TxpDataModule *dm = xpDataModule()) {
        // The change handler is already connected, so signals are blocked during the fill and
        // fillCourses() is called once, explicitly, below.
        const QSignalBlocker block(cxMetacourse);
        dm->FillComboFromSQL(cxMetacourse, QStringLiteral("SELECT id, name FROM meta_course ORDER BY name, id"), true, false);
        cxMetacourse->setCurrentIndex(0);
    }
    fillCourses();
}

// Limits the course list to the chosen meta course, or offers all courses with a positive cid when
// none is chosen. It puts the selection back to the first entry, so a course has to be selected
// after this call.
void TUMKResourceSelectForm::fillCourses()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    const qint64 meta = GetSelectedKey(cxMetacourse, 0);
    const QString sql = meta > 0 ? xp::format(QStringLiteral("SELECT cid, title FROM courses WHERE meta_course = %0:d ORDER BY title, cid"), {meta})
                                 : QStringLiteral("SELECT cid, title FROM courses WHERE cid > 0 ORDER BY title, cid");
    const QSignalBlocker block(CxCourse);
    dm->FillComboFromSQL(CxCourse, sql, true, false);
    CxCourse->setCurrentIndex(0);
}

// Refreshes the course choices but not the result list, which waits for NextButton.
void TUMKResourceSelectForm::cxMetacourseChange()
{
    fillCourses();
}

// Presets the filters from the course of the given umk record, so UmkId and Section must be set
// before the form is shown.
void TUMKResourceSelectForm::FormShow()
{
    TxpLookupForm::FormShow();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT k.cid, c.meta_course FROM umk k LEFT JOIN courses c ON c.cid = k.cid WHERE k.id = %0:d"), {UmkId}));
    // Both stay 0 if the record isn't found; a record without a matching course gives meta 0
    // through the LEFT JOIN. If a key isn't in its combo, the first entry is selected.
    qint32 cid = 0, meta = 0;
    if (q && !q->Eof()) {
        cid = fieldInt(q.get(), "cid");
        meta = fieldInt(q.get(), "meta_course");
    }
    if (!SelectComboByKey(cxMetacourse, meta))
        cxMetacourse->setCurrentIndex(0);
    // Needed even though a changed index already triggers a fill: when the index stays the same,
    // no signal is sent. The course is selected afterwards because the fill resets it.
    fillCourses();
    if (!SelectComboByKey(CxCourse, cid))
        CxCourse->setCurrentIndex(0);
    // Values 0 to 6 are used directly as the index; anything else, such as 7, falls back to "all".
    cxSection->setCurrentIndex(Section >= 0 && Section <= 6 ? Section : 0);
    cxType->setCurrentIndex(0);
    Refresh();
}

void TUMKResourceSelectForm::NextButtonClick()
{
    Refresh();
}

// Joins two sources: links to courses, keyed by mcrlid, and resources without any course link,
// keyed by mcrid plus UnlinkedKeyBase. Whoever reads the selected keys must subtract that base for
// the second kind, and link ids must stay below it for the two ranges not to meet.
void TUMKResourceSelectForm::GetSQL(QString &SQL)
{
    // Index 0 means no restriction, passed to the query as 0.
    const qint64 meta = cxMetacourse->currentIndex() > 0 ? GetSelectedKey(cxMetacourse, 0) : 0;
    const qint64 course = CxCourse->currentIndex() > 0 ? GetSelectedKey(CxCourse, 0) : 0;
    const qint32 section = qMax(0, cxSection->currentIndex());
    const qint32 type = cxType->currentIndex() - 1;
    const QString typeText = QStringLiteral("CASE rs.res_type WHEN 0 THEN 'ссылка' WHEN 1 THEN 'файл' WHEN 2 THEN 'мет. материал' "
                                            "WHEN 3 THEN 'печ. издание' END");
    // A link already used in this umk is left out; with a section chosen, only uses under that
    // section count. The course filter affects the first half alone, as resources in the second
    // half belong to no course and appear whichever course is chosen. Sorting by id as well keeps
    // equal titles in a stable order.
    SQL = xp::format(
        QStringLiteral("SELECT * FROM ( \r\n"
                       "SELECT l.mcrlid AS id, r.title AS \"Название\", coalesce(nullif(l.descript, ''), r.descript) AS \"Описание\", \r\n"
                       "  %6:s AS \"Вид ресурса\", coalesce(nullif(l.subsection, ''), r.subsection) AS \"Раздел\", %7:s AS \"Тип\" \r\n"
                       "FROM meta_course_resource_links l \r\n"
                       "JOIN meta_course_resources r ON r.mcrid = l.mcrid \r\n"
                       "JOIN resources rs ON rs.resid = r.resid \r\n"
                       "WHERE l.owner_type = 1 AND r.status = 2 \r\n"
                       "  AND (%0:d = 0 OR r.mcid = %0:d) AND (%1:d = 0 OR l.owner_id = %1:d) \r\n"
                       "  AND (%2:d = 0 OR r.res_section = %2:d) AND (%3:d < 0 OR rs.res_type = %3:d) \r\n"
                       "  AND NOT EXISTS (SELECT 1 FROM umk_links u WHERE u.umk = %4:d AND u.mcrlid = l.mcrlid \r\n"
                       "    AND (%2:d = 0 OR u.umk_subtype = %2:d)) \r\n"
                       "UNION ALL \r\n"
                       "SELECT r.mcrid + %5:d, r.title, r.descript, %6:s, r.subsection, %7:s \r\n"
                       "FROM meta_course_resources r \r\n"
                       "JOIN resources rs ON rs.resid = r.resid \r\n"
                       "WHERE r.status = 2 AND (%0:d = 0 OR r.mcid = %0:d) \r\n"
                       "  AND (%2:d = 0 OR r.res_section = %2:d) AND (%3:d < 0 OR rs.res_type = %3:d) \r\n"
                       "  AND NOT EXISTS (SELECT 1 FROM meta_course_resource_links l WHERE l.mcrid = r.mcrid AND l.owner_type = 1) \r\n"
                       ") q \r\n"
                       "ORDER BY \"Название\", id"),
        {meta, course, section, type, UmkId, UnlinkedKeyBase, sectionCaseSql(QStringLiteral("r.res_section")), typeText});
}
