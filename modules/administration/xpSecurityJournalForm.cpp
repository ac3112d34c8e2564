/*
 * Builds and drives a journal window from a layout record, while derived classes supply loading,
 * printing and the staff filter. Showing the form sets a default period and fills the combo boxes,
 * but does not load any data itself; the refresh button and F5 call LoadData. The chosen
 * composition decides which of the two further filters is enabled. Sorting rearranges the items
 * already in the grid without a new query, so number and date columns depend on values that
 * loading stored with the cells.
 */
#include "xpSecurityJournalForm.h"

#include "RoleStatements.h"

#include "Clock.h"
#include "PoTranslator.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The layout is moved into m_layout, so the body must read the member and not the emptied
// parameter. The pure virtual LoadData and PrintClick are reached only from the click handlers,
// after construction, when the derived class is in place.
TxpSecurityJournalForm::TxpSecurityJournalForm(QObject *Owner, TJournalLayout Layout)
    : TxpForm(Owner, TDeferredCreate{}), m_layout(std::move(Layout))
{
    setObjectName(QString::fromLatin1(m_layout.Name));
    setWindowTitle(QString::fromUtf8(m_layout.Title));
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    edFrom = new TcxRxDateEdit(ClientArea());
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edTo = new TcxRxDateEdit(ClientArea());
    edTo->setObjectName(QStringLiteral("edTo"));
    cbComposition = new QComboBox(ClientArea());
    cbComposition->setObjectName(QStringLiteral("cbComposition"));
    lblGroup = new QLabel(QStringLiteral("Группа"), ClientArea());
    cbGroup = new QComboBox(ClientArea());
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    lblFilter = new QLabel(QString::fromUtf8(m_layout.FilterCaption), ClientArea());
    cbFilter = new QComboBox(ClientArea());
    cbFilter->setObjectName(QString::fromLatin1(m_layout.FilterName));
    btnRefresh = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    top->addWidget(new QLabel(QStringLiteral("Период с"), ClientArea()));
    top->addWidget(edFrom);
    top->addWidget(new QLabel(QStringLiteral("по"), ClientArea()));
    top->addWidget(edTo);
    top->addWidget(new QLabel(QString::fromUtf8(m_layout.CompositionCaption), ClientArea()));
    top->addWidget(cbComposition);
    top->addWidget(lblGroup);
    top->addWidget(cbGroup);
    top->addWidget(lblFilter);
    top->addWidget(cbFilter);
    top->addWidget(btnRefresh);
    root->addLayout(top);
    Grid = new QTreeWidget(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setRootIsDecorated(false);
    Grid->setHeaderLabels(m_layout.Columns);
    Grid->header()->setSectionsClickable(true);
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    // Without this flag btnPassword stays null, so code that uses the button has to test it first.
    if (m_layout.PasswordButton) {
        btnPassword = new QPushButton(QStringLiteral("Пароль"), ClientArea());
        btnPassword->setObjectName(QStringLiteral("btnPassword"));
        btnPassword->setAutoDefault(false);
        buttons->addWidget(btnPassword);
    }
    btnPrint = new QPushButton(QStringLiteral("Печать"), ClientArea());
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnPrint, btnClose})
        b->setAutoDefault(false);
    buttons->addWidget(btnPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { LoadData(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnPrintClick"), [this] { PrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cbComposition, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbCompositionChange"), [this] { CompositionChange(); }); });
    connect(Grid->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { Guard(QStringLiteral("GridTitleClick"), [this, Column] { SortBy(Column); }); });
    resize(m_layout.Size);
}

void TxpSecurityJournalForm::FormShow()
{
    TxpForm::FormShow();
    // The period starts on the first day of yesterday's month. Opened on the first of a month, the
    // form therefore offers the month just ended instead of a period of one day.
    const QDate yesterday = xp::today().addDays(-1);
    const QDate first(yesterday.year(), yesterday.month(), 1);
    edFrom->setDate(first);
    // Going one month on and one day back gives the last day of the month whatever its length.
    edTo->setDate(m_layout.WholeMonth ? first.addMonths(1).addDays(-1) : xp::today());
    // Clearing and refilling the combo box would each fire CompositionChange. Its signals stay
    // blocked until the end of this method, which is why CompositionChange is called explicitly at
    // the end.
    const QSignalBlocker block(cbComposition);
    cbComposition->clear();
    // CompositionChange tests these items by position: 0 is everyone, 1 the staff, 2 the learners.
    // The order must not change.
    cbComposition->addItems({QStringLiteral("Все"), ApplyVocabulary(QString::fromUtf8(m_layout.StaffItem)),
                             ApplyVocabulary(QString::fromUtf8(m_layout.LearnersItem))});
    cbGroup->clear();
    // The key 0 stands for no restriction by group.
    AddComboItem(cbGroup, 0, QStringLiteral("Все"));
    // Groups with a graduation year above zero are left out; a null year counts as zero and stays
    // in.
    std::unique_ptr<TqdmQuery> groups(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT gid, name FROM groupname WHERE cid = -1 AND coalesce(yeargraduation, 0) <= 0 ORDER BY year, liter, name")));
    for (groups->First(); !groups->Eof(); groups->Next())
        AddComboItem(cbGroup, groups->Fields()[0]->AsLargeInt(), groups->Fields()[1]->AsString());
    // The filter must have its items before index 0 can be selected in it.
    FillFilter();
    cbComposition->setCurrentIndex(0);
    cbGroup->setCurrentIndex(0);
    cbFilter->setCurrentIndex(0);
    CompositionChange();
}

// At most one filter is enabled at a time; with "Все" selected, both are off. A disabled filter
// keeps its selected item, so its value alone does not tell whether it applies.
void TxpSecurityJournalForm::CompositionChange()
{
    const bool learners = cbComposition->currentIndex() == 2;
    const bool staff = cbComposition->currentIndex() == 1;
    lblGroup->setEnabled(learners);
    cbGroup->setEnabled(learners);
    lblFilter->setEnabled(staff);
    cbFilter->setEnabled(staff);
}

// The caller owns the window and must hold the pointer for as long as the load runs, since letting
// it go destroys the window.
std::unique_ptr<TxpFindIndicatorForm> TxpSecurityJournalForm::showLoading()
{
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->SetTitle(QStringLiteral("Загрузка..."));
    busy->SetDetail(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(4);
    busy->SetPosition(1);
    busy->show();
    return busy;
}

// Sorting is ascending, and a second click on the same title does not reverse it. A column outside
// the Sorts list is compared as text; one marked None is left alone.
void TxpSecurityJournalForm::SortBy(int Column)
{
    const TSortKind kind = Column >= 0 && Column < m_layout.Sorts.size() ? m_layout.Sorts[Column] : TSortKind::Text;
    if (kind == TSortKind::None)
        return;
    QList<QTreeWidgetItem *> items;
    // Items are taken out of the grid first, so for a moment only this list holds them, until they
    // are added back in the new order.
    while (Grid->topLevelItemCount() > 0)
        items << Grid->takeTopLevelItem(0);
    // The stable sort keeps the previous order among equal keys: sorting by date and then by name
    // leaves each name's rows in date order. Numbers are compared by stored value because as text
    // "10" would come before "9". A number cell with no stored value counts as 0.
    std::stable_sort(items.begin(), items.end(), [Column, kind](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        if (kind == TSortKind::Number)
            return a->data(Column, Qt::UserRole).toInt() < b->data(Column, Qt::UserRole).toInt();
        if (kind == TSortKind::Date)
            return a->data(Column, Qt::UserRole).toDate() < b->data(Column, Qt::UserRole).toDate();
        return xp::roles::journalSortKey(a->text(Column)) < xp::roles::journalSortKey(b->text(Column));
    });
    Grid->addTopLevelItems(items);
}

QString TxpSecurityJournalForm::periodText() const
{
    return QStringLiteral("с ") + edFrom->Date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" по ")
           + edTo->Date().toString(QStringLiteral("dd.MM.yyyy"));
}

// F5 reloads only without modifier keys and is then accepted, so it goes no further. Other keys
// are left to the base form.
void TxpSecurityJournalForm::keyPressEvent(QKeyEvent *E)
{
    if (E->key() == Qt::Key_F5 && E->modifiers() == Qt::NoModifier) {
        Guard(QStringLiteral("FormKeyDown"), [this] { LoadData(); });
        E->accept();
        return;
    }
    TxpForm::keyPressEvent(E);
}
