// The weekly editor's import panel: the layout list and its first row and
// column, the order of the cell parts, the summary of an import's messages
// and the hidden expression test.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "TextUtils.h"

#include <QFileDialog>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <functional>
#include <iterator>

namespace {

struct TImportLayout
{
    const char *name;
    // 0: the fields keep what they hold.
    int firstRow, firstColumn;
};

const TImportLayout ImportLayouts[] = {
    {"Список частей", 3, 3},     {"Парные столбцы", 9, 3}, {"Девять столбцов", 5, 5},   {"Три строки", 3, 3},
    {"Метка аудитории", 4, 3},   {"Легенда", 11, 3},       {"Четыре строки", 7, 5},     {"Одна группа", 8, 3},
    {"Строки с датой", 3, 3},    {"Сокращённые дни", 2, 3}, {"Интервалы времени", 8, 3}, {"Четыре слова", 2, 2},
    {"Группы в строках", 0, 0},  {"Блоки курсов", 0, 0}};

} // namespace

void TxpqdmSchedulingForm::connectImportCommands()
{
    cbImportFormat->clear();
    for (const TImportLayout &l : ImportLayouts)
        cbImportFormat->addItem(QString::fromUtf8(l.name));
    cbImportFormat->setCurrentIndex(0);
    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(XLSImport, &QPushButton::clicked, this, on("XLSImportClick", [this] { XLSImportClick(); }));
    connect(cbImportFormat, &QComboBox::currentIndexChanged, this,
            on("cbImportFormatChange", [this] { cbImportFormatChange(); }));
    connect(CellPartUp, &QPushButton::clicked, this, on("CellPartUpClick", [this] { MoveCellPart(-1); }));
    connect(CellPartDown, &QPushButton::clicked, this, on("CellPartDownClick", [this] { MoveCellPart(1); }));
    if (auto *exportButton = Panel1->findChild<QPushButton *>(QStringLiteral("ExportButton")))
        connect(exportButton, &QPushButton::clicked, this, on("AdvGlowButton1Click", [this] { AdvGlowButton1Click(); }));
    if (auto *test = RegPanel->findChild<QPushButton *>(QStringLiteral("RegTestButton")))
        connect(test, &QPushButton::clicked, this, on("CheckRegExprButtonClick", [this] { CheckRegExprButtonClick(); }));
    RegPanel->setVisible(false);
}

void TxpqdmSchedulingForm::cbImportFormatChange()
{
    const int i = cbImportFormat->currentIndex();
    if (i < 0 || i >= int(std::size(ImportLayouts)) || ImportLayouts[i].firstRow == 0)
        return;
    SkipRows->setValue(ImportLayouts[i].firstRow);
    SkipCols->setValue(ImportLayouts[i].firstColumn);
}

void TxpqdmSchedulingForm::MoveCellPart(int Delta)
{
    const int from = CellView->currentRow();
    const int to = from + Delta;
    if (from < 0 || to < 0 || to >= CellView->count())
        return;
    // The item carries its part kind with it.
    QListWidgetItem *item = CellView->takeItem(from);
    CellView->insertItem(to, item);
    CellView->setCurrentRow(to);
}

void TxpqdmSchedulingForm::BuildImportSummary(QString &Text, const QStringList &Messages)
{
    static const char *const words[] = {"группа", "период", "дисциплина", "вид занятия", "аудитория", "преподаватель"};
    for (const QString &line : Messages) {
        int category = 0;
        for (int w = 0; w < int(std::size(words)); ++w)
            if (line.contains(QString::fromUtf8(words[w]), Qt::CaseInsensitive)) {
                category = w;
                break;
            }
        ImportMessages[category] << line;
    }
    Text.clear();
    const QStringList &titles = ImportListTitles();
    for (int c = 0; c < ilCount; ++c) {
        if (ImportMessages[c].isEmpty())
            continue;
        Text += titles[c] + QStringLiteral(":\r\n");
        for (const QString &line : ImportMessages[c])
            Text += line + QStringLiteral("\r\n");
        Text += QStringLiteral("\r\n");
    }
}

void TxpqdmSchedulingForm::CheckRegExprButtonClick()
{
    TRegExprModifiers modifiers;
    modifiers.i = true;
    modifiers.r = true;
    bool *const byItem[] = {&modifiers.i, &modifiers.r, &modifiers.s, &modifiers.g, &modifiers.m, &modifiers.x};
    for (int k = 0; k < 6 && k < RegOpt->count(); ++k)
        *byItem[k] = RegOpt->item(k)->checkState() == Qt::Checked;
    // Surrounding blanks and control characters go, as the test text is typed.
    const QString input = xp::trim(RegString->text());
    if (CompileRegExpr(RegCheck->text(), modifiers).match(input).hasMatch())
        ShowInformation(QStringLiteral("OK"));
    else
        ShowWarning(QStringLiteral("error"));
}

void TxpqdmSchedulingForm::AdvGlowButton1Click()
{
    if (!Grid->GetFirstNode())
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("xlsx|*.xlsx|ods|*.ods|xml|*.xml")));
    dialog.setDefaultSuffix(QStringLiteral("*.xls").mid(2));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    TcxTreeListExportHelper exporter(Grid);
    StoreCellPartOrder();
    exporter.SaveToFile(cxcbxScheduleVariants->currentText().left(30), file);
}
