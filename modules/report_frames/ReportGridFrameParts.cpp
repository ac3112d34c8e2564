/*
 * Builds the small widgets of the report frames and supplies an ORDER BY fragment, a key reader
 * and a grid export. The functions keep no state between calls; new widgets belong to the parent
 * passed in, and the button group to its box.
 */
#include "ReportGridFrameParts.h"

#include "ColumnModelGrid.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpFileDialogs.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

QGroupBox *NewReportRadioGroup(QWidget *Parent, const QString &Title, const QStringList &Items, int Columns,
                               QButtonGroup *&Group)
{
    auto *box = new QGroupBox(Title, Parent);
    auto *layout = new QGridLayout(box);
    Group = new QButtonGroup(box);
    for (int i = 0; i < Items.size(); ++i) {
        auto *button = new QRadioButton(Items.at(i), box);
        // The id is the item's index, so the group's checkedId can be used as an index; without it
        // Qt would assign negative ids.
        Group->addButton(button, i);
        // Fills row by row: item 4 in 3 columns lands in row 1, column 1. Columns must be at least
        // 1.
        layout->addWidget(button, i / Columns, i % Columns);
    }
    if (!Items.isEmpty())
        Group->button(0)->setChecked(true);
    return box;
}

TcxComboBox *NewReportCombo(QWidget *Parent, const char *Name, int Width)
{
    auto *combo = new TcxComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    combo->setStyle(TComboBoxStyle::csDropDownList);
    combo->setMinimumWidth(Width);
    return combo;
}

TcxLabel *NewReportTitle(QWidget *Parent, const QString &Text)
{
    auto *label = new TcxLabel(Parent);
    label->setText(Text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

TcxLabel *NewReportCaption(QWidget *Parent, const QString &Text, QWidget *Buddy)
{
    auto *label = new TcxLabel(Parent);
    label->setText(Text);
    label->setBuddy(Buddy);
    return label;
}

// "12 abc" sorts by 12, before "100 abc"; a name without a leading number gives NULL and goes
// last. Sixteen digits always fit a bigint, so the cast cannot overflow.
QString NumericPrefixOrder(const QString &Column)
{
    // No percent sign: the statements go through the format helper.
    return QStringLiteral("substring(") + Column + QStringLiteral(" from '^\\s*([+-]?[0-9]{1,16})')::bigint NULLS LAST, ")
           + Column;
}

int ChosenKey(const QComboBox *Combo)
{
    return int(GetSelectedKey(Combo, 0));
}

void ExportGridThroughDialog(TColumnModelGrid *Grid, QWidget *Parent)
{
    QFileDialog dialog(Parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setNameFilters(
        xp::filterToNameFilters(QStringLiteral("Файлы Excel (xls)|*.xls|Электронная таблица MS Excel (xlsx)|*.xlsx")));
    const QString file = xp::runFileDialog(dialog);
    if (!file.isEmpty())
        Grid->ExportToSpreadsheet(file);
}
