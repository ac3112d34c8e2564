/*
 * Lets the user mark several rows of an SQL result and returns their keys. FormCreate runs the
 * query and copies its rows into a memory table, which the grid shows through a filtering and
 * sorting proxy. Marks are kept in m_marks as record numbers of that table, apart from the grid's
 * own selection, so their order survives sorting and filtering. btnOkClick turns the marks into
 * SelectedKeys through KeyField, which the opener has to set before the form is shown.
 */
#include "testFormUnit.h"

#include "DBGridEh.h"
#include "MemTable.h"
#include "StringList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Carries data for the hint only: FormShow hides this column and DBGridEh1DataHintShow reads it.
const QString DivisionColumn = QStringLiteral("_division_struct");

} // namespace

TForm2::TForm2(QObject *Owner, const QString &SQLText) : TxpForm(Owner, TDeferredCreate{}), SQL(SQLText)
{
    // FormCreate works on the memory table and the grid, so both must be built before creation is
    // finished.
    buildUi();
    FinishCreate();
}

TForm2::~TForm2()
{
    // The grid goes before the table it shows.
    delete DBGridEh1;
    DBGridEh1 = nullptr;
}

void TForm2::buildUi()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);

    TopPanel = new QFrame(ClientArea());
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(4, 4, 4, 4);
    edSearch = new QLineEdit(TopPanel);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    top->addWidget(edSearch, 1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Искать с начала строки"), TopPanel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    top->addWidget(cxCheckBox1);
    layout->addWidget(TopPanel);

    MemTableEh1 = new xp::MemTable(this);
    MemTableEh1->setObjectName(QStringLiteral("MemTableEh1"));
    DBGridEh1 = new TDBGridEh(ClientArea());
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    layout->addWidget(DBGridEh1, 1);

    BottomPanel = new QFrame(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->addStretch(1);
    SelectButton = new QPushButton(QStringLiteral("Выбрать"), BottomPanel);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setAutoDefault(false);
    bottom->addWidget(SelectButton);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), BottomPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    CloseButton->setProperty("cancel", true);
    bottom->addWidget(CloseButton);
    layout->addWidget(BottomPanel);

    connect(SelectButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnOkClick"), [this] { btnOkClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCloseClick"), [this] { btnCloseClick(); }); });
    connect(cxCheckBox1, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cxCheckBox1Change"), [this] { cxCheckBox1Change(); }); });
    // textEdited reports typing only, so clearing the line in btnOkClick starts no search.
    connect(edSearch, &QLineEdit::textEdited, this,
            [this](const QString &text) { Guard(QStringLiteral("Search"), [this, text] { SearchText(text); }); });
    connect(DBGridEh1, &TDBGridEh::ColumnMoved, this,
            [this] { Guard(QStringLiteral("DBGridEh1ColumnMoved"), [this] { DBGridEh1ColumnMoved(); }); });
    // Mouse and tooltip events arrive at the viewport, key presses at the grid itself, so
    // eventFilter has to watch both.
    DBGridEh1->viewport()->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
}

void TForm2::FormCreate()
{
    TxpForm::FormCreate();
    SelectedKeys = std::make_unique<TStringList>();
    SelectedKeys->SetDelimiter(u',');
    qdmQuery1 = std::make_unique<TqdmQuery>();
    qdmQuery1->ReadOnly = true;
    if (TxpDataModule *dm = xpDataModule())
        qdmQuery1->SetConnection(dm->qdmConnection());
    qdmQuery1->SetSQL(SQL);
    qdmQuery1->Open();
    MemTableEh1->loadFrom(*qdmQuery1);
    DBGridEh1->setMemTable(MemTableEh1);
    // Connected after setMemTable because a Qt view gets a new selection model together with its
    // model; a connection made earlier would listen to the old one.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guard(QStringLiteral("DBGridEh1SelectionChanged"), [this] { selectionChanged(); }); });
    for (TColumnEh *c : DBGridEh1->Columns())
        DBGridEh1->OptimizeColumnWidth(c);
}

void TForm2::FormShow()
{
    TxpForm::FormShow();
    // Columns are hidden here and not in FormCreate, as the opener can set KeyField only after the
    // constructor has returned.
    if (!KeyField.isEmpty())
        if (TColumnEh *key = DBGridEh1->ColumnByField(KeyField))
            key->SetVisible(false);
    if (TColumnEh *division = DBGridEh1->ColumnByField(DivisionColumn))
        division->SetVisible(false);
    for (TColumnEh *c : DBGridEh1->Columns())
        if (c->Visible()) {
            c->SetMinWidth(40);
            c->TitleSortButton = true;
        }
    showRowCount();
}

void TForm2::showRowCount()
{
    // The record count belongs to whichever column is leftmost, so it is placed again after every
    // column move.
    DBGridEh1->SetRecordCountColumn(DBGridEh1->FirstVisibleColumn());
}

void TForm2::DBGridEh1ColumnMoved()
{
    showRowCount();
}

QString TForm2::DBGridEh1DataHintShow(int Record, const TColumnEh *Column) const
{
    if (!Column || Record < 0 || Column->Title() != QStringLiteral("Подразделение"))
        return QString();
    // Returns an empty hint when the query has no such column; eventFilter then leaves the tooltip
    // event to the base class.
    const int division = MemTableEh1->indexOfField(DivisionColumn);
    return division < 0 ? QString() : MemTableEh1->text(Record, division);
}

void TForm2::cxCheckBox1Change()
{
    m_fromStart = cxCheckBox1->isChecked();
}

bool TForm2::SearchText(const QString &Text)
{
    if (Text.isEmpty())
        return false;
    // Walks rows in the order the proxy shows them and columns in their order on screen, so the
    // topmost match wins, and rows that the filter hides are not searched. With "ив" typed,
    // "Архив" matches only while the box is not ticked.
    const QList<TColumnEh *> columns = DBGridEh1->ColumnsByPosition();
    xp::GridFilterSortProxy *proxy = DBGridEh1->proxy();
    const int rows = proxy->rowCount();
    for (int row = 0; row < rows; ++row) {
        // A proxy row is a position on screen; the memory table needs the record number behind it.
        const int record = xp::MemTable::recordOf(proxy->mapToSource(proxy->index(row, 0)));
        for (const TColumnEh *c : columns) {
            if (!c->Visible())
                continue;
            const QString cell = MemTableEh1->text(record, c->Index());
            if (m_fromStart ? cell.startsWith(Text, Qt::CaseInsensitive) : cell.contains(Text, Qt::CaseInsensitive)) {
                DBGridEh1->setCurrentRecord(record);
                return true;
            }
        }
    }
    return false;
}

void TForm2::selectionChanged()
{
    // Marks stay by record: rows a filter hides are not unmarked.
    const QList<int> marked = DBGridEh1->markedRecords();
    for (int record : marked)
        if (!m_marks.contains(record))
            m_marks.append(record);
    // Newly selected records go to the end, so marks 4, 1 plus a click that adds 7 give 4, 1, 7.
    // Records missing from the selection lose their mark only while m_userMarking is set; a
    // selection changed by the program leaves m_marks as it was.
    if (m_userMarking)
        for (qsizetype i = m_marks.size() - 1; i >= 0; --i)
            if (!marked.contains(m_marks.at(i)))
                m_marks.removeAt(i);
}

bool TForm2::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == DBGridEh1->viewport() && e->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(e);
        const QModelIndex at = DBGridEh1->indexAt(help->pos());
        if (at.isValid()) {
            const QModelIndex source = DBGridEh1->proxy()->mapToSource(at);
            const QString hint = DBGridEh1DataHintShow(xp::MemTable::recordOf(source), DBGridEh1->Column(source.column()));
            if (!hint.isEmpty()) {
                QToolTip::showText(help->globalPos(), hint, DBGridEh1->viewport());
                return true;
            }
        }
    }
    // Only what the user does unmarks a row.
    const bool userInput = (watched == DBGridEh1->viewport()
                            && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease))
                           || (watched == DBGridEh1 && e->type() == QEvent::KeyPress);
    // The filter sees the event before the grid does, so the flag has to outlast this call: the
    // zero timer fires when control is back in the event loop, after the selection has changed.
    // Testing m_userMarking first keeps a second event from starting another timer.
    if (userInput && !m_userMarking) {
        // Reset once the event has been handled.
        m_userMarking = true;
        QTimer::singleShot(0, this, [this] { m_userMarking = false; });
    }
    return TxpForm::eventFilter(watched, e);
}

void TForm2::btnOkClick()
{
    if (m_marks.isEmpty()) {
        ShowInformation(QStringLiteral("Ничего не выбрано"));
        return;
    }
    Accepted = true;
    // Every marked row must be reachable.
    DBGridEh1->ClearFilter();
    edSearch->clear();
    SelectedKeys->Clear();
    const int key = MemTableEh1->indexOfField(KeyField);
    // Keys follow the order of marking. If KeyField names no column, each mark still adds an
    // entry, but an empty one.
    for (int record : m_marks)
        SelectedKeys->Add(key < 0 ? QString() : MemTableEh1->text(record, key));
    close();
}

void TForm2::btnCloseClick()
{
    Accepted = false;
    close();
}
