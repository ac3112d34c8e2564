/*
 * Provides the common behaviour of the personal-file tabs and the collection that creates, loads,
 * validates and saves them. GetFrame creates a frame on first request, calls Init to give it the
 * person and tables, then EnsureLoaded to read its rows. Row buttons go through the virtual
 * AppendRow and RemoveRow, and a success sets Modified and notifies the owner. SaveAll later
 * writes the frames that are both modified and loaded, so these two flags decide what reaches the
 * database.
 */
#include "perstabframeunit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Field.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpEventGuard.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TPersonalTableFrame::TPersonalTableFrame(QWidget *Owner) : QFrame(Owner)
{
    buildUi();
}

TPersonalTableFrame::~TPersonalTableFrame() = default;

void TPersonalTableFrame::buildUi()
{
    setObjectName(QStringLiteral("PersonalTableFrame"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Holds item 0 of the layout, above the buttons, where a subclass can put its grid.
    column->addStretch(1);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 4, 4, 4);
    AddRow = new TAdvGlowButton(Panel2);
    AddRow->setObjectName(QStringLiteral("AddRow"));
    AddRow->setText(QStringLiteral("Добавить строку"));
    AddRow->setAutoDefault(false);
    DeleteRow = new TAdvGlowButton(Panel2);
    DeleteRow->setObjectName(QStringLiteral("DeleteRow"));
    DeleteRow->setText(QStringLiteral("Удалить строку"));
    DeleteRow->setAutoDefault(false);
    buttons->addWidget(AddRow);
    buttons->addWidget(DeleteRow);
    buttons->addStretch(1);
    column->addWidget(Panel2);
    bindButton(AddRow, QStringLiteral("AddRowClick"), [this] { AddRowClick(); });
    bindButton(DeleteRow, QStringLiteral("DeleteRowClick"), [this] { DeleteRowClick(); });
}

void TPersonalTableFrame::bindButton(TAdvGlowButton *Button, const QString &Label, std::function<void()> Handler)
{
    // Label and Handler are captured by value because the connection outlives this call.
    connect(Button, &QPushButton::clicked, this, [this, Label, Handler] {
        xp::runGuarded(this, Label, QStringLiteral("main"), Handler);
    });
}

// Always throws, which is why the bool methods below need no return after it. metaObject() gives
// the runtime class, so the message names the subclass that lacks the operation.
void TPersonalTableFrame::NotImplemented(const char *Operation) const
{
    throw Exception(QStringLiteral("%1: операция %2 не реализована")
                        .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(Operation)));
}

bool TPersonalTableFrame::AppendRow()
{
    NotImplemented("AppendRow");
}

bool TPersonalTableFrame::RemoveRow()
{
    NotImplemented("RemoveRow");
}

void TPersonalTableFrame::RefreshView()
{
    NotImplemented("RefreshView");
}

bool TPersonalTableFrame::ValidateRow(TcxTreeListNode *, TcxTreeListColumn *&, QString &)
{
    NotImplemented("ValidateRow");
}

void TPersonalTableFrame::Load()
{
    NotImplemented("Load");
}

void TPersonalTableFrame::Save(qint32)
{
    NotImplemented("Save");
}

bool TPersonalTableFrame::Validate()
{
    // Unlike the other defaults this one does not raise, so a frame with nothing to check passes
    // ValidateAll.
    return true;
}

// Has to be called before EnsureLoaded, since a frame's Load may read by Mid. Clearing Loaded
// makes the next EnsureLoaded read the rows.
void TPersonalTableFrame::Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile,
                               QWidget *Tab, TChangeEvent Change)
{
    Panel2->setEnabled(!ReadOnly);
    Mid = PersonKey;
    PeopleTable = People;
    PersonalFileTable = PersonalFile;
    TabSheet = Tab;
    OnChange = std::move(Change);
    Modified = false;
    Loaded = false;
}

void TPersonalTableFrame::AddRowClick()
{
    if (AppendRow()) {
        SetModified();
        RefreshView();
    }
}

void TPersonalTableFrame::DeleteRowClick()
{
    if (!ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    if (RemoveRow()) {
        SetModified();
        RefreshView();
    }
}

void TPersonalTableFrame::SetModified()
{
    // The flag is set before the callback, so an owner that looks at the frame from OnChange
    // already sees it modified.
    Modified = true;
    if (OnChange)
        OnChange();
}

void TPersonalTableFrame::EnsureLoaded()
{
    if (Loaded)
        return;
    // A Load that raises leaves the frame unloaded.
    Load();
    Loaded = true;
    // Drops any mark set while Load was filling the grid, since rows just read are not a user's
    // change.
    Modified = false;
}

void TPersonalTableFrame::ShowTab(QWidget *Tab)
{
    if (!Tab)
        return;
    // Climbs the parent chain because QTabWidget keeps its pages in an inner stacked widget, so a
    // page's direct parent is not the tab widget. Stops at the nearest tab widget that contains
    // the page.
    for (QWidget *w = Tab->parentWidget(); w; w = w->parentWidget()) {
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            const int index = pages->indexOf(Tab);
            if (index >= 0) {
                pages->setCurrentIndex(index);
                return;
            }
        }
    }
}

// Calls ValidateRow for each top-level node in turn and stops at the first refusal. The tab is
// brought forward and the cell focused before the warning, so the user sees the place the message
// is about.
bool TPersonalTableFrame::ValidateRows(TcxTreeList *Grid)
{
    if (!Grid)
        return true;
    for (TcxTreeListNode *node = Grid->GetFirstNode(); node; node = node->GetNext()) {
        TcxTreeListColumn *column = nullptr;
        QString message;
        if (!ValidateRow(node, column, message)) {
            ShowTab(TabSheet);
            Grid->SetFocusedNode(node);
            if (column)
                Grid->SetFocusedColumn(column);
            ShowWarning(message);
            return false;
        }
    }
    return true;
}

// --- the collection ---------------------------------------------------------------

TPersFrameCollection::TPersFrameCollection(QWidget *Owner, QTabWidget *PageControl)
    : Owner(Owner), PageControl(PageControl)
{
}

TPersFrameCollection::~TPersFrameCollection()
{
    Clear();
}

void TPersFrameCollection::Clear()
{
    // The list is copied and emptied first, so code that runs during a frame's destruction does
    // not find deleted frames in it.
    const QList<TPersonalTableFrame *> frames = Frames;
    Frames.clear();
    for (TPersonalTableFrame *f : frames)
        delete f;
}

// Keeps one frame per class. For a frame that already exists the remaining arguments are ignored
// and it stays with the person from its first Init, so Clear must be called before switching to
// another person.
TPersonalTableFrame *TPersFrameCollection::GetFrame(const TFrameTest &IsOfClass, const TFrameFactory &Create,
                                                    qint32 PersonKey, bool ReadOnly, TqdmTable *People,
                                                    TqdmTable *PersonalFile, QWidget *Parent, QWidget *Tab,
                                                    TPersonalTableFrame::TChangeEvent Change)
{
    for (TPersonalTableFrame *f : Frames)
        if (IsOfClass(f)) {
            // One whose load failed shows an empty grid that is not the
            // person's: it reads again before it is shown.
            f->EnsureLoaded();
            return f;
        }
    TPersonalTableFrame *frame = Create(Owner);
    // Added before loading, so a frame whose Load raises still belongs to the collection and is
    // tried again on the next request.
    Frames.append(frame);
    if (Parent) {
        frame->setParent(Parent);
        QLayout *layout = Parent->layout();
        if (!layout) {
            layout = new QVBoxLayout(Parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(frame);
        // setParent hides a widget, so it has to be shown again explicitly.
        frame->show();
    }
    frame->Init(PersonKey, ReadOnly, People, PersonalFile, Tab, std::move(Change));
    frame->EnsureLoaded();
    return frame;
}

bool TPersFrameCollection::ValidateAll()
{
    for (TPersonalTableFrame *f : Frames) {
        if (!f->Validate()) {
            // Brings the tab of the failed frame forward, which also covers frames whose Validate
            // does not go through ValidateRows.
            if (PageControl && f->TabSheet) {
                const int index = PageControl->indexOf(f->TabSheet);
                if (index >= 0)
                    PageControl->setCurrentIndex(index);
            }
            return false;
        }
    }
    return true;
}

void TPersFrameCollection::SaveAll(qint32 PersonKey)
{
    // A frame that never loaded holds no rows of the person: its save
    // would replace them with what was typed into the empty grid.
    for (TPersonalTableFrame *f : Frames)
        if (f->Modified && f->Loaded)
            f->Save(PersonKey);
}

QString TPersonalTableFrame::CellText(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    const QVariant v = Node->getValue(Column->ItemIndex());
    // Text is returned as stored. Other values, such as dates from the date editor, come back as
    // the grid displays them, so callers can parse both kinds as text.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return Node->GetDisplayText(Column);
}

bool TPersonalTableFrame::PersonBirthDate(double &Date) const
{
    TField *birthday = PersonalFileTable ? PersonalFileTable->FindField(QStringLiteral("Birthday")) : nullptr;
    // No table, no Birthday field and a null value all give false and leave Date unchanged.
    if (!birthday || birthday->IsNull())
        return false;
    // Converted to a day number, so that it can be compared directly with dates parsed from cells.
    Date = xp::dateToDays(birthday->AsDateTime().date());
    return true;
}
