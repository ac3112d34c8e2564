/*
 * Shows the text of one referenced record in an edit that starts read-only, and lets the user pick
 * another record in a modal grid window. A click on the button runs ButtonClick, which calls
 * ShowLookup once the needed DB names are set. That window is filled from LookupSQL, and its apply
 * button reads the key of the current row and hands it to ShowValueOf, which queries the text and
 * puts it in the edit. A change of the text raises OnChange, and keys typed in the edit pass
 * through eventFilter before the edit sees them.
 */
#include "qdmButtonEdit.h"

#include "DataSource.h"
#include "Format.h"
#include "cxDBGrid.h"
#include "qdm_data_components.h"
#include "xpFormFields.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace xp {

// LookupSQL puts the result right after "WHERE 1=1 ", so a condition needs its AND while an empty
// filter can stay empty. The test includes the blank after the word: "and_code = 1" still gets the
// prefix.
QString lookupFilter(const QString &dbFilter)
{
    const QString filter = dbFilter.trimmed();
    if (filter.isEmpty() || filter.left(4).toUpper() == QLatin1String("AND "))
        return filter;
    return QStringLiteral("AND ") + filter;
}

// Widths 600, 100, 200 with an owner of 1000 are first capped to 500, 100, 125. Their sum 725 is
// not below 624 but is below 967, so the window becomes 1000 wide and the columns 666, 133 and
// 166. Truncation keeps the sum at or below the window width less the margin.
std::vector<int> lookupColumnWidths(std::vector<int> widths, int ownerWidth, int screenWidth, int &windowWidth)
{
    constexpr int DefaultWidth = 657;
    constexpr int Margin = 33;
    windowWidth = DefaultWidth;
    if (widths.empty())
        return widths;
    // With a single column, front and back are the same element, so both caps apply; scaling then
    // widens it to the full 624.
    widths.front() = std::min(widths.front(), 500);
    widths.back() = std::min(widths.back(), 125);
    const long long total = std::accumulate(widths.begin(), widths.end(), 0LL);
    // The sum is the divisor below, so a sum of zero leaves the widths unscaled and the window at
    // its default.
    if (total <= 0)
        return widths;
    if (total >= DefaultWidth - Margin)
        windowWidth = total < ownerWidth - Margin ? ownerWidth : screenWidth;
    // In whole numbers, so that exact results (2 x 100 into 624) stay exact.
    for (int &w : widths)
        w = int((long long)w * (windowWidth - Margin) / total);
    return widths;
}

} // namespace xp

TqdmButtonEdit::TqdmButtonEdit(QWidget *parent)
    : QFrame(parent), m_edit(new QLineEdit(this)), m_button(new QPushButton(QStringLiteral("···"), this))
{
    // In a form row as wide as a text edit (xp::fitFormFields).
    setProperty(xp::FieldCharsProperty, 60);
    setFrameShape(QFrame::NoFrame);
    resize(230, 21);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setReadOnly(true);
    layout->addWidget(m_edit);
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->setFlat(true);
    m_button->setFixedWidth(30);
    m_button->setFont(QFont(QStringLiteral("Verdana"), 12));
    // A click on the button leaves the keyboard focus where it was, for instance in the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("ButtonClick"), QStringLiteral("forms"), [this] { ButtonClick(); });
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (OnChange())
            xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] { OnChange()(this); });
    });
    m_edit->installEventFilter(this);
}

// The edit is a child widget and is deleted by the base class destructor, after the members of
// this class are gone. Cutting the filter and the connections first keeps late events of the edit
// from reaching them.
TqdmButtonEdit::~TqdmButtonEdit()
{
    m_edit->removeEventFilter(this);
    disconnect(m_edit, nullptr, this, nullptr);
}

QString TqdmButtonEdit::Caption() const
{
    return m_edit->text();
}

void TqdmButtonEdit::setCaption(const QString &caption)
{
    m_edit->setText(caption);
}

// Tests the button's own hidden flag, so the answer is right even while the form is not shown yet;
// isVisible would then be false.
bool TqdmButtonEdit::BtnVisible() const
{
    return !m_button->isHidden();
}

void TqdmButtonEdit::setBtnVisible(bool visible)
{
    m_button->setVisible(visible);
}

bool TqdmButtonEdit::ReadOnly() const
{
    return m_edit->isReadOnly();
}

void TqdmButtonEdit::setReadOnly(bool value)
{
    m_edit->setReadOnly(value);
}

// A handler swallows a key by setting it to 0, or the character to null; the edit then never sees
// the event. Any other value a handler writes is not passed on, because the event itself stays
// unchanged.
bool TqdmButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QFrame::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    bool consumed = false;
    xp::runGuarded(this, QStringLiteral("Key"), QStringLiteral("forms"), [&] {
        int key = keyEvent->key();
        if (event->type() == QEvent::KeyRelease) {
            if (OnKeyUp())
                OnKeyUp()(m_edit, key, keyEvent->modifiers());
            consumed = key == 0;
            return;
        }
        if (OnKeyDown()) {
            OnKeyDown()(m_edit, key, keyEvent->modifiers());
            if (key == 0) {
                consumed = true;
                return;
            }
        }
        // Reached only when OnKeyDown left the key non-zero. Keys that produce no text, such as
        // the arrows, raise no OnKeyPress.
        if (OnKeyPress() && !keyEvent->text().isEmpty()) {
            QChar c = keyEvent->text().at(0);
            OnKeyPress()(m_edit, c);
            consumed = c.isNull();
        }
    });
    return consumed || QFrame::eventFilter(watched, event);
}

// The outer SELECT reads from the inner one, so DBLookFieldName must be a column that DBFields
// yields. With fields "id, name", table "city", key field "id", look field "name" and key 7 it
// selects name from (SELECT id, name FROM city WHERE id = 7). If the query raises an error, both
// text and key stay as they were.
void TqdmButtonEdit::ShowValueOf(int key)
{
    if (!m_connection)
        return;
    const QString sql = xp::format(QStringLiteral(" SELECT %4:s FROM ( SELECT %0:s  FROM %1:s  WHERE %2:s = %3:d) a "),
                                   {m_DBFields, m_DBTableName, m_DBKeyFieldName, key, m_DBLookFieldName});
    TqdmQuery query;
    query.SetConnection(m_connection);
    query.SetSQL(sql);
    query.Open();
    QString text;
    if (!query.IsEmpty() && query.FieldCount() > 0 && !query.Fields()[0]->IsNull())
        text = query.Fields()[0]->AsString();
    query.Close();
    m_edit->setText(text);
    m_keyValue = key;
}

// ShowLookup returns only after its window has closed, so an OnButtonClick handler already reads
// the newly chosen KeyValue. It runs after a cancelled lookup too.
void TqdmButtonEdit::ButtonClick()
{
    if (!m_DBTableName.isEmpty() && !m_DBKeyFieldName.isEmpty() && !m_DBLookFieldName.isEmpty()
        && !m_DBFields.isEmpty())
        ShowLookup();
    if (OnButtonClick())
        OnButtonClick()(this);
}

// Key "id", fields "name", table "city", filter "active = 1" and order "name" give "SELECT id,
// name FROM city WHERE 1=1 AND active = 1 ORDER BY name;". The key column is put in front because
// the apply button needs it.
QString TqdmButtonEdit::LookupSQL() const
{
    QString order = m_DBOrderByFields.trimmed();
    if (!order.isEmpty())
        order = QStringLiteral(" ORDER BY ") + order;
    return xp::format(QStringLiteral("SELECT %0:s, %1:s FROM %2:s WHERE 1=1 %3:s%4:s;"),
                      {m_DBKeyFieldName, m_DBFields.trimmed(), m_DBTableName, xp::lookupFilter(m_DBFilter), order});
}

// The window, query and data source live on the stack and the button's lambda refers to them; this
// works because exec does not return before the window closes.
void TqdmButtonEdit::ShowLookup()
{
    QDialog lookup(this);
    lookup.setObjectName(QStringLiteral("LookupWindow"));
    lookup.setWindowTitle(m_DBLookUpCaption);
    lookup.resize(657, 438);
    auto *layout = new QVBoxLayout(&lookup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *grid = new TcxDBGrid(&lookup);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->SetOptions(grid->Options() & ~TDBGridOptions(dgEditing));
    grid->SetOptionsRx(grid->OptionsRx() | rdgAllowQuickSearch);
    layout->addWidget(grid, 1);

    auto *panel = new QFrame(&lookup);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    panel->setFixedHeight(41);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *panelLayout = new QHBoxLayout(panel);
    // The button keeps its place at the right: left 513 in the 657-pixel window.
    panelLayout->setContentsMargins(0, 4, 10, 5);
    panelLayout->addStretch(1);
    auto *apply = new QPushButton(QStringLiteral("Применить"), panel);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    apply->setFixedSize(134, 32);
    QFont applyFont = apply->font();
    applyFont.setPointSize(10);
    apply->setFont(applyFont);
    panelLayout->addWidget(apply);
    layout->addWidget(panel);

    TqdmQuery query;
    query.SetConnection(m_connection);
    query.SetSQL(LookupSQL());
    TDataSource source;
    source.SetDataSet(&query);
    grid->SetDataSource(&source);
    query.Open();

    // Columns are made from the fields of the opened query, so this has to follow Open.
    for (int i = 0; i < query.FieldCount(); ++i) {
        TRxColumn *column = grid->AddColumn(query.Fields()[i]->FieldName());
        // The comparison is case-sensitive: the key column is hidden only when its name is spelled
        // exactly as in DBKeyFieldName.
        if (query.Fields()[i]->FieldName() == m_DBKeyFieldName)
            column->SetVisible(false);
    }
    grid->AutoSizeColumns();
    // The two lists run in parallel. Hidden columns are left out so that the caps fall on the
    // first and last columns the user sees.
    std::vector<TRxColumn *> shown;
    std::vector<int> widths;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i)->Visible()) {
            shown.push_back(grid->Column(i));
            widths.push_back(grid->Column(i)->Width());
        }
    // The form the control sits on.
    const int ownerWidth = window()->width();
    QScreen *screen = this->screen();
    int windowWidth = 657;
    widths = xp::lookupColumnWidths(widths, ownerWidth, screen->geometry().width(), windowWidth);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetWidth(widths[i]);
    lookup.resize(windowWidth, 438);
    lookup.move(screen->geometry().center() - QPoint(windowWidth / 2, 438 / 2));

    connect(apply, &QPushButton::clicked, &lookup, [&] {
        xp::runGuarded(this, QStringLiteral("Apply"), QStringLiteral("forms"), [&] {
            // ShowValueOf stores the key only after setting the text. Storing it here first lets
            // an OnChange handler read the new key.
            m_keyValue = query.FieldByName(m_DBKeyFieldName)->AsInteger();
            ShowValueOf(m_keyValue);
            lookup.accept();
        });
    });

    m_lookupWindow = &lookup;
    m_lookupGrid = grid;
    // Both pointers lead to objects that die with this call, so they are cleared on every way out,
    // including an exception from exec.
    const auto forget = qScopeGuard([this] {
        m_lookupWindow = nullptr;
        m_lookupGrid = nullptr;
    });
    lookup.exec();
    // The source and the query are destroyed before the window that owns the grid, so the grid has
    // to let go of them first.
    grid->SetDataSource(nullptr);
}
