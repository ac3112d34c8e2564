/*
 * Builds the filter row, combos and buttons of the cathedra lists and runs their reloads under one
 * busy indicator. A form asks for the row first and then adds combos to it, since a combo takes
 * its parent widget from the row's layout.
 */
#include "CathedraListPanel.h"

#include "AdvGlowButton.h"
#include "CathedraViewLoading.h"
#include "cxComboBox.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace xp {

QHBoxLayout *cathedraListFilterRow(QWidget *ClientArea)
{
    auto *top = new QWidget(ClientArea);
    top->setObjectName(QStringLiteral("FilterRow"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // Index 0 puts the row above what the layout already holds. With no box layout on the client
    // area the row is created but not placed.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea->layout()))
        root->insertWidget(0, top);
    return row;
}

TcxComboBox *cathedraListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption, int Width)
{
    QWidget *parent = Row->parentWidget();
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *label = new QLabel(Caption, box);
    auto *c = new TcxComboBox(box);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->setMinimumWidth(Width);
    c->loaded();
    label->setBuddy(c);
    column->addWidget(label);
    column->addWidget(c);
    Row->addWidget(box);
    return c;
}

QPushButton *cathedraListButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // In a dialog an auto-default button can be triggered by Enter, for instance while a filter
    // has the focus.
    b->setAutoDefault(false);
    return b;
}

void hideCathedraListButtons(TxpLookForm &Form)
{
    for (QWidget *b : {static_cast<QWidget *>(Form.AddButton), static_cast<QWidget *>(Form.EditButton),
                       static_cast<QWidget *>(Form.DeleteButton), static_cast<QWidget *>(Form.CloneButton),
                       static_cast<QWidget *>(Form.CloseButton)})
        b->setVisible(false);
}

// The form must already have its data source, which is used here without a check.
void reloadCathedraList(TxpLookForm &Form, TxpFindIndicatorForm *Host, const std::function<void()> &Reload)
{
    TCathedraViewLoading loading(&Form, Host, Form.Owner(), 1, 0);
    TxpGridEhDataSourse *source = Form.DataSource();
    const bool ownBusy = source->ShowIndicator;
    source->ShowIndicator = false;
    // The saved flag is put back on both ways out; a throw from Reload would otherwise leave the
    // source's indicator off.
    try {
        Reload();
    } catch (...) {
        source->ShowIndicator = ownBusy;
        throw;
    }
    source->ShowIndicator = ownBusy;
    // Reached just when Reload succeeded.
    loading.Step();
}

} // namespace xp
