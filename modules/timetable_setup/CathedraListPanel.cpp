#include "CathedraListPanel.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"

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
    return b;
}

} // namespace xp
