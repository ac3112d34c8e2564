/*
 * Turns the fields of a small search form into TGridFindOptions and hands them to the grid's Find.
 * The column list is filled from the grid by reloadColumns, and options and setOptions translate
 * between widgets and the option struct. The two mode boxes are tied to their enums by position
 * alone. The search itself runs in the grid; findNext only starts it and shows a miss in the
 * status line.
 */
#include "GridFindDialog.h"

#include "DBGridEh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// With an empty Text the AnyPart and FromStart modes accept any cell, while WholeField accepts
// only an empty one. GridFindDialog::findNext turns an empty Text away before it searches.
bool TGridFindOptions::matches(const QString &cellText) const
{
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (MatchMode) {
    case Match::WholeField:
        return cellText.compare(Text, cs) == 0;
    case Match::FromStart:
        return cellText.startsWith(Text, cs);
    case Match::AnyPart:
        break;
    }
    return cellText.contains(Text, cs);
}

namespace xp {

// A child of the grid (still a window of its own): it goes with the grid.
GridFindDialog::GridFindDialog(TDBGridEh *grid) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("GridFindDialog"));
    setWindowTitle(QStringLiteral("Поиск"));
    setModal(false);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    form->addRow(QStringLiteral("Текст:"), m_text);
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("FindColumn"));
    form->addRow(QStringLiteral("Искать в:"), m_column);
    m_match = new QComboBox(this);
    m_match->setObjectName(QStringLiteral("FindMatch"));
    // The order must follow TGridFindOptions::Match, because options() casts the index to the
    // enum: 0 is AnyPart, 1 WholeField, 2 FromStart. A new entry has to go to the same place in
    // both.
    m_match->addItems({QStringLiteral("С любой частью поля"), QStringLiteral("Целиком"), QStringLiteral("С начала поля")});
    form->addRow(QStringLiteral("Совпадение:"), m_match);
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("FindDirection"));
    // Bound to TGridFindOptions::Direction in the same way: 0 is Down, 1 Up, 2 All.
    m_direction->addItems({QStringLiteral("Вниз"), QStringLiteral("Вверх"), QStringLiteral("Везде")});
    form->addRow(QStringLiteral("Направление:"), m_direction);
    m_case = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    m_case->setObjectName(QStringLiteral("FindCaseSensitive"));
    form->addRow(QString(), m_case);
    root->addLayout(form);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    root->addWidget(m_status);
    auto *buttons = new QDialogButtonBox(this);
    m_find = buttons->addButton(QStringLiteral("Найти далее"), QDialogButtonBox::AcceptRole);
    m_find->setObjectName(QStringLiteral("FindNextButton"));
    // Enter in the text field then starts the search.
    m_find->setDefault(true);
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("FindCloseButton"));
    root->addWidget(buttons);
    // "Найти далее" searches and keeps the dialog open.
    connect(m_find, &QPushButton::clicked, this, [this] { findNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A "not found" message belongs to the text that was searched, so it goes as soon as the text
    // is edited.
    connect(m_text, &QLineEdit::textChanged, m_status, &QLabel::clear);
    // Comes last because it fills m_column, which must exist by then.
    reloadColumns();
}

void GridFindDialog::reloadColumns()
{
    // Read before clear() drops the entries. Entry 0 and the still empty box of the first call
    // both give -1, the value of the "all columns" entry.
    const int chosen = m_column->currentIndex() > 0 ? m_column->currentData().toInt() : -1;
    m_column->clear();
    m_column->addItem(QStringLiteral("Все колонки"), -1);
    // The entry carries the column's index, not its place in the list, so a choice survives a
    // change of the displayed order. A title "A|B" is listed as "A B".
    for (TColumnEh *c : m_grid->ColumnsByPosition())
        if (c->Visible())
            m_column->addItem(c->Title().replace(QLatin1Char('|'), QLatin1Char(' ')), c->Index());
    const int at = m_column->findData(chosen);
    // A chosen column that is now hidden is no longer found, and the choice falls back to all
    // columns.
    m_column->setCurrentIndex(at < 0 ? 0 : at);
}

TGridFindOptions GridFindDialog::options() const
{
    TGridFindOptions o;
    o.Text = m_text->text();
    o.Column = m_column->currentData().toInt();
    // A box without a selection reports -1; max turns that into 0, the first entry, so the cast
    // never gets a negative number.
    o.MatchMode = static_cast<TGridFindOptions::Match>(std::max(0, m_match->currentIndex()));
    o.Way = static_cast<TGridFindOptions::Direction>(std::max(0, m_direction->currentIndex()));
    o.CaseSensitive = m_case->isChecked();
    return o;
}

void GridFindDialog::setOptions(const TGridFindOptions &o)
{
    m_text->setText(o.Text);
    // Looks only in the list as last filled by reloadColumns. If column 4 is not listed, entry 0
    // is selected and options() then returns -1 instead of 4.
    const int at = m_column->findData(o.Column);
    m_column->setCurrentIndex(at < 0 ? 0 : at);
    m_match->setCurrentIndex(int(o.MatchMode));
    m_direction->setCurrentIndex(int(o.Way));
    m_case->setChecked(o.CaseSensitive);
}

bool GridFindDialog::findNext()
{
    const TGridFindOptions o = options();
    // Returns false without asking the grid and leaves the status line as it was.
    if (o.Text.isEmpty())
        return false;
    const bool found = m_grid->Find(o);
    // A hit empties the line, so an earlier miss does not stay on show.
    m_status->setText(found ? QString() : QStringLiteral("Текст \"%1\" не найден.").arg(o.Text));
    return found;
}

} // namespace xp
